#pragma once
// The logger's dialogs: the session dialog for a new session and the
// question whether to continue the found one, owned by the logger and
// closing into its handlers. One for the process; the plug-in installs it.
// GUI thread only.
#include "plugins/logging_plg/logic/KyLoggerPromptIntf.h"

class KyLoggerPrompts : public KyLoggerPromptIntf {
public:
    static KyLoggerPrompts& instanceGet();

    void sessionCreateShow(TDmHyperModuleLogger& logger, const KyString& name) override;
    void sessionContinueShow(TDmHyperModuleLogger& logger, const KyString& caption,
                             const KyString& text) override;
    int64_t sessionCreatedGet(TDlgBase* dlg, int modalResult) override;
    Answer answerGet(int modalResult) override;
    bool isUnanswered(TDlgBase* dlg) override;
};
