/*
 * Builds the battery meter as a grey circle holding an arc, which holds a centred percentage
 * label, and redraws these from the level colour, sweep, text and online state kept in members.
 * levelSet derives the colour, sweep and text from a level, and onlineSet switches between that
 * look and the offline one. Both end in indicatorUpdate, which writes the stored values to the
 * widgets. The label is sized by hand to the arc through the event filter and hides when it gets
 * too small.
 */
#include "coregui/views/TFmePowerMeter.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "kycore_gui/KyArc.h"
#include "kycore_gui/KyClosurePropertyLink.h"
#include "kycore_gui/KyControl.h"

namespace {

// Children placed with margins all round.
QVBoxLayout* marginsLayout(QWidget* parent, int margins) {
    auto* l = new QVBoxLayout(parent);
    l->setContentsMargins(margins, margins, margins, margins);
    return l;
}

void labelColorSet(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

}  // namespace

TFmePowerMeter::TFmePowerMeter(TComponent* owner) : TFmeDataSourceView(owner) {
    resize(50, 50);
    KyControl::hitTestSet(this, false);
    KyControl::styleLookupSet(rArea_, "power_meter");

    bounds_ = new KyCircle(rArea_);
    bounds_->setObjectName("bounds_");
    KyControl::styleNameSet(bounds_, "bounds");
    bounds_->strokeColorSet(Qt::darkGray);
    bounds_->strokeThicknessSet(2);
    KyControl::hitTestSet(bounds_, false);
    // The circle fills rArea_ inside a 2-pixel margin, and the arc fills the circle inside 4
    // pixels, so the ring sits just within the outline.
    marginsLayout(rArea_, 2)->addWidget(bounds_);

    meter_ = new KyArc(bounds_);
    meter_->setObjectName("meter_");
    KyControl::styleNameSet(meter_, "lvl");
    meter_->strokeThicknessSet(4);
    meter_->startAngleSet(-90);
    meter_->endAngleSet(0);  // nothing drawn before the first level
    KyControl::hitTestSet(meter_, false);
    marginsLayout(bounds_, 4)->addWidget(meter_);

    // Placed by hand: a layout would stop sizing it once it is hidden.
    lvl_ = new QLabel(meter_);
    lvl_->setObjectName("lvl_");
    KyControl::styleNameSet(lvl_, "lvl_text");
    lvl_->setAlignment(Qt::AlignCenter);
    lvl_->setWordWrap(false);
    QFont f = lvl_->font();
    f.setPixelSize(10);  // the size the 50-pixel meter is drawn for
    f.setBold(true);
    lvl_->setFont(f);
    // Lets eventFilter see the arc's resizes, since lvl_ has no layout to follow them.
    meter_->installEventFilter(this);

    KyControl::tagStringSet(this, "KyPowerStatus");
    // Draws the offline look at once, because online_ starts false.
    indicatorUpdate();
    // Each change of the source's "level" property goes through levelSet.
    linkAdd(new KyClosurePropertyLink(this, "level",
                                      [this](const KyVariant& level) { levelSet(level); }));
}

bool TFmePowerMeter::eventFilter(QObject* watched, QEvent* e) {
    if (watched == meter_ && e->type() == QEvent::Resize) {
        lvl_->setGeometry(meter_->rect());
        lvl_Resize(lvl_);
    }
    return TFmeDataSourceView::eventFilter(watched, e);
}

void TFmePowerMeter::levelSet(const KyVariant& level) {
    double l = level.asDouble();
    // Colour bands: below 10 is critical, below 30 is low, anything else is full, so 25 gives the
    // low colour. The band is taken before the clamp below, so a level of 1 keeps the critical
    // colour.
    levelColor_ = l < 10 ? criticalColor_ : l < 30 ? lowColor_ : fullColor_;
    // Too short an arc would not show at all.
    if (l < 2) l = 5;
    // Percent to degrees: a level of 50 gives a sweep of 180, which indicatorUpdate passes to the
    // arc as end angle -180.
    sweep_ = float(l * 360 * 0.01);
    levelText_ = KyString::format("%0.0f %%", l);
    indicatorUpdate();
}

void TFmePowerMeter::indicatorUpdate() {
    // Offline takes precedence over the stored level, colour and text. They are kept and show
    // again when onlineSet(true) calls back here.
    if (online_) {
        meter_->strokeColorSet(levelColor_);
        meter_->endAngleSet(-sweep_);
        lvl_->setText(levelText_.qt());
        labelColorSet(lvl_, textColor_);
    } else {
        meter_->strokeColorSet(offlineColor_);
        meter_->endAngleSet(0);
        lvl_->setText("--");
        labelColorSet(lvl_, offlineColor_);
    }
}

void TFmePowerMeter::onlineSet(bool online) {
    if (online == online_) return;
    online_ = online;
    indicatorUpdate();
}

void TFmePowerMeter::lvl_Resize(QObject*) {
    // Hidden when either side is under 36 pixels. The check runs after every arc resize, right
    // after the label takes the arc's size.
    lvl_->setVisible(lvl_->width() >= 36 && lvl_->height() >= 36);
}
