#pragma once
// What the start-up and shut-down stages ask of the program: the real host is
// TDmMain; tests put a fake in its place. GUI thread only.
#include "kycore/KyString.h"

class KyAppStagesHostIntf {
public:
    virtual ~KyAppStagesHostIntf() = default;

    // ---- start-up ----
    virtual void platformStyleLoad() = 0;
    virtual void splashShow() = 0;
    // The text under the splash's picture; nothing while there is no splash.
    virtual void progressTextSet(const KyString& text) = 0;
    virtual void dbInit() = 0;
    virtual void guiCoreCreate() = 0;
    virtual void mainFormCreate() = 0;
    virtual void workspaceLoad() = 0;
    // The splash's close timer on, the main form shown.
    virtual void ready() = 0;

    // ---- a request to end from outside ----
    // Closes every open prompt as Cancel.
    virtual void promptsCancel() = 0;
    // Closes the main form as File > Exit does: the orderly shut-down follows.
    virtual void mainFormClose() = 0;
    // Writes what the close writes (the workspace file, the core's and the
    // main form's settings files), the program going on; a failure is logged.
    virtual void settingsCommit() = 0;

    // ---- shut-down ----
    virtual bool hasMainForm() const = 0;
    virtual void viewsSave() = 0;
    // workspaceSave: the workspace file is written (it was read at start-up).
    virtual void coreUninit(bool workspaceSave) = 0;
    // The modules still alive, one text each; empty when none is left.
    virtual KyStringArray modulesAliveGet() const = 0;
    virtual int viewsAliveCount() const = 0;
    // Each destroys its object when it exists.
    virtual void mainFormDestroy() = 0;
    virtual void splashDestroy() = 0;
    // keepPlugins: the plug-ins stay loaded (objects of theirs may still live).
    virtual void guiCoreDestroy(bool keepPlugins) = 0;
    // Ends the message loop with the status.
    virtual void terminate(int status) = 0;
};
