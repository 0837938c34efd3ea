// The program speaks the user's language throughout. The tour (Tour.h) shows
// every window there is in one locale; each visible text must be a
// translation from that locale's catalogues, a text that rightly reads the
// same in every language (the allow list beside scripts/i18n-check), or be
// filled into a translated format. Each other text is written to the report
// file, one a line with where it was seen, and the case fails.
//
// Locale: TROVIK_I18N_LOCALE (ru_RU unless set); report file:
// TROVIK_I18N_REPORT (none unless set); allow list: TROVIK_I18N_ALLOW.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "coregui/browser/TFmePersistentDataView.h"
#include "tests/common/GuiUtil.h"
#include "tests/i18n/I18nCatalogue.h"
#include "tests/i18n/TextFit.h"
#include "tests/i18n/TextWalk.h"
#include "tests/i18n/Tour.h"

namespace {

QString envOr(const char* name, const QString& fallback) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

}  // namespace

TEST(I18nCheck, EveryVisibleTextIsATranslation) {
    const QString locale = envOr("TROVIK_I18N_LOCALE", "ru_RU");
    const QString bin = QCoreApplication::applicationDirPath();
    i18ncheck::Catalogue catalogue;
    catalogue.load({bin + "/locale", bin + "/modules/locale"}, locale);
    catalogue.allowListLoad(envOr("TROVIK_I18N_ALLOW", TROVIK_I18N_ALLOW));
    ASSERT_TRUE(catalogue.errors.isEmpty()) << catalogue.errors.join('\n').toStdString();
    ASSERT_FALSE(catalogue.files.isEmpty()) << "no catalogue for " << locale.toStdString();

    const bool trace = qEnvironmentVariableIsSet("TROVIK_I18N_TRACE");
    QStringList found;
    QSet<QString> seen;
    const i18ncheck::Sink sink = [&](const i18ncheck::Seen& s) {
        if (trace)
            std::fprintf(stderr, "i18n-check sees: %s | %s\n", qPrintable(s.text),
                         qPrintable(s.where));
        if (catalogue.accepts(s.text)) return;
        // Each text once, where it was seen first.
        const QString text = i18ncheck::Catalogue::normalized(s.text).replace('\n', "\\n");
        if (seen.contains(text)) return;
        seen.insert(text);
        found << text + "\t" + s.where;
    };
    i18ncheck::Tour tour(locale, [&](QWidget* w, const QString& moment) {
        if (trace) std::fprintf(stderr, "i18n-check visits: %s\n", qPrintable(moment));
        i18ncheck::windowWalk(w, [&](const i18ncheck::Seen& s) {
            sink({s.text, moment + ": " + s.where});
        });
    });
    QString failure;
    EXPECT_TRUE(tour.run(&failure)) << failure.toStdString();

    const QString report = qEnvironmentVariable("TROVIK_I18N_REPORT");
    if (!report.isEmpty()) {
        QFile f(report);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write((found.join('\n') + (found.isEmpty() ? "" : "\n")).toUtf8());
    }
    EXPECT_TRUE(found.isEmpty()) << found.size() << " texts are not translated into "
                                 << locale.toStdString() << ":\n"
                                 << found.join('\n').toStdString();
}

// Russian words are longer: each visible button, label, tab and column
// header of every page and dialog has the room its Russian text needs. The
// data browser's grid wraps its titles and widens a column up to its limit
// for the longest word; a word still too long there is shortened, which is no
// fault. The windows are saved as pictures (build/screenshots/i18n_ru_RU/).
TEST(I18nCheck, RussianTextsFitTheirControls) {
    const i18ncheck::ColumnWidest widest = [](const QHeaderView* h) {
        const QWidget* grid = h->parentWidget();
        return FrmMain && grid && grid->objectName() == "gridData_"
                   ? FrmMain->dataBrowser_->gridColumnWidthMaxGet()
                   : 0;
    };
    QStringList misfits;
    QSet<QString> seen;
    int shot = 0;
    const QString folder = testutil::screenshotFolder("i18n_ru_RU");
    for (const QString& f : QDir(folder).entryList({"*.png"}, QDir::Files))
        QFile::remove(folder + "/" + f);
    i18ncheck::Tour tour("ru_RU", [&](QWidget* w, const QString& moment) {
        // Named by number and moment: "007 tile rm5k in actOpmode.png".
        QString name = moment;
        name.replace(QRegularExpression("[^\\w ,.()-]+"), " ");
        const QImage img = w->grab().toImage();
        img.save(
            folder +
            QString("/%1 %2.png").arg(++shot, 3, 10, QChar('0')).arg(name.simplified().left(80)));
        i18ncheck::windowFit(
            w,
            [&](const i18ncheck::Misfit& m) {
                const QString key = m.where + "\t" + m.text;
                if (seen.contains(key)) return;
                seen.insert(key);
                misfits << QString("%1\t%2 (%3 > %4 px)\t%5 [shot %6]")
                               .arg(m.text, m.where)
                               .arg(m.needed)
                               .arg(m.room)
                               .arg(moment)
                               .arg(shot);
            },
            widest);
    });
    QString failure;
    EXPECT_TRUE(tour.run(&failure)) << failure.toStdString();
    EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " texts do not fit:\n"
                                   << misfits.join('\n').toStdString();
}
