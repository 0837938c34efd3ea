// The program speaks the user's language throughout. The tour (Tour.h) shows
// every window there is in one locale; each visible text must be a
// translation from that locale's catalogues, a text that rightly reads the
// same in every language (the allow list beside scripts/i18n-check), or be
// filled into a translated format. Each other text is written to the report
// file, one a line with where it was seen, and the case fails.
//
// Locale: TROVIK_I18N_LOCALE (ru_RU unless set); report file:
// TROVIK_I18N_REPORT (none unless set); allow list: TROVIK_I18N_ALLOW.
//
// Each tour runs in a process of its own with a new home: the program keeps
// its settings folder for the life of a process, and a tour leaves its
// workspace (with the logger it made) behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>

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

// Runs the tour of childCase in a child process whose home is new.
void tourInOwnHome(const QString& childCase) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    QString out;
    EXPECT_EQ(testutil::childRun(childCase, env, &out, 570000), 0) << out.toStdString();
}

}  // namespace

// The check can fail: against the catalogues and the allow list the program
// ships, a text left in English is refused and its translation accepted,
// also where a translation has placeholders, the allow list names a part of
// a text that is a text of its own, or Qt's catalogue lists the English text
// unchanged.
TEST(I18nCheck, TheCatalogueRefusesEnglishAndAcceptsItsTranslation) {
    const QString bin = QCoreApplication::applicationDirPath();
    i18ncheck::Catalogue catalogue;
    catalogue.load({bin + "/locale", bin + "/modules/locale"}, "ru_RU");
    catalogue.allowListLoad(TROVIK_I18N_ALLOW);
    ASSERT_TRUE(catalogue.errors.isEmpty()) << catalogue.errors.join('\n').toStdString();
    struct Case {
        const char* english;  // refused
        const char* russian;  // accepted
    };
    const Case cases[] = {
        // Qt's key names ("F%1") and percentages ("%1%") are exact texts.
        {"File", "Файл"},
        {"Field strength", "Напряжённость поля"},
        {"Relative humidity %", "Относительная влажность [%]"},
        {"Find device", "Найти прибор"},
        // A title and its unit, each checked.
        {"Illuminance [lx]", "Освещённость [lx]"},
        // A placeholder's fixed part is one letter: "%d с" is no pattern.
        {"Field strength с", "Найти прибор"},
        // A number's placeholder takes no word, a text's one only an accepted text.
        {"2026-12-06 08:53:51, size: 816b", "2026-12-06 08:53:51, размер: 816 Б"},
        {"2026-12-06 08:53:51, размер: many Б", "2026-12-06 08:53:51, размер: 816 Б"},
        {"Imported, размер: 816 Б", "Файл, размер: 816 Б"},
        {"Импортировано из 'Imported from x'", "Импортировано из 'VUN-01 #00003001'"},
        // The allow list's named parts: a session's name, the tour's logger's type.
        {"2026-12-06 08:53:51: Imported from 'VUN-01 #00003001'",
         "2026-12-06 08:53:51: Импортировано из 'VUN-01 #00003001'"},
        {"Logger-tour", "Регистратор-tour"},
        // Qt's catalogue lists these unchanged, ours translates them.
        {"Help", "Справка"},
        {"Print", "Печать"},
        {"Home", "Домашняя папка"},
        {"OK", "ОК"},
        // A text ours does not translate still counts through Qt's: the file chooser's.
        {"Detail View", "Подробный вид"},
        // A session's duration: the time span's fields are numbers.
        {"2 hours, 5 minutes, 3 seconds", "2 ч 5 мин 3 с"},
        {"1 days, 2 hours, 5 minutes, 3 seconds", "1 сут 2 ч 5 мин 3 с"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(catalogue.accepts(QString::fromUtf8(c.english))) << c.english;
        EXPECT_TRUE(catalogue.accepts(QString::fromUtf8(c.russian))) << c.russian;
    }
}

TEST(I18nCheck, EveryVisibleTextIsATranslation) {
    tourInOwnHome("I18nCheckTour.DISABLED_EveryVisibleTextIsATranslation");
}

TEST(I18nCheck, RussianTextsFitTheirControls) {
    tourInOwnHome("I18nCheckTour.DISABLED_RussianTextsFitTheirControls");
}

TEST(I18nCheckTour, DISABLED_EveryVisibleTextIsATranslation) {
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
        if (catalogue.accepts(s.text, s.where)) return;
        // Each text once, where it was seen first.
        const QString text = i18ncheck::Catalogue::normalized(s.text).replace('\n', "\\n");
        if (seen.contains(text)) return;
        seen.insert(text);
        found << text + "\t" + s.where;
    };
    i18ncheck::Tour tour(
        locale,
        [&](QWidget* w, const QString& moment) {
            if (trace) std::fprintf(stderr, "i18n-check visits: %s\n", qPrintable(moment));
            i18ncheck::windowWalk(w, [&](const i18ncheck::Seen& s) {
                sink({s.text, moment + ": " + s.where});
            });
        },
        [&](const QString& shown, const QStringList& named) {
            found << shown + "\tnames each of " + named.join(", ");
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
TEST(I18nCheckTour, DISABLED_RussianTextsFitTheirControls) {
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

// The fit test can fail: a wrapped label lower than its lines or with a word
// wider than its width, and a list's or tree's item larger than the
// rectangle it is given, are misfits; the same with room enough are none.
TEST(I18nCheck, TheFitTestMeasuresWrappedLabelsAndItems) {
    const QString words = "Температура смоченного термометра";
    struct Case {
        const char* what;
        std::function<void(QWidget& window)> build;
        bool fits;
    };
    const auto label = [&](QWidget& w, const QString& text, int width, int height) {
        auto* l = new QLabel(text, &w);
        l->setWordWrap(true);
        l->setGeometry(0, 0, width, height);
    };
    const auto list = [&](QWidget& w, int width) {
        auto* v = new QListWidget(&w);
        v->setWordWrap(true);
        v->addItem(words);
        v->setGeometry(0, 0, width, 120);
    };
    // A tree lays its rows out one line high, unless a text wraps in them.
    const auto tree = [&](QWidget& w, int column, bool wrap) {
        auto* v = new QTreeWidget(&w);
        v->setWordWrap(wrap);
        v->setColumnCount(2);
        v->header()->setStretchLastSection(false);
        v->setColumnWidth(0, column);
        v->addTopLevelItem(new QTreeWidgetItem(QStringList{words, "1"}));
        v->setGeometry(0, 0, column + 120, 120);
    };
    const QFontMetrics fm(QApplication::font());
    const int line = fm.height();
    const int wide = fm.horizontalAdvance(words) + 40;
    const Case cases[] = {
        {"a wrapped label on one line of its two", [&](QWidget& w) { label(w, words, 200, line); },
         false},
        {"a wrapped label high enough", [&](QWidget& w) { label(w, words, 200, 4 * line); }, true},
        {"a wrapped label narrower than a word",
         [&](QWidget& w) { label(w, "смоченного", 30, 10 * line); }, false},
        {"a tree's item wider than its column", [&](QWidget& w) { tree(w, 120, false); }, false},
        {"a tree's item in a column wide enough", [&](QWidget& w) { tree(w, wide, false); }, true},
        {"a tree's wrapped item in a row of one line", [&](QWidget& w) { tree(w, 160, true); },
         false},
        {"a tree's wrapped item on one line", [&](QWidget& w) { tree(w, wide, true); }, true},
        {"a list's item wrapped onto its lines", [&](QWidget& w) { list(w, 160); }, true},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(wide + 200, 300);
        c.build(window);
        window.show();
        testutil::guiDrain();
        QStringList misfits;
        i18ncheck::windowFit(&window, [&](const i18ncheck::Misfit& m) {
            misfits << QString("%1 (%2 > %3)").arg(m.where).arg(m.needed).arg(m.room);
        });
        EXPECT_EQ(misfits.isEmpty(), c.fits) << c.what << ": " << misfits.join("; ").toStdString();
    }
}
