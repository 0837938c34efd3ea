#pragma once
// The sessions browser frame standing alone in a window of its own over the
// four-session database, with the GUI core's images and a dialog responder.
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "coregui/browser/TFmePersistentSessionsView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyImageList.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/sessions/SessionsFixture.h"
#include "widgets/KyTreeView.h"

namespace sessionstest {

using View = TFmePersistentSessionsView;

class SessionsViewTest : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        host = std::make_unique<QWidget>();
        host->resize(800, 560);
        (new QVBoxLayout(host.get()))->setContentsMargins(2, 2, 2, 2);
        view = std::make_unique<View>();
        view->parentSet(host.get());
        host->layout()->addWidget(view.get());
        host->show();
        view->refresh();
        drain();
        selections.entries.clear();
        eventsTake();
    }
    void TearDown() override {
        view.reset();
        host.reset();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        SessionsTest::TearDown();
        while (KyEventDispatcher::process()) {
        }
    }
    void drain() { ASSERT_TRUE(testutil::guiDrain(*core)); }

    QStandardItemModel* tree() { return view->treeModelGet(); }
    // The index of the session row of that id (row 0 when none).
    QModelIndex sessionIndex(int64_t id) {
        QStandardItem* node = view->sessionNodeFromSessionIdGet(id);
        return node ? node->index() : QModelIndex();
    }
    // "text|value" of each child row of parent (the top rows for an invalid parent).
    QStringList rowsOf(const QModelIndex& parent) {
        QStringList out;
        for (int r = 0; r < tree()->rowCount(parent); ++r)
            out << tree()->index(r, 0, parent).data().toString() + "|" +
                       tree()->index(r, 1, parent).data().toString();
        return out;
    }
    QModelIndex child(const QModelIndex& parent, int row) { return tree()->index(row, 0, parent); }
    // Selects the row as a click would.
    void select(const QModelIndex& index) {
        view->sessionsTree_->setCurrentIndex(index);
        drain();
    }
    bool enabled(KyAction* a) {
        view->acts_->update();
        return a->isEnabled();
    }
    // The picture of an icon, to compare icons by what they show.
    static QImage pictureOf(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
    QImage imageNamed(const char* name) {
        return pictureOf(gui->imgsSmall_->iconGet(gui->imgsSmall_->indexOf(name)));
    }
    QImage iconOf(const QModelIndex& index) {
        return pictureOf(index.data(Qt::DecorationRole).value<QIcon>());
    }
    // The "name=value:locked" tag rows of a session, by the sqlite3 client.
    QStringList clientTagsOf(int64_t id) {
        return client(QString("SELECT g.name || '=' || t.tag_value || ':' || t.locked FROM "
                              "tags2sessions AS t JOIN tags AS g ON g.id=t.tag_id WHERE "
                              "t.owner_id=%1 ORDER BY g.name")
                          .arg(id));
    }

    QTemporaryDir noModules;
    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<View> view;
};

}  // namespace sessionstest
