// The VUN-01 module's listing and choice (headless, on a stand-in node), and
// its tile's checkable file tree (offscreen) bound to that module.
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "core/events/TrovikEvents.h"
#include "core/families/TrovikFamilies.h"
#include "kycore/KyI18nManager.h"
#include "kycore_gui/KyActionList.h"
#include "plugins/vun01_plg/views/TDmNodeDataVun.h"
#include "plugins/vun01_plg/views/TFmeNodeDataViewVun.h"
#include "plugins/vun01_plg/views/TFmeVunFileSystemStructView.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreDbFixture.h"
#include "tests/core/CoreFakeNode.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {

using View = TFmeVunFileSystemStructView;

// Builds one file entry of a listing as a three-item collection of path, name and size; the tree
// test expects the name and the size in the item's text and the path under View::rolePath.
KyVariant fileOf(const char* path, const char* name, uint32_t size) {
    return KyVariant::collection({path, name, size});
}
// A group is a two-item collection of its label and the list of its children; nested as year,
// month and day it gives the four levels of the tree, with files at the fourth.
KyVariant groupOf(const char* name, std::initializer_list<KyVariant> children) {
    return KyVariant::collection({name, KyVariant(std::vector<KyVariant>(children))});
}
// An empty list, unlike a null KyVariant: the tree test expects this value to empty the tree,
// while a null answer value leaves the tree as it was.
KyVariant none() {
    return KyVariant(std::vector<KyVariant>{});
}

// One year with one month with one day with two files; an empty year (left
// out); a year with an empty month, and a month with an empty day (shown).
KyVariant edgeTree() {
    return KyVariant(std::vector<KyVariant>{
        groupOf("2024",
                {groupOf("2024-05",
                         {groupOf("2024-05-17", {fileOf("/rec/a", "2024-05-17 08:00:00", 1296345),
                                                 fileOf("/rec/b", "2024-05-17 09:30:00", 64)})})}),
        groupOf("2023", {}),
        groupOf("2025", {groupOf("2025-01", {}), groupOf("2025-02", {groupOf("2025-02-03", {})})}),
    });
}

// A listing of n recordings, 50 a day.
KyVariant bigTree(int n) {
    // Day d holds recordings d*50 up to min(n, d*50+50)-1, so n = 120 gives three days of 50, 50
    // and 20 files and n = 5000 gives 100 full days, all under the single year "2024" and month
    // "2024-05".
    std::vector<KyVariant> days;
    // The loop runs while the day's first index is below n, so n = 0 gives no day and the month
    // has an empty list.
    for (int d = 0; d * 50 < n; ++d) {
        std::vector<KyVariant> files;
        for (int i = d * 50; i < std::min(n, d * 50 + 50); ++i)
            files.push_back(KyVariant::collection(
                {KyString::format("/rec/%05d.vrd", i), KyString::format("name %05d", i), 100u}));
        days.push_back(KyVariant::collection({KyString::format("day %d", d), KyVariant(files)}));
    }
    // The month is built with KyVariant::collection rather than groupOf because its days are
    // already a vector, not an initializer list.
    return KyVariant(std::vector<KyVariant>{
        groupOf("2024", {KyVariant::collection({"2024-05", KyVariant(days)})})});
}

// Each test starts with an online node record in the core database and a module created on it,
// whose initial state and local tags are applied before any request. The tile is made only by the
// tests that need it. Events of the recorder's four categories are kept until the next drain.
class VunListingTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        node = nodeMake("vun-1", 0, TDmNodeData::stateOnline).asIntf<KyReflectedClassIntf>();
        // The module is created with no parent and is owned by m; the base factory's result is
        // cast to the module's own type.
        m.reset(static_cast<TDmNodeDataVun*>(
            TDmNodeDataVun::create(nullptr, "vun-1", 0, TDmNodeData::stateOnline, node)));
        m->initialStateApply();
        m->localTagsPrepare();
        // Draining here drops what setup posted, so a test's first sent() sees only its own
        // events.
        drain();
    }
    void TearDown() override {
        // The tile is released before the module it was given by nodeDataSet, so it never outlives
        // that module.
        tile.reset();
        m.reset();
        CoreDbTest::TearDown();
    }
    // Runs the pending GUI and core work first, then forgets what it recorded, so later queries
    // see only what follows.
    void drain() {
        testutil::guiDrain(*core);
        rec.entries.clear();
    }
    // Hands the module a device reply to the request named `name`, with its success flag and
    // value, as the answer to its own request. The drain afterwards records the module's reactions
    // without clearing them.
    void answer(const char* name, bool ok, const KyVariant& value) {
        m->tryInterpretDataResponse(KyVariant::collection({name, KyVariant::null}),
                                    FromDevice::response(ok, value), true);
        testutil::guiDrain(*core);
    }
    void stateSet(unsigned long state) {
        m->onStateSet(state);
        testutil::guiDrain(*core);
    }
    // The payloads of one category and id since the last drain.
    std::vector<KyVariant> sent(const KyString& category, uint32_t id) {
        testutil::guiDrain(*core);
        std::vector<KyVariant> r;
        for (const auto& e : rec.entries)
            if (e.category == category && e.id == id) r.push_back(e.payload);
        return r;
    }
    // The toDmNodeDataDownloadListSet requests as "paths|names" texts.
    std::vector<std::string> choices() {
        std::vector<std::string> r;
        for (const KyVariant& p :
             sent(ToDmNodeData::category, ToDmNodeData::toDmNodeDataDownloadListSet))
            r.push_back(
                (p.item(1).asStringArray().join(",") + "|" + p.item(2).asStringArray().join(","))
                    .toStdString());
        rec.entries.clear();
        return r;
    }
    // The tile is bound to the fixture's module, and the events raised by binding are drained
    // away.
    TFmeNodeDataViewVun* tileMake() {
        tile = std::make_unique<TFmeNodeDataViewVun>();
        tile->resize(320, 240);
        tile->nodeDataSet(m.get());
        drain();
        return tile.get();
    }
    // Starts a listing and answers it successfully with the given tree, taking the same path as a
    // real refresh.
    void listed(const KyVariant& tree) {
        m->filesEnumerate();
        answer(TrovikFamilies::kReqDataFilesEnumerate, true, tree);
    }
    View* fs() { return tile->fsView_; }
    QTreeWidgetItem* top(int i) { return fs()->tvFs_->topLevelItem(i); }
    // Reaches a file through the first month and the first day of the year. It only holds for a
    // year that has both, such as 2024 in edgeTree.
    static QTreeWidgetItem* fileAt(QTreeWidgetItem* year, int i) {
        return year->child(0)->child(0)->child(i);
    }
    // As the user clicks the item's box.
    static void click(QTreeWidgetItem* item, bool checked) {
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    // A box counts as shown only with both a check-state value and the user-checkable flag. The
    // offline test expects both to be gone.
    static bool boxShown(QTreeWidgetItem* item) {
        return item->data(0, Qt::CheckStateRole).isValid() &&
               (item->flags() & Qt::ItemIsUserCheckable);
    }
    // The action list is updated first, so the enabled state reflects the module's present state
    // rather than the last update.
    bool saveEnabled() {
        tile->acts_->update();
        return tile->actDataSave_->isEnabled();
    }
    bool refreshEnabled() {
        tile->acts_->update();
        return tile->actDataFsRefresh_->isEnabled();
    }

    KyIntfPtr<KyReflectedClassIntf> node;
    std::unique_ptr<TDmNodeDataVun> m;
    std::unique_ptr<TFmeNodeDataViewVun> tile;
    // The categories are comma-separated: requests to the device, requests to the module, the
    // module's answers and requests to the data browser.
    EventRecorder rec{"toDevice,toDmNodeData,fromDmNodeData,persistentDataBrowser"};
    // Collects the dialogs shown; the failed-listing test reads the error message from its
    // entries.
    testutil::DlgResponder responder;
};

}  // namespace

// A choice made before a listing is dropped by the listing's answer. While the listing is pending
// the module is busy and cannot save.
TEST_F(VunListingTest, AListingMakesTheModuleBusyAndItsAnswerGoesToTheViewsUnchanged) {
    EXPECT_EQ(m->dtableNameGet(), "sessions");
    KyVariant choice = KyVariant::collection(
        {KyVariant(KyStringArray{"/rec/a", "/rec/b"}), KyVariant(KyStringArray{"n1", "n2"})});
    m->dmRequestPost(ToDmNodeData::toDmNodeDataDownloadListSet, choice);
    drain();
    EXPECT_EQ(m->downloadPathsGet(), (KyStringArray{"/rec/a", "/rec/b"}));
    EXPECT_EQ(m->downloadNamesGet(), (KyStringArray{"n1", "n2"}));
    EXPECT_TRUE(m->canSave());

    // The request goes to the node "vun-1" under the key "dataFilesEnumerate" with null
    // parameters.
    m->filesEnumerate();
    const auto requests = sent(ToDevice::category, ToDevice::toDeviceCustomRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(ToDevice::targetOf(requests[0]), "vun-1");
    EXPECT_EQ(ToDevice::requestKeyOf(requests[0]).asString(), "dataFilesEnumerate");
    EXPECT_TRUE(ToDevice::requestParamsOf(requests[0]).isNull());
    EXPECT_TRUE(m->isBusy());
    EXPECT_FALSE(m->canSave());
    // Clears the request so that the answer's events are counted on their own.
    drain();

    const KyVariant tree = edgeTree();
    answer(TrovikFamilies::kReqDataFilesEnumerate, true, tree);
    const auto lists = sent(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataFileList);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].count(), 2u);
    EXPECT_EQ(lists[0].item(0).asString(), "vun-1");
    // The whole tree is forwarded, the empty year 2023 included: the module does not filter the
    // tree; the view leaves that year out.
    EXPECT_TRUE(lists[0].item(1) == tree);
    EXPECT_FALSE(m->isBusy());
    EXPECT_TRUE(m->downloadPathsGet().empty());
    EXPECT_TRUE(m->downloadNamesGet().empty());
    EXPECT_FALSE(m->canSave());
}

TEST_F(VunListingTest, AFailedListingEndsTheListingAndShowsTheDevicesText) {
    m->filesEnumerate();
    // The device's text is quoted in the error message shown by the dialog.
    answer(TrovikFamilies::kReqDataFilesEnumerate, false, "no card");
    EXPECT_FALSE(m->isBusy());
    EXPECT_TRUE(sent(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataFileList).empty());
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].message, "Error listing files: 'no card'");
}

TEST_F(VunListingTest, LeavingTheOnlineStateEndsAListingAndOfflineNothingIsAsked) {
    // Each round first goes back online, so the listing starts from a state in which it is
    // allowed.
    for (unsigned long state : {TDmNodeData::stateStalled, TDmNodeData::stateOffline}) {
        stateSet(TDmNodeData::stateOnline);
        m->filesEnumerate();
        ASSERT_TRUE(m->isBusy());
        stateSet(state);
        EXPECT_FALSE(m->isBusy()) << state;
        drain();
        m->filesEnumerate();  // the request would go nowhere
        EXPECT_FALSE(m->isBusy()) << state;
        EXPECT_TRUE(sent(ToDevice::category, ToDevice::toDeviceCustomRequest).empty()) << state;
    }
}

TEST_F(VunListingTest, TheModuleTakesOnlyRequestFiveAndViewsTheLastImportsSession) {
    KyVariant q;
    m->dmRequestPost(ToDmNodeData::toDmNodeDataOnlineStateQuery, q);
    // An online-state query gets no answer from this module.
    EXPECT_TRUE(sent(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataOnlineState).empty());
    // A path without its name is no choice.
    KyVariant uneven = KyVariant::collection(
        {KyVariant(KyStringArray{"/rec/a", "/rec/b"}), KyVariant(KyStringArray{"n1"})});
    m->dmRequestPost(ToDmNodeData::toDmNodeDataDownloadListSet, uneven);
    drain();
    // With two paths and one name, only the first path, which has a name, is kept.
    EXPECT_EQ(m->downloadPathsGet(), KyStringArray{"/rec/a"});

    m->dataView();
    const auto views =
        sent(PersistentDataBrowser::category, PersistentDataBrowser::persistentDataBrowserDataView);
    ASSERT_EQ(views.size(), 1u);
    // The data view request carries the payload built from -1 and two empty texts.
    EXPECT_TRUE(views[0] == PersistentDataBrowser::dataViewPayload(-1, "", ""));
}

TEST_F(VunListingTest, TheTreeShowsFourLevelsAndLeavesOutAnEmptyYear) {
    tileMake();
    EXPECT_EQ(fs()->tvFs_->topLevelItemCount(), 0);
    EXPECT_TRUE(choices().empty()) << "a fresh tile asks nothing";
    listed(edgeTree());
    QTreeWidget* tv = fs()->tvFs_;
    // 2023 has no months, so only 2024 and 2025 remain at the top.
    ASSERT_EQ(tv->topLevelItemCount(), 2);
    EXPECT_EQ(top(0)->text(0), "2024");
    EXPECT_EQ(top(0)->child(0)->text(0), "2024-05");
    EXPECT_EQ(top(0)->child(0)->child(0)->text(0), "2024-05-17");
    // A file's text is its name followed by its size in bytes, e.g. 1296345 gives "size:
    // 1296345b".
    EXPECT_EQ(fileAt(top(0), 0)->text(0), "2024-05-17 08:00:00, size: 1296345b");
    EXPECT_EQ(fileAt(top(0), 1)->text(0), "2024-05-17 09:30:00, size: 64b");
    EXPECT_EQ(fileAt(top(0), 0)->childCount(), 0);
    // The path and the name sit in item roles, so the choice is built from these and not from the
    // displayed text.
    EXPECT_EQ(fileAt(top(0), 1)->data(0, View::rolePath).toString(), "/rec/b");
    EXPECT_EQ(fileAt(top(0), 1)->data(0, View::roleName).toString(), "2024-05-17 09:30:00");
    EXPECT_EQ(top(1)->text(0), "2025");
    ASSERT_EQ(top(1)->childCount(), 2);
    // 2025-01 has no days but is still shown, so only a year with no children at all is left out.
    EXPECT_EQ(top(1)->child(0)->childCount(), 0);
    EXPECT_EQ(top(1)->child(1)->child(0)->text(0), "2025-02-03");
    EXPECT_TRUE(boxShown(top(0)));
    EXPECT_TRUE(boxShown(fileAt(top(0), 1)));

    // All rows are expanded before the screenshot, so the file rows are drawn; more than 500
    // pixels unlike the corner show that the tree was painted.
    fs()->tvFs_->expandAll();
    const QImage img = testutil::screenshotSave(tile.get(), "devices", "vun_tile_tree");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 500);
    // In the one-column tile a file's row is whole: its box, name and size, on a
    // second line where the first has no room for them (also once a scroll bar
    // takes its width).
    tile->resize(320, 180);
    testutil::screenshotSave(tile.get(), "devices", "vun_tile_tree_scrolled");
    EXPECT_TRUE(tv->verticalScrollBar()->isVisibleTo(tv));
    for (int i = 0; i < 2; ++i) {
        const QModelIndex file = tv->indexFromItem(fileAt(top(0), i));
        const QRect cell = tv->visualRect(file);
        const QString text = file.data().toString();
        // The reserved box width is the style's indicator width plus 8 pixels. The text, wrapped
        // to the remaining width, must fit both the width and the height of its cell, so a second
        // line belongs to the row and is not clipped.
        const int box = tv->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
        const QRect needed = tv->fontMetrics().boundingRect(QRect(0, 0, cell.width() - box, 1000),
                                                            Qt::TextWordWrap, text);
        EXPECT_LE(needed.width(), cell.width() - box) << text.toStdString();
        EXPECT_LE(needed.height(), cell.height()) << text.toStdString();
    }

    // An empty answer value keeps the tree; an empty listing empties it.
    tile->onDmResponse(FromDmNodeData::fromDmNodeDataFileList, {KyVariant("vun-1"), KyVariant()});
    EXPECT_EQ(tv->topLevelItemCount(), 2);
    tile->onDmResponse(FromDmNodeData::fromDmNodeDataFileList, {KyVariant("vun-1"), none()});
    EXPECT_EQ(tv->topLevelItemCount(), 0);
}

// The tree is expected to check the whole branch below a checked item, and every change in the
// checks sends exactly one request with the full choice.
TEST_F(VunListingTest, EachCheckGivesOneRequestFiveInTreeOrder) {
    tileMake();
    listed(edgeTree());
    // Discards the requests made by the listing, so each check's request is counted alone.
    choices();
    // The paths come in tree order, then the names in the same order.
    const std::string both = "/rec/a,/rec/b|2024-05-17 08:00:00,2024-05-17 09:30:00";

    click(top(0), true);  // the year checks everything below it
    EXPECT_EQ(choices(), std::vector<std::string>{both});
    EXPECT_EQ(fileAt(top(0), 1)->checkState(0), Qt::Checked);
    EXPECT_EQ(top(0)->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(m->downloadPathsGet(), (KyStringArray{"/rec/a", "/rec/b"}));
    EXPECT_TRUE(saveEnabled());

    click(fileAt(top(0), 0), false);
    EXPECT_EQ(choices(), std::vector<std::string>{"/rec/b|2024-05-17 09:30:00"});
    click(top(0), false);
    EXPECT_EQ(choices(), std::vector<std::string>{"|"});
    EXPECT_FALSE(saveEnabled());

    // The order of the clicks does not matter.
    click(fileAt(top(0), 1), true);
    click(fileAt(top(0), 0), true);
    // Checking b and then a gives a request with only b, then one with a before b: tree order, not
    // click order.
    EXPECT_EQ(choices(), (std::vector<std::string>{"/rec/b|2024-05-17 09:30:00", both}));

    click(top(0), false);
    fs()->cbxSelectAll_->setChecked(true);
    // The first select-all request is discarded, so unchecking gives "|" and checking again gives
    // both files.
    choices();
    fs()->cbxSelectAll_->setChecked(false);
    fs()->cbxSelectAll_->setChecked(true);
    EXPECT_EQ(choices(), (std::vector<std::string>{"|", both}));
    // Select all also checks the empty day 2025-02-03.
    EXPECT_EQ(top(1)->child(1)->child(0)->checkState(0), Qt::Checked);

    // A new listing clears the choice; the last request carries empty lists.
    listed(edgeTree());
    // The new listing's own requests end with an empty choice.
    const auto after = choices();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), "|");
    EXPECT_EQ(fileAt(top(0), 0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(fs()->selectedPathsGet().empty());
}

TEST_F(VunListingTest, OfflineTheTreeIsReadOnlyAndBackOnlineTheChoiceIsSentAgain) {
    tileMake();
    listed(edgeTree());
    click(fileAt(top(0), 1), true);
    choices();
    EXPECT_TRUE(saveEnabled());

    stateSet(TDmNodeData::stateOffline);
    // Offline, the tree keeps its items but hides every box, disables select-all, Save and
    // Refresh, and reports no selected paths.
    EXPECT_TRUE(fs()->isReadOnly());
    EXPECT_FALSE(boxShown(top(0)));
    EXPECT_FALSE(boxShown(fileAt(top(0), 1)));
    EXPECT_FALSE(fs()->cbxSelectAll_->isEnabled());
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(refreshEnabled());
    EXPECT_TRUE(fs()->selectedPathsGet().empty());
    EXPECT_FALSE(tile->fsView_->isHidden()) << "the tree stays in view";
    EXPECT_TRUE(tile->txtNoDataPrompt_->isHidden());
    testutil::screenshotSave(tile.get(), "devices", "vun_tile_offline");
    // A change while offline (a new listing) sends empty lists.
    fs()->selectionChangeNotify();
    EXPECT_EQ(choices(), std::vector<std::string>{"|"});

    // Stalled counts as reachable here: leaving offline for either state brings back the boxes and
    // the kept check, and the same choice is sent again.
    for (unsigned long state : {TDmNodeData::stateStalled, TDmNodeData::stateOnline}) {
        stateSet(TDmNodeData::stateOffline);
        choices();
        stateSet(state);
        EXPECT_TRUE(boxShown(fileAt(top(0), 0))) << state;
        EXPECT_EQ(fileAt(top(0), 1)->checkState(0), Qt::Checked) << state;
        EXPECT_TRUE(fs()->cbxSelectAll_->isEnabled()) << state;
        EXPECT_EQ(choices(), std::vector<std::string>{"/rec/b|2024-05-17 09:30:00"}) << state;
    }
    EXPECT_TRUE(saveEnabled());
}

TEST_F(VunListingTest, RefreshIsDisabledFromItsUseUntilTheAnswer) {
    tileMake();
    EXPECT_TRUE(refreshEnabled());
    // Triggering Refresh sends one enumerate request and disables Refresh until the answer
    // arrives.
    tile->actDataFsRefresh_->trigger();
    EXPECT_EQ(sent(ToDevice::category, ToDevice::toDeviceCustomRequest).size(), 1u);
    EXPECT_FALSE(refreshEnabled());
    answer(TrovikFamilies::kReqDataFilesEnumerate, true, edgeTree());
    EXPECT_TRUE(refreshEnabled());
    EXPECT_EQ(fs()->tvFs_->topLevelItemCount(), 2);
    // Save and Refresh come after the base's first two actions.
    std::vector<std::string> names;
    for (KyAction* a : tile->acts_->actionsGet()) names.push_back(a->nameGet().toStdString());
    // The index is clamped so that both reads stay inside the list: if actionsPos were 7 with 5
    // actions, names[3] and names[4] would be checked.
    const size_t at = std::min<size_t>(TFmeNodeDataViewVun::actionsPos, names.size() - 2);
    EXPECT_EQ(names[at], "actDataSave_");
    EXPECT_EQ(names[at + 1], "actDataFsRefresh_");
    EXPECT_EQ(tile->actDataFsRefresh_->text(), "Refresh files");
    EXPECT_EQ(tile->actDataSave_->hintGet(), "Download and save selected files");
}

TEST_F(VunListingTest, FiveThousandRecordingsGiveFiveThousandFilesAndOneRequestForAll) {
    tileMake();
    listed(bigTree(5000));
    int files = 0;
    // Only items that View::isFile accepts are counted, so years, months and days are left out of
    // the count.
    for (QTreeWidgetItemIterator it(fs()->tvFs_); *it; ++it) files += View::isFile(*it);
    EXPECT_EQ(files, 5000);
    choices();
    // Select all over 5000 files is expected to give a single request holding all of them, not one
    // request per file.
    fs()->cbxSelectAll_->setChecked(true);
    const auto all = sent(ToDmNodeData::category, ToDmNodeData::toDmNodeDataDownloadListSet);
    ASSERT_EQ(all.size(), 1u);
    const KyStringArray paths = all[0].item(1).asStringArray();
    ASSERT_EQ(paths.size(), 5000u);
    EXPECT_EQ(all[0].item(2).asStringArray().size(), 5000u);
    EXPECT_EQ(paths.front(), "/rec/00000.vrd");
    EXPECT_EQ(paths.back(), "/rec/04999.vrd");
    EXPECT_EQ(m->downloadPathsGet().size(), 5000u);
}

TEST_F(VunListingTest, TheTileAndItsTreeSpeakThePluginsLanguage) {
    KyI18nManager* i18n = core->i18nMgrGet();
    // The locale is set before the tile is made, and i18nInit is then called on it.
    i18n->currentLocaleSet("ru_RU");
    tileMake();
    tile->i18nInit();  // as the view factory does
    listed(edgeTree());
    EXPECT_EQ(fs()->cbxSelectAll_->text(), QStringLiteral("Выбрать все"));
    EXPECT_EQ(tile->actDataFsRefresh_->text(), QStringLiteral("Обновить файлы"));
    EXPECT_EQ(fileAt(top(0), 1)->text(0), QStringLiteral("2024-05-17 09:30:00, размер: 64 Б"));
    // Back to the language the texts are written in, on the tile and the tree that show.
    i18n->currentLocaleSet("");
    EXPECT_EQ(fs()->cbxSelectAll_->text(), "Select all");
    EXPECT_EQ(tile->actDataFsRefresh_->text(), "Refresh files");
    EXPECT_EQ(fileAt(top(0), 1)->text(0), "2024-05-17 09:30:00, size: 64b");
    // The stored name stays the device's raw name whatever the language, so the choice sent never
    // depends on the translation.
    EXPECT_EQ(fileAt(top(0), 1)->data(0, View::roleName).toString(), "2024-05-17 09:30:00");
}
