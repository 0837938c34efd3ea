// Data-source views: the links that binding texts make, what bound labelled
// values show, and the layout dialog that hides elements and keeps them hidden.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

#include "CoreGuiTestUtil.h"
#include "DataViewTestUtil.h"
#include "core/app/TDmCore.h"
#include "coregui/views/KyFitLabel.h"
#include "coregui/views/KyMoveListBox.h"
#include "coregui/views/TDlgLabelledValueViewConfig.h"
#include "coregui/views/TFmeLabelledValueViewConfig.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "kycore/KyLocale.h"
#include "kycore/KyStringI18n.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyClosurePropertyLink.h"
#include "kycore_gui/KyRttiPropertyLink.h"
#include "kycore_gui/KyRttiPropertyLinkIndexed.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

using coreguitest::liveMake;
using coreguitest::TestDataView;

namespace {

using Config = TFmeLabelledValueViewConfig;

// qobject_cast returns null for a plain link, which is how the table test tells plain links from
// indexed ones.
KyRttiPropertyLinkIndexed* indexedOf(KyReflectedClassPropertyLink* link) {
    return qobject_cast<KyRttiPropertyLinkIndexed*>(link);
}

// Returns the item texts in row order; several checks depend on that order, not just on
// membership.
QStringList textsOf(const QListWidget* lbx) {
    QStringList out;
    for (int i = 0; i < lbx->count(); ++i) out << lbx->item(i)->text();
    return out;
}

// The data view of the layout tests: three elements, its layout file removed.
std::unique_ptr<TestDataView> dataViewMake(const char* name) {
    // Deletes a file left by an earlier run, so every test starts with all three elements visible.
    // The path is the settings folder, the view's name and ".xml", the same path layoutPathGet
    // reports in the OK test.
    QFile::remove(TDmCore::settingsFolderGet() + name + ".xml");
    return std::make_unique<TestDataView>(
        nullptr, name,
        std::vector<std::pair<const char*, const char*>>{
            {"E:", "eStrMulti"}, {"H:", "hStrMulti"}, {"T:", "tStrMulti"}});
}

// The layout dialog's frame, once the view opened it.
Config* cfgOf(TDlgBase& dlg) {
    // The cast to a reference throws std::bad_cast rather than yielding null if the responder
    // hands over a dialog of another class.
    return dynamic_cast<TDlgLabelledValueViewConfig&>(dlg).cfg_;
}

void itemSelect(QListWidget* lbx, const QString& text) {
    // Exactly one match is required, so a duplicate element text fails here instead of selecting
    // an arbitrary row.
    const auto found = lbx->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Both the current item and the selection are set, because the move actions enable themselves
    // from selectedItems, as statesCheck compares.
    lbx->setCurrentItem(found.first());
    found.first()->setSelected(true);
}

// Hides the element of that label, as a user does: select it, press "Hide".
testutil::DlgResponder::Fill hideFill(const QString& label) {
    // The label is captured by value because the lambda runs later, when the responder meets the
    // open dialog.
    return [label](TDlgBase& dlg) {
        Config* cfg = cfgOf(dlg);
        itemSelect(cfg->lbxVisible_, label);
        cfg->actToHidden_->trigger();
    };
}

// The view opens its layout dialog; the responder closes it.
void layoutConfigured(TFmeDataSourceView& view) {
    // layoutConfigure does not block here. The wait ends once the dialog exists among the view's
    // components and is hidden again, meaning the responder has answered. guiDrain then runs
    // whatever the close posted.
    view.layoutConfigure();
    ASSERT_TRUE(testutil::waitFor([&] {
        auto* dlg = dynamic_cast<QWidget*>(view.FindComponent("TDlgLabelledValueViewConfig"));
        return dlg && !dlg->isVisible();
    }));
    testutil::guiDrain();
}

}  // namespace

TEST(TFmeDataSourceView, BindingTextsMakeTheLinksTheyName) {
    // Each case gives the value part's tag and the unit part's tag. For example, "tAstrMulti[0]"
    // with "tAstrMulti[1]" share one property and yield one indexed link over 2 items. "_x9[12]"
    // yields 1 item, so the count is of bound parts, not index plus one. A leading digit, a space,
    // an empty or non-numeric index, text after the bracket, a newline or an empty tag make no
    // link.
    struct Case {
        const char* val;
        const char* unit;
        const char* link;  // the one link's property name; null: no link
        size_t items;      // of an indexed link; 0: a plain link
    } cases[] = {
        {"tAstrMulti[0]", "tAstrMulti[1]", "tAstrMulti", 2},
        {"level", "", "level", 0},
        {"_x9[12]", "", "_x9", 1},
        {"1abc", "", nullptr, 0},
        {"a b", "", nullptr, 0},
        {"x[]", "", nullptr, 0},
        {"x[a]", "", nullptr, 0},
        {"x[1]y", "", nullptr, 0},
        {"level\n", "", nullptr, 0},
        {"", "", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.val);
        TFmeLabelledValueView v;
        KyControl::tagStringSet(v.val_, c.val);
        KyControl::tagStringSet(v.unit_, c.unit);
        v.linksAutoCreate();
        const auto links = v.linksGet();
        if (!c.link) {
            EXPECT_TRUE(links.empty());
            continue;
        }
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0]->propertyNameGet(), c.link);
        // linkFind by property name must return the same object the list holds.
        EXPECT_EQ(v.linkFind(c.link), links[0]);
        auto* indexed = indexedOf(links[0]);
        EXPECT_EQ(indexed != nullptr, c.items > 0);
        if (indexed) {
            EXPECT_EQ(indexed->itemCountGet(), c.items);
        }
    }
}

TEST(TFmeDataSourceView, ASecondPlainLinkReplacesTheFirstAndAStyleNameBindsNothing) {
    TFmeLabelledValueViewSimple v;
    // The label and the value are tagged with the same property. Only one link survives, and it is
    // bound to val_, so the second plain link created replaces the first.
    KyControl::tagStringSet(v.lbl_, "level");
    KyControl::tagStringSet(v.val_, "level");
    v.linksAutoCreate();
    ASSERT_EQ(v.linksGet().size(), 1u);
    auto* plain = qobject_cast<KyRttiPropertyLink*>(v.linkFind("level"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->controlGet(), v.val_);

    TFmeLabelledValueViewSimple styled;
    // A style name that equals a property name binds nothing; only tag strings make links, even
    // with the frame's own style name set.
    KyControl::styleNameSet(styled.val_, "level");
    KyControl::styleNameSet(&styled, "KyPowerStatus");
    styled.linksAutoCreate();
    EXPECT_TRUE(styled.linksGet().empty());
}

TEST(TFmeLabelledValueView, BoundPartsShowTheSourceInTheCurrentLocale) {
    const QLocale saved = KyLocale::locale();
    // The German locale uses a comma as the decimal separator, so the level 45.5 must show as
    // "45,5".
    KyLocale::localeSet(QLocale(QLocale::German, QLocale::Germany));
    auto source = std::make_unique<KyReflectedClassDataSource>(nullptr, "TestLive");
    {
        auto view = std::make_unique<TFmeLabelledValueView>();
        view->lbl_->setText("Level:");
        KyControl::tagStringSet(view->val_, "level");
        KyControl::tagStringSet(view->mul_, "tAstrMulti[0]");
        KyControl::tagStringSet(view->unit_, "tAstrMulti[1]");
        view->linksAutoCreate();
        // The object is set before the view gets the source, so sourceSet itself must show the
        // current values at once.
        source->objectSet(liveMake(45.5, {"x", "y"}));
        view->sourceSet(source.get());
        EXPECT_EQ(view->val_->text(), "45,5");
        EXPECT_EQ(view->mul_->text(), "x");
        EXPECT_EQ(view->unit_->text(), "y");
        EXPECT_EQ(view->lbl_->text(), "Level:") << "the label is not bound";

        // The new object has only one multi item, so the unit, bound to item 1, shows empty rather
        // than keeping "y".
        source->objectSet(liveMake(3, {"k"}));
        EXPECT_EQ(view->val_->text(), "3");
        EXPECT_EQ(view->mul_->text(), "k");
        EXPECT_EQ(view->unit_->text(), "");

        // A null object clears every bound part, not only the changed ones.
        source->objectSet(nullptr);
        for (QLabel* l : {view->val_, view->mul_, view->unit_}) EXPECT_EQ(l->text(), "");

        // A plug-in frees the source while the view still shows it; the view goes later.
        source->objectSet(liveMake(1, {}));
        // The source is destroyed while the view still shows it. The texts are empty right after,
        // and the view itself is destroyed only at the end of the scope.
        source.reset();
        EXPECT_EQ(view->val_->text(), "");
    }
    // Restores the locale so later tests format numbers as before.
    KyLocale::localeSet(saved);
}

// A value a view shows in words follows a language switch without a new reading.
TEST(TFmeDataSourceView, ALanguageSwitchShowsTheValuesAgain) {
    auto source = std::make_unique<KyReflectedClassDataSource>(nullptr, "TestLive");
    TFmeLabelledValueView view;
    // The closure translates at the moment it shows the value. A translator installed later can
    // therefore change the text without a new object being set.
    view.linkAdd(new KyClosurePropertyLink(&view, "level", [&](const KyVariant& v) {
        view.val_->setText(KyStringI18n::translate("Module").qt() + " " + v.asString().qt());
    }));
    source->objectSet(liveMake(3, {}));
    view.sourceSet(source.get());
    EXPECT_EQ(view.val_->text(), "Module 3");
    QTranslator german;
    ASSERT_TRUE(german.load(QCoreApplication::applicationDirPath() +
                            "/testdata/coregui/locale/trovik_de_DE.qm"));
    // Installing a translator posts a language change. After guiDrain the view shows the
    // translated word with the same value 3, with no new reading.
    QCoreApplication::installTranslator(&german);
    testutil::guiDrain();
    EXPECT_EQ(view.val_->text(), "Modul 3");
    QCoreApplication::removeTranslator(&german);
    testutil::guiDrain();
    EXPECT_EQ(view.val_->text(), "Module 3");
    view.sourceSet(nullptr);
}

TEST(TFmeLabelledValueView, TheUnitAreaShowsOnlyForBoundUnitOrMultiplier) {
    // The unit area, extra_, shows only when the multiplier or the unit is tagged, and mul_ only
    // when it is tagged itself. isHidden reads each widget's own flag, so unit_ reads as shown in
    // every row even while extra_ hides the area around it.
    struct Case {
        const char* mul;
        const char* unit;
        bool extra, mulShown, unitShown;
    } cases[] = {
        {"", "", false, false, true},
        {"", "u[1]", true, false, true},
        {"m[0]", "", true, true, true},
        {"m[0]", "m[1]", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mul) + "|" + c.unit);
        TFmeLabelledValueView v;
        KyControl::tagStringSet(v.mul_, c.mul);
        KyControl::tagStringSet(v.unit_, c.unit);
        v.linksAutoCreate();
        EXPECT_EQ(!v.extra_->isHidden(), c.extra);
        EXPECT_EQ(!v.mul_->isHidden(), c.mulShown);
        EXPECT_EQ(!v.unit_->isHidden(), c.unitShown);
    }
}

// A cell as narrow as half a tile still shows its reading whole: the label
// and the unit give up room first, then the value is drawn smaller; a cell
// with room keeps the design widths.
TEST(TFmeLabelledValueView, AReadingShowsWholeInANarrowCell) {
    // Loads the shipped styles so the widths are measured against the fonts a user gets.
    coreguitest::StyledGui gui;
    struct Case {
        const char* name;
        int width;
        const char* value;
        const char* unit;  // null: the simple view, no unit column
        bool designWidths, scaled;
    } cases[] = {
        {"full_short", 312, "5.771", "%", true, false},
        {"half_short", 150, "5.771", "%", false, false},
        {"half_long", 150, "-12345.678", "kV/m", false, true},
        {"half_long_simple", 120, "-12345.678", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.setFixedSize(c.width, 50);
        auto* lay = new QVBoxLayout(&host);
        lay->setContentsMargins(0, 0, 0, 0);
        std::unique_ptr<TFrame> view;
        QLabel *lbl, *unit = nullptr;
        KyFitLabel* val;
        QWidget* extra = nullptr;
        if (c.unit) {
            auto* v = new TFmeLabelledValueView();
            // No links are made here, and with nothing bound the unit area would stay hidden, as
            // the previous test shows, so it is shown by hand.
            v->extra_->show();
            v->unit_->setText(c.unit);
            // The value part is a KyFitLabel; the checks read its scale and its text width.
            lbl = v->lbl_, val = static_cast<KyFitLabel*>(v->val_), unit = v->unit_, extra = v->extra_;
            view.reset(v);
        } else {
            auto* v = new TFmeLabelledValueViewSimple();
            lbl = v->lbl_, val = static_cast<KyFitLabel*>(v->val_);
            view.reset(v);
        }
        lbl->setText("K<sub>p</sub>:");
        val->setText(c.value);
        view->setParent(&host);
        lay->addWidget(view.get());
        host.show();
        testutil::guiDrain();
        const QImage shot =
            testutil::screenshotSave(&host, "coregui", QString("labelled_value_") + c.name);
        // More than 100 pixels unlike the corner means the cell actually drew something.
        EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 100);

        // The rightmost part is the unit area when present, otherwise the value.
        const int right = (extra ? extra : val)->geometry().right();
        EXPECT_LE(right, view->rect().right()) << "the row stays inside the cell";
        EXPECT_GE(val->geometry().left(), lbl->geometry().right());
        EXPECT_GE(lbl->width(), KyFitLabel::textWidthOf(lbl)) << "the label is never cut";
        if (unit) {
            EXPECT_GE(extra->width(), KyFitLabel::textWidthOf(unit) + 4) << "nor the unit";
        }
        // A label of 57 px and a unit area of 54 px are the design widths. Only the full-width
        // case may keep both; the narrow cells give them up.
        EXPECT_EQ(lbl->width() == 57 && (!extra || extra->width() == 54), c.designWidths);
        EXPECT_EQ(val->scaleGet() < 1, c.scaled);
        // Whole: the value's text at its drawn size fits its part of the row.
        EXPECT_LE(val->sizeHint().width() * val->scaleGet(), val->width() + 0.5);
        if (c.scaled) {
            // Scaling stops above half size, so a narrow cell's value stays readable.
            EXPECT_GT(val->scaleGet(), 0.5) << "still readable in " << val->width() << " px";
        }
        view->setParent(nullptr);
    }
}

// The row keeps what its label and unit need between readings: a label, unit
// or font that changes later is measured again, and never cut.
TEST(TFmeLabelledValueView, ALabelOrUnitChangedLaterIsNeverCut) {
    coreguitest::StyledGui gui;
    QWidget host;
    host.setFixedSize(150, 50);
    auto* lay = new QVBoxLayout(&host);
    lay->setContentsMargins(0, 0, 0, 0);
    // The unique_ptr owns the view. Parenting only places it in the host's layout.
    std::unique_ptr<TFmeLabelledValueView> view(new TFmeLabelledValueView());
    TFmeLabelledValueView* v = view.get();
    v->setParent(&host);
    lay->addWidget(v);
    v->extra_->show();
    v->lbl_->setText("K:");
    v->unit_->setText("%");
    v->val_->setText("-12345.678");
    host.show();
    testutil::guiDrain();
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a longer unit", [&] { v->unit_->setText("kV/m"); }},
        {"a longer label", [&] { v->lbl_->setText("K<sub>p</sub>:"); }},
        {"a larger font",
         [&] {
             QFont f = v->unit_->font();
             f.setPointSizeF(f.pointSizeF() * 1.3);
             v->unit_->setFont(f);
             v->lbl_->setFont(f);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Each step flips the value between two texts, so a new reading arrives after the change.
        // The checks then show that the label and unit were measured again rather than kept at
        // their earlier widths.
        v->val_->setText(v->val_->text() == "-12345.678" ? "-12345.679" : "-12345.678");
        testutil::guiDrain();
        EXPECT_GE(v->lbl_->width(), KyFitLabel::textWidthOf(v->lbl_));
        // The unit area must hold the unit's text plus the same 4 px as in the narrow-cell test.
        EXPECT_GE(v->extra_->width(), KyFitLabel::textWidthOf(v->unit_) + 4);
    }
    v->setParent(nullptr);
}

TEST(TFmeDataSourceView, LayoutDialogHidesAnElementAndTheFileKeepsItHidden) {
    testutil::DlgResponder responder;
    auto view = dataViewMake("FmeTestLayoutOk");
    // With no file present, the load leaves every element visible.
    view->layoutLoad();
    for (const char* p : {"eStrMulti", "hStrMulti", "tStrMulti"})
        EXPECT_TRUE(view->linkOf(p)->visibleGet()) << "no file: " << p;

    // The responder answers OK after moving hStrMulti to the hidden list.
    responder.answerSet("TDlgLabelledValueViewConfig", TDlgBase::mrOk, hideFill("hStrMulti"));
    layoutConfigured(*view);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_FALSE(view->linkOf("hStrMulti")->visibleGet());
    EXPECT_TRUE(view->linkOf("eStrMulti")->visibleGet());
    // values_[1] is hStrMulti's row, the second in constructor order. Hiding its link hides both
    // its value and its unit.
    EXPECT_TRUE(view->values_[1]->val_->isHidden());
    EXPECT_TRUE(view->values_[1]->unit_->isHidden());

    const KyString path = TDmCore::settingsFolderGet() + "FmeTestLayoutOk.xml";
    EXPECT_EQ(view->layoutPathGet(), path);
    {
        // The file holds one context per element, in order. The hidden element stores "visible" as
        // a Bool false, not as text.
        auto s = KyStreamXml::create(path, KyStreamIntf::ModeRead);
        EXPECT_EQ(s->contextNamesGet(), (KyStringArray{"eStrMulti", "hStrMulti", "tStrMulti"}));
        KyStreamContextExistingScope h(*s, "hStrMulti");
        ASSERT_TRUE(h.exists());
        EXPECT_EQ(s->valueRead("visible").kind(), KyVariant::Kind::Bool);
        EXPECT_FALSE(s->valueRead("visible").asBool());
    }

    // A new view with the same name reads the same file, so the hidden state outlives the view
    // that set it.
    auto next = std::make_unique<TestDataView>(
        nullptr, "FmeTestLayoutOk",
        std::vector<std::pair<const char*, const char*>>{
            {"E:", "eStrMulti"}, {"H:", "hStrMulti"}, {"T:", "tStrMulti"}});
    next->layoutLoad();
    EXPECT_FALSE(next->linkOf("hStrMulti")->visibleGet());
    EXPECT_TRUE(next->linkOf("eStrMulti")->visibleGet());

    // Reopened, the dialog lists each element once, and OK keeps the hidden one hidden.
    QStringList shownVisible, shownHidden;
    // This answer only reads the lists, then confirms with OK.
    responder.answerSet("TDlgLabelledValueViewConfig", TDlgBase::mrOk, [&](TDlgBase& dlg) {
        shownVisible = textsOf(cfgOf(dlg)->lbxVisible_);
        shownHidden = textsOf(cfgOf(dlg)->lbxHidden_);
    });
    layoutConfigured(*view);
    EXPECT_EQ(shownVisible, (QStringList{"eStrMulti", "tStrMulti"}));
    EXPECT_EQ(shownHidden, (QStringList{"hStrMulti"}));
    EXPECT_FALSE(view->linkOf("hStrMulti")->visibleGet());
    // Three labelled values plus one dialog. Opening it a second time reused the existing dialog
    // component instead of adding another.
    EXPECT_EQ(view->ComponentCount(), 4) << "three values and the one dialog, reused";
}

TEST(TFmeDataSourceView, CancellingTheLayoutDialogWritesNoFileAndChangesNoLink) {
    testutil::DlgResponder responder;
    auto view = dataViewMake("FmeTestLayoutCancel");
    responder.answerSet("TDlgLabelledValueViewConfig", TDlgBase::mrCancel,
                        [](TDlgBase& dlg) { cfgOf(dlg)->actAllToHidden_->trigger(); });
    layoutConfigured(*view);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_FALSE(QFile::exists(view->layoutPathGet()));
    for (const char* p : {"eStrMulti", "hStrMulti", "tStrMulti"})
        EXPECT_TRUE(view->linkOf(p)->visibleGet()) << p;
}

TEST(TFmeDataSourceView, OpeningTheLayoutDialogAgainWhileItIsOpenKeepsTheMoves) {
    auto view = dataViewMake("FmeTestLayoutTwice");
    // No responder here, so the dialog stays open. The second call must not refill the lists from
    // the links, which would undo the move made in between.
    view->layoutConfigure();
    auto* dlg = dynamic_cast<TDlgLabelledValueViewConfig*>(
        view->FindComponent("TDlgLabelledValueViewConfig"));
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->isVisible());
    dlg->cfg_->actAllToHidden_->trigger();
    view->layoutConfigure();
    EXPECT_TRUE(textsOf(dlg->cfg_->lbxVisible_).isEmpty());
    EXPECT_EQ(dlg->cfg_->lbxHidden_->count(), 3);
    // Cancelling closes the dialog without applying, so no layout file appears.
    dlg->done(TDlgBase::mrCancel);
    testutil::guiDrain();
    EXPECT_FALSE(QFile::exists(view->layoutPathGet()));
}

TEST(TFmeDataSourceView, AViewWithoutAFixedNameStoresNoLayout) {
    // An empty name, a name with a path step, and a name with a dot. layoutSave reports an error
    // for each, while layoutLoad only logs and changes nothing.
    for (const char* name : {"", "../escape", "a.b"}) {
        SCOPED_TRACE(name);
        TestDataView view(nullptr, name, {{"E:", "eStrMulti"}});
        EXPECT_NE(testutil::messageOf([&] { view.layoutSave(); }), "no error");
        view.layoutLoad();  // logged; every element stays as it is
        EXPECT_TRUE(view.linkOf("eStrMulti")->visibleGet());
    }
    // Checks that the empty name did not write a file named ".xml".
    EXPECT_FALSE(QFile::exists(TDmCore::settingsFolderGet() + ".xml"));
}

TEST(TFmeDataSourceView, ADamagedLayoutFileIsLoggedAndLeavesEveryElementVisible) {
    auto view = dataViewMake("FmeTestLayoutDamaged");
    QFile f(view->layoutPathGet());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes truncated XML that stops inside an attribute.
    f.write("<kystream version=\"1\"><context name=");
    f.close();
    view->layoutLoad();
    // The log line names the view, so the damaged file can be traced.
    EXPECT_FALSE(coreguitest::logLinesWith("FmeTestLayoutDamaged").isEmpty());
    EXPECT_TRUE(view->linkOf("eStrMulti")->visibleGet());
}

class LayoutListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = dataViewMake("FmeTestLists");
        // prepare fills the frame straight from the view, with no dialog around it.
        cfg.prepare(view.get());
    }
    // The actions' enabled states follow the lists.
    void statesCheck() {
        EXPECT_EQ(cfg.actToHidden_->isEnabled(), !cfg.lbxVisible_->selectedItems().isEmpty());
        EXPECT_EQ(cfg.actToVisible_->isEnabled(), !cfg.lbxHidden_->selectedItems().isEmpty());
        EXPECT_EQ(cfg.actAllToVisible_->isEnabled(), cfg.lbxHidden_->count() > 0);
        EXPECT_EQ(cfg.actAllToHidden_->isEnabled(), cfg.lbxVisible_->count() > 0);
    }
    // A drag of item (of list from) over list to, then its drop; whether it was taken.
    static bool dropped(QListWidget* from, QListWidgetItem* item, KyMoveListBox* to) {
        // The mime data carries the source list and the item, which is what the target checks
        // before taking the drop.
        KyMoveListBox::ItemMime mime(from, item);
        // Qt hands the entering drag to the list as it would a user's.
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Ignored first, so only the list's own handler can accept the event. Its acceptance must
        // then agree with dragOver.
        enter.ignore();
        QCoreApplication::sendEvent(to->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), to->dragOver(&mime));
        return to->dragDrop(&mime);
    }

    std::unique_ptr<TestDataView> view;
    Config cfg;
};

TEST_F(LayoutListsTest, MoveActionsAreEnabledByTheListsAndMoveItemsInOrder) {
    const QStringList all{"eStrMulti", "hStrMulti", "tStrMulti"};
    EXPECT_EQ(textsOf(cfg.lbxVisible_), all);
    EXPECT_FALSE(cfg.actAllToVisible_->isEnabled());
    EXPECT_FALSE(cfg.actToHidden_->isEnabled());
    statesCheck();

    itemSelect(cfg.lbxVisible_, "hStrMulti");
    EXPECT_TRUE(cfg.actToHidden_->isEnabled());
    statesCheck();
    // Moving one item keeps the order of the rest: eStrMulti, tStrMulti.
    cfg.actToHidden_->trigger();
    EXPECT_EQ(textsOf(cfg.lbxVisible_), (QStringList{"eStrMulti", "tStrMulti"}));
    EXPECT_EQ(textsOf(cfg.lbxHidden_), QStringList{"hStrMulti"});
    statesCheck();

    cfg.lbxVisible_->clearSelection();
    itemSelect(cfg.lbxHidden_, "hStrMulti");
    EXPECT_TRUE(cfg.actToVisible_->isEnabled());
    EXPECT_FALSE(cfg.actToHidden_->isEnabled());
    statesCheck();

    cfg.actAllToHidden_->trigger();
    // All-to-hidden appends the visible items after those already hidden: hStrMulti first, then
    // eStrMulti and tStrMulti in their visible order.
    EXPECT_EQ(textsOf(cfg.lbxHidden_), (QStringList{"hStrMulti", "eStrMulti", "tStrMulti"}));
    EXPECT_FALSE(cfg.actAllToHidden_->isEnabled());
    statesCheck();
    cfg.actAllToVisible_->trigger();
    // All-to-visible brings them back in hidden-list order, so that order carries over.
    EXPECT_EQ(textsOf(cfg.lbxVisible_), (QStringList{"hStrMulti", "eStrMulti", "tStrMulti"}));
    EXPECT_FALSE(cfg.actAllToVisible_->isEnabled());
    statesCheck();

    // Nothing reached a link: only apply does.
    for (const QString& p : all) EXPECT_TRUE(view->linkOf(p)->visibleGet());
    itemSelect(cfg.lbxVisible_, "eStrMulti");
    cfg.actToHidden_->trigger();
    // Only apply writes the lists to the links; the earlier moves changed no link.
    cfg.apply();
    EXPECT_FALSE(view->linkOf("eStrMulti")->visibleGet());
    EXPECT_TRUE(view->linkOf("tStrMulti")->visibleGet());
}

TEST_F(LayoutListsTest, ADropIsTakenOnlyFromThePartnerList) {
    // Row 1 of the visible list is hStrMulti.
    QListWidgetItem* h = cfg.lbxVisible_->item(1);
    EXPECT_TRUE(dropped(cfg.lbxVisible_, h, cfg.lbxHidden_));
    EXPECT_EQ(textsOf(cfg.lbxHidden_), QStringList{"hStrMulti"});
    // The same item pointer arrives in the target list, not a copy with equal text.
    EXPECT_EQ(cfg.lbxHidden_->item(0), h) << "the item itself moved";
    statesCheck();

    // From the list itself, from a stranger, an item no longer in the partner, or other data.
    QListWidget stranger;
    stranger.addItem("x");
    // Refused in turn: a drop onto the source list itself, an item from a list that is not the
    // partner, an item the visible list no longer holds, and plain text.
    EXPECT_FALSE(dropped(cfg.lbxHidden_, h, cfg.lbxHidden_));
    EXPECT_FALSE(dropped(&stranger, stranger.item(0), cfg.lbxHidden_));
    EXPECT_FALSE(dropped(cfg.lbxVisible_, h, cfg.lbxHidden_));
    QMimeData text;
    text.setText("hStrMulti");
    EXPECT_FALSE(cfg.lbxVisible_->dragOver(&text));
    EXPECT_FALSE(cfg.lbxVisible_->dragDrop(&text));
    EXPECT_EQ(textsOf(cfg.lbxVisible_), (QStringList{"eStrMulti", "tStrMulti"}));
    EXPECT_EQ(textsOf(cfg.lbxHidden_), QStringList{"hStrMulti"});

    EXPECT_TRUE(dropped(cfg.lbxHidden_, h, cfg.lbxVisible_));
    EXPECT_EQ(textsOf(cfg.lbxVisible_), (QStringList{"eStrMulti", "tStrMulti", "hStrMulti"}));
}

TEST(DataSourceViewScreens, LabelledValuesAndTheLayoutDialog) {
    coreguitest::StyledGui gui;
    testutil::DlgResponder responder;
    auto view = std::make_unique<TestDataView>(
        nullptr, "FmeTestScreens",
        std::vector<std::pair<const char*, const char*>>{
            {"E:", "eStrMulti"}, {"E<sub>max</sub>:", "hStrMulti"}, {"T:", "tStrMulti"}});
    // Removes any earlier layout so all three elements start visible.
    QFile::remove(view->layoutPathGet());
    KyReflectedClassDataSource source(nullptr, "TestLive");
    // The values are already strings with German commas and are shown as given.
    source.objectSet(
        testutil::TestDataObject::make("TestLive", {{"eStrMulti", KyStringArray{"123,4", "V/m"}},
                                                    {"hStrMulti", KyStringArray{"0,56", "A/m"}},
                                                    {"tStrMulti", KyStringArray{"21,5", "°C"}}}));
    view->sourceSet(&source);
    const QImage values = testutil::screenshotSave(view.get(), "coregui", "labelled_values");
    EXPECT_GT(testutil::pixelsUnlikeCorner(values), 500);
    EXPECT_EQ(view->values_[0]->val_->text(), "123,4");
    EXPECT_EQ(view->values_[2]->unit_->text(), "°C");

    // The dialog open, one element hidden already.
    view->linkOf("tStrMulti")->visibleSet(false);
    // Cancel leaves the links as they were; tStrMulti was hidden on its link before the dialog
    // opened.
    responder.answerSet("TDlgLabelledValueViewConfig", TDlgBase::mrCancel, [](TDlgBase& dlg) {
        Config* cfg = cfgOf(dlg);
        itemSelect(cfg->lbxVisible_, "eStrMulti");
        const QImage shot = testutil::screenshotSave(&dlg, "coregui", "layout_dialog");
        EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 1000);
        EXPECT_EQ(textsOf(cfg->lbxVisible_), (QStringList{"eStrMulti", "hStrMulti"}));
        EXPECT_EQ(textsOf(cfg->lbxHidden_), QStringList{"tStrMulti"});
        EXPECT_EQ(cfg->lblVisible_->text(), "Visible elements:");
        EXPECT_EQ(cfg->Label1->text(), "Hidden elements:");
        // "Hide" is enabled because eStrMulti is selected; "Show" is disabled because nothing in
        // the hidden list is selected.
        EXPECT_TRUE(cfg->btnToHidden_->isEnabled());
        EXPECT_FALSE(cfg->btnToVisible_->isEnabled());
        EXPECT_FALSE(cfg->btnAllToHidden_->icon().isNull());
    });
    layoutConfigured(*view);
    ASSERT_EQ(responder.entries.size(), 1u);
}
