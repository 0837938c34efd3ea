/*
 * Builds the sessions window: the persistent sessions view fills a layout with thin margins, and
 * the menu bar is built from the submenus of the view's own menu. The caption is set again
 * whenever the language changes. showOrRaise brings a shown window forward or shows a hidden one,
 * and each show that is not spontaneous refreshes the view.
 */
#include "app/TFrmSessions.h"

#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "coregui/browser/TFmePersistentSessionsView.h"
#include "coregui/common/KyFrameI18n.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"

TFrmSessions::TFrmSessions(TComponent* owner) : TForm(owner) {
    setObjectName("FrmSessions");
    nameSet("FrmSessions");
    resize(770, 480);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    view_ = new TFmePersistentSessionsView(this, this);
    view_->nameSet("sessionsView");
    root->addWidget(view_);
    // The browser's own menus, shared: their items mirror its actions.
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("menuBar_");
    // Only entries that carry a submenu are taken, and the same menus are added, not copies.
    for (QAction* item : view_->mnu_->actions())
        if (item->menu()) menuBar_->addMenu(item->menu());
    root->setMenuBar(menuBar_);
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { captionUpdate(); });
    captionUpdate();
}

void TFrmSessions::showOrRaise() {
    if (isVisible()) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
        return;
    }
    show();
    activateWindow();
}

void TFrmSessions::showEvent(QShowEvent* e) {
    TForm::showEvent(e);
    // What changed while it was hidden shows now (not again when it comes back from an icon).
    if (e->spontaneous()) return;
    KyUtilities::guarded([this] { view_->refresh(); });
}

void TFrmSessions::captionUpdate() {
    captionSet(KyStringI18n::translate("Sessions"));
}
