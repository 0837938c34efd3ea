/*
 * Tests a translation manager, the scopes that bind to it and the static translate call that reads
 * whatever translations are installed in the process. The manager loads compiled catalogues for a
 * domain from a list of folders and switches them when its locale changes. Switching also moves
 * the process locale, so the fixture saves that locale before each test and restores it after. The
 * tests cover loading and unloading per locale, which locales are found, the order in which scope
 * handlers and a tree translator are told, and what a destroyed manager or scope leaves behind.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <utility>

#include "kycore/KyI18nManager.h"
#include "kycore/KyI18nManagerScope.h"
#include "kycore/KyLocale.h"
#include "kycore/KyPath.h"
#include "kycore/KyStringI18n.h"

namespace {

// A manager over the test translations built beside the test program, the way
// the program sets up its own (two folders, default locale en_GB).
class I18nTest : public ::testing::Test {
protected:
    // The locale is saved before the manager exists, because changing the manager's locale also
    // changes KyLocale. The search path holds two folders joined by ';', both under the program's
    // folder (%1$s is used twice), and each ends in a separator.
    void SetUp() override {
        savedLocale_ = KyLocale::locale();
        mgr_ = std::make_unique<KyI18nManager>(nullptr, "kytest");
        mgr_->translationSearchPathSet(KyString::format(
            "%1$stestdata/locale/;%1$stestdata/modules/locale/", KyPath::stdAppPathGet()));
        // en_GB is what the manager reports before any locale is chosen, and what an empty locale
        // name falls back to (see the test below).
        mgr_->defaultLocaleSet("en_GB");
    }
    // The manager goes first and the locale is restored after it, so the next test starts with the
    // locale this one found.
    void TearDown() override {
        mgr_.reset();
        KyLocale::localeSet(savedLocale_);
    }
    // Goes through the static translate rather than mgr_, so it still works after mgr_ is reset
    // and shows what is actually installed.
    static KyString tr(const char* text, const char* domain = "kytest") {
        return KyStringI18n::translate(text, domain);
    }

    QLocale savedLocale_;
    std::unique_ptr<KyI18nManager> mgr_;
};

// Records the calls a scope's owner would see.
struct Recorder {
    std::vector<std::string> calls;
    // Each call records the scope's name and the translation of "Hello" at the moment of the call.
    // This shows whether the new catalogue was already loaded when the scope was told. The lambda
    // captures this, so the Recorder must outlive every scope given one of its handlers.
    KyI18nManagerScope::Handler handler(const std::string& name) {
        return [this, name](QObject*) {
            calls.push_back(name + ":" + KyStringI18n::translate("Hello", "kytest").toStdString());
        };
    }
};

}  // namespace

TEST_F(I18nTest, CompiledTranslationsAreLoadedForTheLocale) {
    // Checked first so that a missing build output is told apart from a manager fault.
    EXPECT_TRUE(QFile::exists(KyPath::stdAppPathGet().qt() + "testdata/locale/kytest_de_DE.qm"));
    EXPECT_EQ(mgr_->currentLocaleGet(), "en_GB");
    EXPECT_EQ(tr("Hello"), "Hello");

    mgr_->currentLocaleSet("de_DE");
    EXPECT_EQ(mgr_->currentLocaleGet(), "de_DE");
    EXPECT_EQ(KyLocale::locale().name(), "de_DE");
    // One case comes from the plug-in folder. A domain with no catalogue, a text missing from the
    // catalogue and an empty text all come back unchanged.
    struct Case {
        const char* text;
        const char* domain;
        const char* want;
    } german[] = {
        {"Hello", "kytest", "Hallo"},
        {"Probe", "kytestplg", "Sonde"},  // from the plug-in folder
        {"Hello", "other", "Hello"},      // another domain
        {"Not translated", "kytest", "Not translated"},
        {"", "kytest", ""},
    };
    for (const auto& c : german) EXPECT_EQ(tr(c.text, c.domain).qt(), QString::fromUtf8(c.want));
    // The manager's own translate needs no domain; it uses the one given at construction.
    EXPECT_EQ(mgr_->translate("Hello"), "Hallo");
    // The placeholder survives translation, so formatting after translate gives 3 in the German
    // text.
    EXPECT_EQ(KyString::format(mgr_->translate("Deleting %d records"), 3).qt(),
              QString::fromUtf8("3 Datens\xc3\xa4tze werden gel\xc3\xb6scht"));

    // Qt's own texts (its file chooser's) come from Qt's catalogue of the language.
    QTranslator qt;
    // Qt's catalogue is loaded separately so the manager's result can be compared with it.
    ASSERT_TRUE(qt.load(QLocale("de_DE"), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    // Without this, an empty result on both sides would let the next comparison pass.
    EXPECT_NE(qt.translate("QFileDialog", "Look in:"), "");
    EXPECT_EQ(tr("Look in:", "QFileDialog").qt(), qt.translate("QFileDialog", "Look in:"));

    mgr_->currentLocaleSet("fr_FR");
    EXPECT_EQ(tr("Hello"), "Bonjour");
    // There is no French plug-in catalogue, so once the German one is dropped the source text
    // shows.
    EXPECT_EQ(tr("Probe", "kytestplg"), "Probe") << "the German plug-in file is unloaded";

    mgr_->currentLocaleSet("");  // back to the default
    EXPECT_EQ(mgr_->currentLocaleGet(), "en_GB");
    EXPECT_EQ(tr("Hello"), "Hello");
    EXPECT_EQ(tr("Look in:", "QFileDialog"), "Look in:");

    mgr_->currentLocaleSet("de_DE");
    mgr_.reset();
    EXPECT_EQ(tr("Hello"), "Hello") << "a destroyed manager removes its translators";
}

// Languages are named in their own tongue; an unknown code such as "xx" comes back as given.
TEST_F(I18nTest, AvailableLocalesAndLanguageNames) {
    EXPECT_EQ(mgr_->availableLocalesGet(), (KyStringArray{"de_DE", "en_GB", "fr_FR"}));
    struct Case {
        const char* code;
        const char* name;
    } cases[] = {
        {"de_DE", "Deutsch"},
        {"fr_FR",
         "Fran\xc3\xa7"
         "ais"},
        {"ru_RU", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"},
        {"xx", "xx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyI18nManager::languageNameGet(c.code).qt(), QString::fromUtf8(c.name)) << c.code;

    // Another domain whose name starts like this one's names no locale.
    QTemporaryDir more;
    // The copied name begins with the domain followed by an underscore. It must not be read as
    // domain kytest with locale "meter_de_DE".
    ASSERT_TRUE(QFile::copy(KyPath::stdAppPathGet().qt() + "testdata/locale/kytest_de_DE.qm",
                            more.path() + "/kytest_meter_de_DE.qm"));
    mgr_->translationSearchPathSet(mgr_->translationSearchPathGet().qt() + ";" + more.path() + "/");
    EXPECT_EQ(mgr_->availableLocalesGet(), (KyStringArray{"de_DE", "en_GB", "fr_FR"}));

    // A manager of another domain finds no files in the same folders.
    KyI18nManager other(nullptr, "nothing");
    other.translationSearchPathSet(mgr_->translationSearchPathGet());
    EXPECT_TRUE(other.availableLocalesGet().empty()) << "no default locale, no files";
}

TEST_F(I18nTest, ScopesAreToldAfterTheTranslationsChanged) {
    Recorder rec;
    QObject owner;
    // Owned by the QObject parent and deleted with it; never deleted here.
    auto* a = new KyI18nManagerScope(&owner);  // freed by its owner
    a->stringsUpdateHandlerSet(rec.handler("a"));
    EXPECT_EQ(a->ownerGet(), &owner);
    // true calls the handler at once, so only "a" is recorded; b is bound with false and stays
    // silent.
    a->managerSet(mgr_.get(), true);
    KyI18nManagerScope b(nullptr);
    b.stringsUpdateHandlerSet(rec.handler("b"));
    b.managerSet(mgr_.get(), false);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a:Hello"}));

    rec.calls.clear();
    // Both bound scopes are told, in the order they were bound, and both already read the German
    // text.
    mgr_->currentLocaleSet("de_DE");
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a:Hallo", "b:Hallo"}));

    rec.calls.clear();
    mgr_->currentLocaleSet("de_DE");
    EXPECT_TRUE(rec.calls.empty()) << "the same locale again changes nothing";

    // A handler that destroys another scope: that scope is not called.
    auto* c = new KyI18nManagerScope(nullptr, mgr_.get());
    c->stringsUpdateHandlerSet(rec.handler("c"));
    // The sender passed is the scope itself. Deleting c during the notification must keep c's
    // handler from running. std::exchange leaves c null so no dangling pointer remains.
    a->stringsUpdateHandlerSet([&](QObject* sender) {
        EXPECT_EQ(sender, a);
        delete std::exchange(c, nullptr);
        rec.calls.push_back("a");
    });
    rec.calls.clear();
    mgr_->currentLocaleSet("fr_FR");
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "b:Bonjour"}));

    // Unbound scopes hear nothing; a manager that goes first leaves scopes unbound.
    b.managerSet(nullptr, true);
    rec.calls.clear();
    mgr_->currentLocaleSet("en_GB");
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a"}));
    // After the manager is destroyed, both scopes report no manager.
    b.managerSet(mgr_.get(), false);
    mgr_.reset();
    EXPECT_EQ(b.managerGet(), nullptr);
    EXPECT_EQ(a->managerGet(), nullptr);
}

TEST_F(I18nTest, TreeTranslatorRunsBeforeTheHandler) {
    // Logs each tree translation with the root's name and the manager's locale at that moment;
    // recording sources is a no-op.
    struct Tree : KyI18nTreeTranslatorIntf {
        std::vector<std::string>* log;
        void treeTranslate(KyI18nManager& mgr, QObject* root) override {
            log->push_back("tree:" + root->objectName().toStdString() + ":" +
                           mgr.currentLocaleGet().toStdString());
        }
        void sourcesRecord(KyI18nManager&, QObject*, bool, bool) override {}
    } tree;
    std::vector<std::string> log;
    tree.log = &log;
    // The tree translator is process-wide, so it is cleared at the end, after the scope and owner
    // are gone and while tree still exists.
    KyI18nManager::treeTranslatorSet(&tree);
    {
        QObject owner;
        owner.setObjectName("frame");
        KyI18nManagerScope scope(&owner);
        scope.stringsUpdateHandlerSet([&](QObject*) { log.push_back("handler"); });
        scope.managerSet(mgr_.get(), true);
        mgr_->currentLocaleSet("de_DE");
    }
    KyI18nManager::treeTranslatorSet(nullptr);
    // Tree translation comes before the handler, first at binding (still en_GB) and again after
    // the switch to de_DE.
    EXPECT_EQ(log, (std::vector<std::string>{"tree:frame:en_GB", "handler", "tree:frame:de_DE",
                                             "handler"}));
}
