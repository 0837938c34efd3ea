#include "kycore_gui/KyBusyMessage.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"

namespace {
bool isInput(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}
}  // namespace

KyBusyMessage::KyBusyMessage(QWidget* owner) : QObject(owner), owner_(owner) {}

KyBusyMessage::~KyBusyMessage() {
    hide();
}

void KyBusyMessage::showWaitable(const KyString& text, int, int) {
    if (!owner_) return;
    if (!overlay_) {
        QWidget* win = owner_->window();
        overlay_ = new QWidget(win);
        overlay_->setObjectName("busyMessage");
        overlay_->setAutoFillBackground(true);
        QPalette pal = overlay_->palette();
        // Opaque: a translucent cover is blended by Qt on its own pool threads.
        pal.setColor(QPalette::Window, QColor(245, 245, 245));
        overlay_->setPalette(pal);
        auto* lay = new QVBoxLayout(overlay_);
        lay->addStretch();
        lblText_ = new QLabel(overlay_);
        lblText_->setObjectName("lblText_");
        lblText_->setAlignment(Qt::AlignCenter);
        QFont f = lblText_->font();
        f.setBold(true);
        lblText_->setFont(f);
        lay->addWidget(lblText_);
        auto* spinner = new QProgressBar(overlay_);
        spinner->setObjectName("aniIndicator_");
        spinner->setRange(0, 0);  // runs without a position
        spinner->setTextVisible(false);
        spinner->setMaximumWidth(160);
        lay->addWidget(spinner, 0, Qt::AlignHCenter);
        lay->addStretch();
        win->installEventFilter(this);
    }
    lblText_->setText(text);
    overlayFit();
    overlay_->show();
    overlay_->raise();
    overlay_->setFocus();
    if (!shown_) {
        qApp->installEventFilter(this);
        timerId_ = startTimer(kProbeIntervalMs);
        shown_ = true;
    }
}

void KyBusyMessage::hide() {
    if (!shown_) return;
    shown_ = false;
    killTimer(timerId_);
    timerId_ = 0;
    qApp->removeEventFilter(this);
    if (overlay_) {
        if (QWidget* win = overlay_->parentWidget()) win->removeEventFilter(this);
        // Later: hide may run inside an event the overlay is part of.
        overlay_->hide();
        overlay_->deleteLater();
    }
    overlay_ = nullptr;
    lblText_ = nullptr;
}

void KyBusyMessage::overlayFit() {
    if (overlay_ && overlay_->parentWidget())
        overlay_->setGeometry(overlay_->parentWidget()->rect());
}

void KyBusyMessage::timerEvent(QTimerEvent* e) {
    if (e->timerId() != timerId_ || !probe_) return;
    // The probe may hide the message or destroy the window and with it this:
    // it runs from a copy and nothing of this is touched after it.
    const std::function<void()> probe = probe_;
    try {
        probe();
    } catch (...) {
        KyLog::error(KyException::currentMessageGet());
    }
}

bool KyBusyMessage::eventFilter(QObject* watched, QEvent* e) {
    if (overlay_ && watched == overlay_->parentWidget() && e->type() == QEvent::Resize)
        overlayFit();
    if (!shown_ || !isInput(e->type()) || !watched->isWidgetType() || !overlay_) return false;
    auto* w = static_cast<QWidget*>(watched);
    // Input for the covered window goes nowhere, the overlay's own included.
    return w->window() == overlay_->window();
}
