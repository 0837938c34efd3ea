#pragma once
// The main window over a core on a private copy of the small readings database, with a GUI
// core without plug-ins, shown at a size the test gives, under the program's style sheets when
// the test asks for them (loaded as the program loads them, before the GUI core).
#include <QSize>
#include <QTemporaryDir>
#include <memory>

#include "app/TFrmMain.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore_gui/KyCoreGui.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/persistent/PersistentFixture.h"

namespace mainformtest {

class MainFormReadingsTest : public persistenttest::PersistentTest {
protected:
    MainFormReadingsTest(QSize formSize, bool programStyle)
        : formSize_(formSize), programStyle_(programStyle) {}

    void SetUp() override {
        PersistentTest::SetUp();
        if (HasFatalFailure()) return;
        model.reset();  // the window's data page has its own
        KyCoreGui::init([] { return DmCore ? DmCore->i18nMgrGet() : nullptr; });
        TDmCoreGui::modulesPathOverride(noModules.path());
        if (programStyle_) TDmCoreGui::platformStyleLoad("winTabletBlue");
        gui = std::make_unique<TDmCoreGui>();
        form = new TFrmMain(nullptr);
        form->resize(formSize_);
        form->show();
        drain();
        events.entries.clear();
    }
    void TearDown() override {
        delete form;
        drain();
        gui.reset();
        if (programStyle_) TDmCoreGui::platformStyleReset();
        TDmCoreGui::modulesPathOverride({});
        KyCoreGui::uninit();
        PersistentTest::TearDown();
    }
    void drain() { ASSERT_TRUE(testutil::guiDrain(*core)); }

    QTemporaryDir noModules;
    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
    TFrmMain* form = nullptr;

private:
    QSize formSize_;
    bool programStyle_;
};

}  // namespace mainformtest
