#pragma once
// The program's data module: it creates the core, loads its settings and
// walks the start-up and shut-down stages (KyAppStages) as their events
// arrive, doing each stage's work on the real objects: the core, the GUI core,
// the splash and the main form. One instance, reached through DmMain while it
// exists. GUI thread only.
#include <memory>

#include "app/KyAppStages.h"
#include "app/KyAppStagesHostIntf.h"
#include "kycore/TDataModule.h"

class TDmMain : public TDataModule, private KyAppStagesHostIntf {
    Q_OBJECT
public:
    static constexpr const char* platformStyleName = "winTabletBlue";

    // Creates the core (DmCore) and loads its settings, then posts "appInit"
    // 0. Throws when the core cannot be made; DmMain stays null then.
    explicit TDmMain(TComponent* owner);
    // Finishes the shut-down first when the loop ended before it did.
    ~TDmMain() override;

    // 0 while no stage failed, else 1; the first failure's text.
    int statusGet() const { return stages_.statusGet(); }
    const KyString& errorGet() const { return stages_.errorGet(); }
    const KyString& messageGet() const { return stages_.messageGet(); }
    KyAppStages& stagesGet() { return stages_; }
    // A request from outside to end the program (KyAppStages::quitRequest).
    void quitRequest() { stages_.quitRequest(); }
    // The desktop session saves (KyAppStages::sessionSave).
    void sessionSave() { stages_.sessionSave(); }

private:
    class EventSubscriber;

    void platformStyleLoad() override;
    void splashShow() override;
    void progressTextSet(const KyString& text) override;
    void dbInit() override;
    void guiCoreCreate() override;
    void mainFormCreate() override;
    void workspaceLoad() override;
    void ready() override;
    void promptsCancel() override;
    void mainFormClose() override;
    void settingsCommit() override;
    bool hasMainForm() const override;
    void viewsSave() override;
    void coreUninit(bool workspaceSave) override;
    KyStringArray modulesAliveGet() const override;
    int viewsAliveCount() const override;
    void mainFormDestroy() override;
    void splashDestroy() override;
    void guiCoreDestroy(bool keepPlugins) override;
    void terminate(int status) override;

    KyAppStages stages_;
    std::unique_ptr<EventSubscriber> subscriber_;
};

// The program's data module while it exists.
extern TDmMain* DmMain;
