/*
 * Connects the GUI to the framework's hooks. Init stores the manager getter and installs the tree
 * translator, the database error presenter and the busy cursor hook. Uninit removes them in
 * reverse order and clears the getter.
 */
#include "kycore_gui/KyCoreGui.h"

#include <QApplication>
#include <QCursor>

#include "db/TFDGUIxErrorDialog.h"
#include "db/TFDGUIxWaitCursor.h"
#include "kycore/KyI18nManager.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "kycore_gui/KyUtilities.h"

namespace {

KyCoreGui::ManagerGetter g_manager;  // GUI thread only

KyI18nTreeTranslator& treeTranslator() {
    static KyI18nTreeTranslator t;
    return t;
}

// The database's errors: a window-modal error box captioned by the data layer.
void dbErrorPresent(const KyString& caption, const EFDDBEngineException& e) {
    KyUtilities::errorShow(e.messageGet(), caption);
}

void busyCursorSet(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace

void KyCoreGui::init(ManagerGetter manager) {
    g_manager = std::move(manager);
    KyI18nManager::treeTranslatorSet(&treeTranslator());
    TFDGUIxErrorDialog::presenterSet(dbErrorPresent);
    TFDGUIxWaitCursor::hookSet(busyCursorSet);
}

void KyCoreGui::uninit() {
    TFDGUIxWaitCursor::hookSet({});
    TFDGUIxErrorDialog::presenterSet({});
    // The translator is cleared only while it is still this one, so a translator installed
    // elsewhere since init stays.
    if (KyI18nManager::treeTranslatorGet() == &treeTranslator())
        KyI18nManager::treeTranslatorSet(nullptr);
    g_manager = nullptr;
}

KyI18nManager* KyCoreGui::i18nMgrGet() {
    // Null before init and after uninit, since no getter is stored then.
    return g_manager ? g_manager() : nullptr;
}
