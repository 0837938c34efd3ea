#pragma once
// What the program ships in one locale: the texts of every compiled
// catalogue (*_<locale>.qm beside the program and Qt's own, read back through
// lconvert, so what is checked is what is loaded) and the allow list of texts
// that rightly read the same in every language. A shown text is in order when
// it is one of the catalogues' translations, one of the program's with its
// placeholders filled in, or matches an entry of the allow list.
//
// A placeholder may hide an untranslated text, so a pattern is kept strict:
// it stands for a translation only when its fixed part holds a word (two
// letters or more: "F%1" or "%d с" would pass "File" or any text ending in
// " с"), a number's placeholder takes no letter, and a text's placeholder
// takes a value: a text without a word, or one that is accepted itself
// ("Импортировано из 'Imported from …'" is not). Qt's own catalogue counts as
// exact texts only: its patterns are the names of keys and sizes. It lists
// many texts unchanged ("Help", "OK"), so a text counts through it only when
// our catalogues do not translate that very source text to another.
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
                qmRead(dir.filePath(f), true);
        }
        QTranslator qt;
        if (qt.load(QLocale(locale), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            qmRead(qt.filePath(), false);
    }

    // Reads the allow list: one full-match regular expression a line, then
    // "#" and the reason it may read the same; blank lines and lines that
    // start with "#" are comments. An entry without a reason is an error. A
    // named group of an entry ("(?<name>.*)") holds a text of its own, which
    // must be accepted in turn. An entry may hold for some places only: its
    // expression is followed by " @ " and an expression that matches the
    // places (TextWalk's "where").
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
            QString pattern = hash < 0 ? line : line.left(hash).trimmed();
            const QString reason = hash < 0 ? QString() : line.mid(hash + 2).trimmed();
            const qsizetype at = pattern.lastIndexOf(" @ ");
            const QString place = at < 0 ? QString() : pattern.mid(at + 3).trimmed();
            if (at >= 0) pattern = pattern.left(at).trimmed();
            Pattern p{QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                         QRegularExpression::DotMatchesEverythingOption),
                      {},
                      QRegularExpression(place)};
            if (reason.isEmpty() || !p.re.isValid() || !p.place.isValid()) {
                errors << QString("%1:%2: an entry needs a valid pattern and a reason")
                              .arg(path)
                              .arg(lineNo);
                continue;
            }
            const QStringList names = p.re.namedCaptureGroups();
            for (int i = 1; i < names.size(); ++i)
                if (!names[i].isEmpty()) p.texts.push_back(i);
            allowed_.push_back(p);
        }
    }

    // where: the place the text was seen (empty: anywhere).
    bool accepts(const QString& shown, const QString& where = {}) const {
        const QString text = normalized(shown);
        if (text.isEmpty() || translations_.contains(text) ||
            (qtTranslations_.contains(text) && !retranslated_.contains(text)))
            return true;
        // A text and a part in brackets after it, each accepted: a column's
        // title and its unit, a window's caption and the session it shows.
        static const QRegularExpression bracketed("^(.+) (\\[(.+)\\])$");
        if (const auto m = bracketed.match(text);
            m.hasMatch() && accepts(m.captured(1), where) &&
            (accepts(m.captured(3), where) || accepts(m.captured(2), where)))
            return true;
        for (const Pattern& p : patterns_)
            if (p.accepts(text, where, *this)) return true;
        for (const Pattern& p : allowed_)
            if (p.accepts(text, where, *this)) return true;
        return false;
    }

    int sizeGet() const { return int(translations_.size()); }

    // Mnemonic marks and the blanks around a text are no part of it.
    static QString normalized(QString text) {
        text.replace(QRegularExpression("&(?=[^&\\s])"), QString());
        text.replace("&&", "&");
        return text.trimmed();
    }

    // The pattern a translation with placeholders stands for; an invalid
    // expression when it stands for itself alone (see above).
    static QRegularExpression patternOf(const QString& translation) {
        // printf's, a time span's (weeks %E to seconds %S, KyTimeSpan) and Qt's.
        static const QRegularExpression placeholder(
            "%(\\d+\\$)?[-+ #0]*\\d*(\\.\\d+)?(hh|h|ll|l|z)?[sdiufeEgGxXc]|%[EDHMS]|%L?\\d+");
        static const QRegularExpression numeric("[diufeEgGxXDHMS]$");
        static const QRegularExpression word("\\p{L}{2,}");
        QString pattern;
        QString fixed;
        qsizetype at = 0;
        int groups = 0;
        for (auto it = placeholder.globalMatch(translation); it.hasNext();) {
            const auto m = it.next();
            const QString part = translation.mid(at, m.capturedStart() - at);
            fixed += part + ' ';
            const bool number = numeric.match(m.captured()).hasMatch();
            pattern += QRegularExpression::escape(part) + (number ? "(?<n" : "(?<t") +
                       QString::number(++groups) + ">" + (number ? "[^\\p{L}]*" : ".*") + ")";
            at = m.capturedEnd();
        }
        fixed += translation.mid(at);
        if (groups == 0 || !word.match(fixed).hasMatch()) return QRegularExpression("(");
        pattern += QRegularExpression::escape(translation.mid(at));
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::DotMatchesEverythingOption);
    }

    QStringList files;
    QStringList errors;

private:
    // An expression whose named groups hold texts that must be accepted in
    // turn (a group whose name starts with "n" holds a number, checked by
    // the expression itself).
    struct Pattern {
        QRegularExpression re;
        std::vector<int> texts;
        QRegularExpression place;  // the places it holds for: empty, everywhere

        bool accepts(const QString& text, const QString& where, const Catalogue& catalogue) const {
            if (!place.pattern().isEmpty() && !place.match(where).hasMatch()) return false;
            const auto m = re.match(text);
            if (!m.hasMatch()) return false;
            static const QRegularExpression word("\\p{L}{2,}");
            for (int i : texts) {
                const QString value = m.captured(i);
                if (!word.match(value).hasMatch()) continue;
                // A value as long as the text would stand for itself.
                if (value.size() >= text.size() || !catalogue.accepts(value, where)) return false;
            }
            return true;
        }
    };

    // ours: one of the program's catalogues (not Qt's).
    void qmRead(const QString& path, bool ours) {
        const QString ts = tmp_.filePath(QFileInfo(path).fileName() + ".ts");
        if (testutil::commandRun(TROVIK_LCONVERT, {"-i", path, "-o", ts}, 60000).exitCode != 0) {
            errors << "lconvert failed on " + path;
            return;
        }
        tsRead(ts, ours);
        files << QFileInfo(path).fileName();
    }

    void tsRead(const QString& path, bool ours) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        QXmlStreamReader xml(&f);
        QString source;  // the message's, which comes before its translation
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"source") source = normalized(xml.readElementText());
            if (xml.name() == u"translation" || xml.name() == u"numerusform") {
                const QString t =
                    normalized(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                if (t.isEmpty()) continue;
                translationAdd(t, ours);
                if (ours && t != source) retranslated_.insert(source);
            }
        }
    }

    void translationAdd(const QString& t, bool ours) {
        (ours ? translations_ : qtTranslations_).insert(t);
        // A file chooser's filter: "description|mask|..." shows each description alone.
        if (t.contains('|'))
            for (const QString& part : t.split('|')) translationAdd(part, ours);
        if (!ours) return;
        Pattern p{patternOf(t), {}, {}};
        if (!p.re.isValid()) return;
        const QStringList names = p.re.namedCaptureGroups();
        for (int i = 1; i < names.size(); ++i)
            if (names[i].startsWith('t')) p.texts.push_back(i);
        patterns_.push_back(p);
    }

    QTemporaryDir tmp_;
    QSet<QString> translations_;    // our catalogues'
    QSet<QString> qtTranslations_;  // Qt's catalogue's
    QSet<QString> retranslated_;    // source texts ours translate to another text
    std::vector<Pattern> patterns_;
    std::vector<Pattern> allowed_;
};

}  // namespace i18ncheck
