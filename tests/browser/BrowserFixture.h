#pragma once
// The data browser page standing alone (as the main window will host it) on a
// private copy of the small readings database, with the GUI core's images, a
// dialog responder and the events the page's model posts.
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <optional>

#include "core/events/TrovikEvents.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/sessions/KyTagViewElement.h"
#include "coregui/sessions/TFmeTagsView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyI18nManager.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/persistent/PersistentFixture.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyExpander.h"
#include "widgets/KyGroupedGrid.h"

namespace browsertest {

using persistenttest::kApplMain;
using P = TrovikEvents::PersistentDataBrowser;

class BrowserTest : public persistenttest::PersistentTest {
protected:
    void SetUp() override {
        PersistentTest::SetUp();
        model.reset();
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        // The settings folder outlives the test: the pages of earlier tests saved there.
        QFile::remove(settingsFile());
        pageMake();
    }
    void TearDown() override {
        if (languageSaved_) {
            core->i18nMgrGet()->currentLocaleSet("");
            QLocale::setDefault(*languageSaved_);
        }
        page.reset();
        host.reset();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        PersistentTest::TearDown();
    }
    // As the main window will: the page fills a window of its own, margins 2.
    void pageMake() {
        if (!host) {
            host = std::make_unique<QWidget>();
            host->resize(1000, 640);
            (new QVBoxLayout(host.get()))->setContentsMargins(2, 2, 2, 2);
        }
        page = std::make_unique<TFmePersistentDataView>();
        page->parentSet(host.get());
        host->layout()->addWidget(page.get());
        host->show();
        page->settingsLoad();
        drain();
        eventsTake();
    }

    // Posts an event to the page and lets the pump and Qt deliver everything.
    void post(uint32_t id, const KyVariant& payload = {}) {
        KyEventDispatcher::eventPost(P::category, id, payload);
        drain();
    }
    void drain() { ASSERT_TRUE(testutil::guiDrain(*core)); }
    // The program's language from the browser's test translations ("" the default), taken in
    // by the page; the default comes back when the test ends.
    void languageSet(const char* code) {
        KyI18nManager* mgr = core->i18nMgrGet();
        if (!languageSaved_) {
            languageSaved_ = QLocale();
            mgr->translationSearchPathSet(QCoreApplication::applicationDirPath() +
                                          "/testdata/browser/locale/");
        }
        mgr->currentLocaleSet(code);
        drain();
    }
    void dataView(int64_t session, const KyString& appliance, const KyString& dtable) {
        post(P::persistentDataBrowserDataView, P::dataViewPayload(session, appliance, dtable));
    }

    KyGroupedGrid* grid() { return page->gridData_; }
    KyDataSetGroupModel* gm() { return page->gridData_->modelGet(); }
    // The record ids in grid order.
    QStringList gridIds() {
        QStringList ids;
        for (int g = 0; g < gm()->rowCount(); ++g) {
            const QModelIndex group = gm()->index(g, 0);
            for (int r = 0; r < gm()->rowCount(group); ++r)
                ids << QString::number(gm()->idGet(gm()->index(r, 0, group)));
        }
        return ids;
    }
    // "text (n)" per group.
    QStringList gridGroups() {
        QStringList out;
        for (int g = 0; g < gm()->rowCount(); ++g) out << gm()->data(gm()->index(g, 0)).toString();
        return out;
    }
    QStringList gridHeaders() {
        QStringList out;
        for (int c = 0; c < int(gm()->columnsGet().size()); ++c)
            out << gm()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    int columnOf(const char* field) {
        for (int c = 0; c < int(gm()->columnsGet().size()); ++c)
            if (gm()->columnsGet()[size_t(c)].fieldName == field) return c;
        return -1;
    }
    // Selects these record rows of the first group and the group row too; their ids.
    QStringList recordRowsSelect(std::initializer_list<int> rows) {
        const QModelIndex group = gm()->index(0, 0);
        QItemSelection sel;
        QStringList ids;
        for (int r : rows) {
            const QModelIndex i = gm()->index(r, 0, group);
            sel.select(i, i);
            ids << QString::number(gm()->idGet(i));
        }
        sel.select(group, group);
        grid()->selectionModel()->select(sel,
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return ids;
    }
    QString settingsFile() {
        return QDir(TDmCore::settingsFolderGet().qt()).filePath("persistentView.xml");
    }

    QTemporaryDir noModules;
    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TFmePersistentDataView> page;
    std::optional<QLocale> languageSaved_;  // the default locale, once languageSet changed it
};

}  // namespace browsertest
