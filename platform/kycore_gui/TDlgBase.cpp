#include "kycore_gui/TDlgBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "kycore/KyException.h"
#include "kycore/KyI18nManagerScope.h"
#include "kycore/KyLog.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyCoreGui.h"
#include "kycore_gui/KyUtilities.h"

namespace {
TDlgBase::Responder g_responder;  // GUI thread only
QPointer<QWidget> g_mainForm;     // GUI thread only

void responderAnswer(TDlgBase* dlg) {
    if (!dlg->isVisible() || !g_responder) return;
    const TDlgBase::Responder responder = g_responder;
    // The responder may let events run, and with them the dialog's owner may go.
    const QPointer<TDlgBase> alive = dlg;
    int result = TDlgBase::mrCancel;
    try {
        result = responder(*dlg);
    } catch (...) {
        KyLog::error("The dialog responder failed: %s", KyException::currentMessageGet());
    }
    if (alive) dlg->done(result);
}
}  // namespace

TDlgBase::TDlgBase(TComponent* owner) : QDialog(KyControl::parkingGet()), TComponent(owner) {
    auto* root = new QVBoxLayout(this);
    layContents_ = new QWidget(this);
    layContents_->setObjectName("layContents_");
    (new QVBoxLayout(layContents_))->setContentsMargins(0, 0, 0, 0);
    root->addWidget(layContents_, 1);

    layBtns_ = new QWidget(this);
    layBtns_->setObjectName("layBtns_");
    auto* btns = new QHBoxLayout(layBtns_);
    btns->setContentsMargins(0, 0, 0, 0);
    btns->addStretch(1);
    btnOk_ = new QPushButton("OK", layBtns_);
    btnOk_->setObjectName("btnOk_");
    btnOk_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", layBtns_);
    btnCancel_->setObjectName("btnCancel_");
    btns->addWidget(btnOk_);
    btns->addWidget(btnCancel_);
    root->addWidget(layBtns_);

    connect(btnOk_, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(this, &QDialog::finished, this, &TDlgBase::onFinished);
    i18nScope_ = new KyI18nManagerScope(this);
}

TDlgBase::~TDlgBase() {
    // Freed while open (its owner went first): nobody is told.
    handler_ = nullptr;
    disconnect(this, &QDialog::finished, this, &TDlgBase::onFinished);
}

void TDlgBase::showModal(TDlgBase* dlg, QObject* context, CloseHandler handler) {
    if (!dlg) return;
    if (dlg->isVisible()) {
        KyLog::warning("The dialog '%s' is open already", dlg->captionGet());
        return;
    }
    if (!dlg->i18nBound_) dlg->i18nInit();
    dlg->handler_ = std::move(handler);
    dlg->closedByProgram_ = false;
    dlg->context_ = context;
    dlg->hasContext_ = context != nullptr;
    // A reused dialog starts with the focus where a new one has it: a Cancel
    // its last use left focused would take every Return from then on.
    if (QWidget* last = dlg->focusWidget()) last->clearFocus();
    QWidget* over = QApplication::activeWindow();
    // A window that never takes the focus (a splash) owns no prompts: it
    // may go while the prompt is open, and it should never have been active.
    if (over && over->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) over = nullptr;
    // With no window active (at start-up), the prompt still stands in front of
    // the main form and holds it; before there is one, it holds every window.
    if (!over) over = g_mainForm;
    if (over == dlg) over = nullptr;
    if (over) {
        KyControl::parentSet(dlg, over);
        dlg->open();
    } else {
        dlg->setWindowModality(Qt::ApplicationModal);
        dlg->show();
    }
    if (g_responder) QTimer::singleShot(0, dlg, [dlg] { responderAnswer(dlg); });
}

void TDlgBase::mainFormSet(QWidget* form) {
    g_mainForm = form;
}

void TDlgBase::responderSet(Responder responder) {
    g_responder = std::move(responder);
}

QVBoxLayout* TDlgBase::contentsLayoutGet() const {
    return static_cast<QVBoxLayout*>(layContents_->layout());
}

void TDlgBase::captionSet(const KyString& caption) {
    setWindowTitle(caption.qt());
}

KyString TDlgBase::captionGet() const {
    return windowTitle();
}

void TDlgBase::clientSizeDesignSet(int width, int height) {
    resize(width, height);
}

void TDlgBase::clientSizeMinSet(int width, int height) {
    setMinimumSize(width, height);
}

void TDlgBase::heightFit() {
    if (layout()) layout()->activate();
    resize(width(), std::max(minimumHeight(), sizeHint().height()));
}

void TDlgBase::i18nInit() {
    i18nBound_ = true;
    i18nScope_->managerSet(KyCoreGui::i18nMgrGet(), true);
}

void TDlgBase::done(int result) {
    // Closing a dialog that is not open (a second click) tells nobody again.
    if (!isVisible()) return;
    QDialog::done(result);
}

void TDlgBase::programCancel() {
    if (!isVisible()) return;
    closedByProgram_ = true;
    done(mrCancel);
}

void TDlgBase::onFinished(int result) {
    const CloseHandler handler = std::move(handler_);
    handler_ = nullptr;
    const QPointer<QObject> context = context_;
    const bool hadContext = hasContext_;
    context_ = nullptr;
    hasContext_ = false;
    // Back where it waits for the next showing: the window it was shown over may go.
    KyControl::parentSet(this, nullptr);
    const QPointer<TDlgBase> self(this);
    const KyVariant payload = payload_;
    if (handler && (!hadContext || context)) {
        try {
            handler(this, result, payload);
        } catch (...) {
            const KyString msg = KyException::currentMessageGet();
            KyLog::error("Closing the dialog '%s': %s", self ? captionGet() : KyString(), msg);
            KyUtilities::errorShow(msg);
        }
    }
    if (self && releaseOnClose_) {
        // A dialog still open over this one must not go with it.
        for (TDlgBase* d : findChildren<TDlgBase*>(QString(), Qt::FindDirectChildrenOnly))
            KyControl::parentSet(d, nullptr);
        deleteLater();
    }
}
