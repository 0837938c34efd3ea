#pragma once
// What the logger asks the user when it settles its session: the plug-in's
// views library shows the dialogs (TDlgSessionEdit, the question box) and
// hands their close to the logger's handlers, which read the answers back
// through this interface. The logger decides, the texts included; the
// interface only shows and reads dialogs.
#include "kycore/KyString.h"

class TDlgBase;
class TDmHyperModuleLogger;

class KyLoggerPromptIntf {
public:
    enum Answer { answerCancel, answerYes, answerNo };

    virtual ~KyLoggerPromptIntf() = default;
    // The session dialog for a new session of the logger under that name,
    // with the logger's tags and now; its close goes to onSessionEditDlgClose.
    virtual void sessionCreateShow(TDmHyperModuleLogger& logger, const KyString& name) = 0;
    // A Yes/No/Cancel question; its close goes to onSessionContinuePromptClose.
    virtual void sessionContinueShow(TDmHyperModuleLogger& logger, const KyString& caption,
                                     const KyString& text) = 0;
    // The closed session dialog's new dedicated session, or -1 when it was not confirmed.
    virtual int64_t sessionCreatedGet(TDlgBase* dlg, int modalResult) = 0;
    virtual Answer answerGet(int modalResult) = 0;
    // The program's own close shut the dialog: the user gave no answer.
    virtual bool isUnanswered(TDlgBase* dlg) = 0;
};
