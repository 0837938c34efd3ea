/*
 * One application-wide event filter gates and styles every tool tip. While disabled, tool-tip
 * requests are swallowed. Each tool-tip label gets the colour style sheet and opacity as it shows.
 */
#include "kycore_gui/KyHintManager.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace {
QString rgba(uint32_t argb) {
    const QColor c = QColor::fromRgba(argb);
    // For example, 0xFFFFFFE1 gives "rgba(255, 255, 225, 255)", with alpha kept on the 0 to 255
    // scale.
    return QString("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
}  // namespace

KyHintManager::KyHintManager(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

KyHintManager::~KyHintManager() {
    qApp->removeEventFilter(this);
}

void KyHintManager::enabledSet(bool on) {
    enabled_ = on;
    if (!on) QToolTip::hideText();
}

QString KyHintManager::styleSheetGet() const {
    QString sheet = "background-color: " + rgba(fillColor_) + ";";
    sheet += borderColor_ ? " border: 1px solid " + rgba(borderColor_) + ";" : " border: none;";
    return sheet;
}

bool KyHintManager::eventFilter(QObject* watched, QEvent* e) {
    // Returning true consumes the tool-tip request, so no text appears while disabled.
    if (e->type() == QEvent::ToolTip) return !enabled_;
    // The tool tip's own label: styled as it is shown.
    if (e->type() == QEvent::Show && watched->inherits("QTipLabel")) {
        auto* tip = static_cast<QWidget*>(watched);
        tip->setStyleSheet(styleSheetGet());
        tip->setWindowOpacity(opacity_);
    }
    return false;
}
