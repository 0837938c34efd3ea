/*
 * Shows the logger's two dialogs, owned by the logger and closing into its handlers: the session
 * editor for a new session, and a Yes/No/Cancel question about continuing the found one. The
 * handlers call back here to turn a modal result into a new session id or an answer, and to tell a
 * dialog the program shut apart from one the user answered.
 */
#include "plugins/logging_plg/views/KyLoggerPrompts.h"

#include "coregui/common/KyModuleGui.h"
#include "coregui/sessions/TDlgSessionEdit.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyDateTime.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "plugins/logging_plg/logic/TDmHyperModuleLogger.h"

KyLoggerPrompts& KyLoggerPrompts::instanceGet() {
    // A function-local static, built on the first call, so the process has only one.
    static KyLoggerPrompts prompts;
    return prompts;
}

void KyLoggerPrompts::sessionCreateShow(TDmHyperModuleLogger& logger, const KyString& name) {
    TDlgSessionEdit* dlg = TDlgSessionEdit::add(&logger);
    dlg->nameSet(name);
    dlg->descrSet({});
    dlg->tagsSet(logger.tagsGet());
    dlg->tsSet(KyDateTime::now().toTDateTime());
    TDlgBase::showModal(dlg, &logger, &TDmHyperModuleLogger::onSessionEditDlgClose);
}

void KyLoggerPrompts::sessionContinueShow(TDmHyperModuleLogger& logger, const KyString& caption,
                                          const KyString& text) {
    TDlgUserPrompt* dlg = KyModuleGui::questionPrepare(&logger, caption, text);
    dlg->buttonsSet(TDlgUserPrompt::btnsYesNoCancel);
    TDlgBase::showModal(dlg, &logger, &TDmHyperModuleLogger::onSessionContinuePromptClose);
}

int64_t KyLoggerPrompts::sessionCreatedGet(TDlgBase* dlg, int modalResult) {
    // Any result that isn't positive yields -1, the id the logger holds when it has no session.
    if (!TDlgBase::isPositive(modalResult)) return -1;
    return TDmCoreGui::sessionCreateFrom(static_cast<TDlgSessionEdit*>(dlg), true);
}

KyLoggerPromptIntf::Answer KyLoggerPrompts::answerGet(int modalResult) {
    if (modalResult == TDlgBase::mrYes) return answerYes;
    if (modalResult == TDlgBase::mrNo) return answerNo;
    // Any result other than Yes or No counts as cancel.
    return answerCancel;
}

bool KyLoggerPrompts::isUnanswered(TDlgBase* dlg) {
    return dlg && dlg->isClosedByProgram();
}
