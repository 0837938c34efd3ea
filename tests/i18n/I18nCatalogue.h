#pragma once
// What the program ships in one locale: the texts of every compiled
// catalogue (*_<locale>.qm beside the program and Qt's own, read back through
// lconvert, so what is checked is what is loaded) and the allow list of texts
// that rightly read the same in every language. A shown text is in order when it is one
// of the catalogues' translations, one with its placeholders filled in, or
// matches an entry of the allow list.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <vector>

#include "tests/common/TestUtil.h"

namespace i18ncheck {

class Catalogue {
public:
    // Reads every <domain>_<locale>.qm in folders, and Qt's own catalogue of
    // the language as the program loads it; errors tells what failed.
    void load(const QStringList& folders, const QString& locale) {
        for (const QString& folder : folders) {
            const QDir dir(folder);
            for (const QString& f : dir.entryList({"*_" + locale + ".qm"}, QDir::Files))
                qmRead(dir.filePath(f));
        }
        QTranslator qt;
        if (qt.load(QLocale(locale), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            qmRead(qt.filePath());
    }

    // Reads the allow list: one full-match regular expression a line, then
    // "#" and the reason it may read the same; blank lines and lines that
    // start with "#" are comments. An entry without a reason is an error.
    void allowListLoad(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            errors << "no allow list at " + path;
            return;
        }
        int lineNo = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            ++lineNo;
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            const qsizetype hash = line.lastIndexOf(" #");
            const QString pattern = hash < 0 ? line : line.left(hash).trimmed();
            const QString reason = hash < 0 ? QString() : line.mid(hash + 2).trimmed();
            QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::DotMatchesEverythingOption);
            if (reason.isEmpty() || !re.isValid()) {
                errors << QString("%1:%2: an entry needs a valid pattern and a reason")
                              .arg(path)
                              .arg(lineNo);
                continue;
            }
            allowed_.push_back(re);
        }
    }

    bool accepts(const QString& shown) const {
        const QString text = normalized(shown);
        if (text.isEmpty() || translations_.contains(text)) return true;
        // A column header: its title and its unit in brackets, each in order.
        static const QRegularExpression titleAndUnit("^(.+) \\[(.+)\\]$");
        if (const auto m = titleAndUnit.match(text);
            m.hasMatch() && accepts(m.captured(1)) && accepts(m.captured(2)))
            return true;
        for (const auto& re : patterns_)
            if (re.match(text).hasMatch()) return true;
        for (const auto& re : allowed_)
            if (re.match(text).hasMatch()) return true;
        return false;
    }

    int sizeGet() const { return int(translations_.size()); }

    // Mnemonic marks and the blanks around a text are no part of it.
    static QString normalized(QString text) {
        text.replace(QRegularExpression("&(?=[^&\\s])"), QString());
        text.replace("&&", "&");
        return text.trimmed();
    }

    QStringList files;
    QStringList errors;

private:
    void qmRead(const QString& path) {
        const QString ts = tmp_.filePath(QFileInfo(path).fileName() + ".ts");
        if (testutil::commandRun(TROVIK_LCONVERT, {"-i", path, "-o", ts}, 60000).exitCode != 0) {
            errors << "lconvert failed on " + path;
            return;
        }
        tsRead(ts);
        files << QFileInfo(path).fileName();
    }

    void tsRead(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        QXmlStreamReader xml(&f);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"translation" || xml.name() == u"numerusform") {
                const QString t = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!t.isEmpty()) translationAdd(normalized(t));
            }
        }
    }

    // A translation with placeholders ("%s", "%d", "%lld", "%0.1f", "%1") stands
    // for every text that fills them in.
    void translationAdd(const QString& t) {
        translations_.insert(t);
        // A file chooser's filter: "description|mask|..." shows each description alone.
        if (t.contains('|'))
            for (const QString& part : t.split('|')) translationAdd(part);
        static const QRegularExpression placeholder(
            "%(\\d+\\$)?[-+ #0]*\\d*(\\.\\d+)?(hh|h|ll|l|z)?[sdiufeEgGxXc]|%\\d+");
        if (!placeholder.match(t).hasMatch()) return;
        QString pattern;
        qsizetype at = 0;
        for (auto it = placeholder.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            pattern += QRegularExpression::escape(t.mid(at, m.capturedStart() - at)) + "(.*)";
            at = m.capturedEnd();
        }
        pattern += QRegularExpression::escape(t.mid(at));
        patterns_.emplace_back(QRegularExpression::anchoredPattern(pattern),
                               QRegularExpression::DotMatchesEverythingOption);
    }

    QTemporaryDir tmp_;
    QSet<QString> translations_;
    std::vector<QRegularExpression> patterns_;
    std::vector<QRegularExpression> allowed_;
};

}  // namespace i18ncheck
