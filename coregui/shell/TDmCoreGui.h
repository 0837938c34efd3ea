#pragma once
// The GUI core: what every window shares. The application style, three image
// lists looked up by name, the plug-in loader (plug-ins register with the
// factories when the module is made) and the workspace prompts. One instance,
// reached through DmCoreGui while it exists; the platform style is
// class-level, loaded before any form exists and kept after the module goes.
// GUI thread only.
#include <cstdint>

#include "coregui/shell/KyCoreGuiModulesManager.h"
#include "kycore/TDataModule.h"
#include "kycore_gui/TDlgBase.h"

class KyImageList;
class TDlgSessionEdit;

class TDmCoreGui : public TDataModule {
    Q_OBJECT
public:
    // Sets DmCoreGui, loads the plug-ins, then the application style.
    explicit TDmCoreGui(TComponent* owner = nullptr);
    // Frees the prompts (a pane made by plug-in code may sit in one), unloads
    // the plug-ins, clears DmCoreGui.
    ~TDmCoreGui() override;
    // The same two steps now; the image lists stay.
    void uninit();
    // Kept: the plug-ins stay loaded when the module goes, for objects of
    // theirs that are still alive and may run their code.
    void pluginsKeepSet(bool keep) { pluginsKeep_ = keep; }

    // The styles and modules folders beside the program (no trailing
    // separator), unless a test pointed them elsewhere.
    static KyString stylesPath();
    static KyString modulesPath();
    // Tests only: other folders (empty: the program's own).
    static void stylesPathOverride(const KyString& path);
    static void modulesPathOverride(const KyString& path);

    // The platform style <name>.fsf, else <name>.style, of the styles folder
    // becomes the application's style sheet; with neither, no style.
    static void platformStyleLoad(const KyString& name);
    // No platform style: the sheet is cleared, path and base name emptied.
    static void platformStyleReset();
    static KyString platformStylePath() { return loadedPlatformStylePath(); }
    static KyString platformStyleBaseName() { return loadedPlatformStyleBaseName(); }
    static KyString& loadedPlatformStylePath();
    static KyString& loadedPlatformStyleBaseName();

    // The application style files tried, in order, for the platform style in force.
    static KyStringArray appStyleCandidatesGet();
    // The first existing candidate, added to the platform sheet.
    void appStyleLoad();

    // Asks for a new session (name "New Session", time stamp now); OK creates
    // it. With a handler the caller decides instead; it is not called once
    // context (when given) is gone.
    void sessionCreate();
    void sessionCreate(QObject* context, TDlgBase::CloseHandler handler);
    void onSessionCreatePromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    // The session as the dialog holds it, dedicated when asked; its id.
    static int64_t sessionCreateFrom(TDlgSessionEdit* dlg, bool dedicated = false);

    // Asks for a new hyper module; OK creates it with the parameters and tags
    // given and hands it to the core.
    void hyperModuleAdd();
    void onHmAddPromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);

    // Asks whether to delete the session with all its data; deletes on OK.
    void sessionDelete(int64_t sessionId);
    void onSessionDeletePromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    // The branch dialog for a new branch, named as the core proposes; OK asks
    // the workspace for the branch.
    void branchAdd();
    void onBranchAddPromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);

    const KyCoreGuiModulesManager& modulesManagerGet() const { return modules_; }

    KyString stylesCustom_;  // the application style file in force; empty: none
    KyImageList* imgsSmall_ = nullptr;
    KyImageList* imgsMed_ = nullptr;
    KyImageList* imgsBig_ = nullptr;

private:
    // What the destructor undoes: prompts, plug-ins, default images, DmCoreGui.
    void release();
    void imagesLoad();
    void dialogsFree();

    KyCoreGuiModulesManager modules_;
    bool pluginsKeep_ = false;
};

extern TDmCoreGui* DmCoreGui;
