/*
 * Builds the interval page: a label over a spin box limited to the logger's interval range. It
 * copies the value between box and module when the dialog loads or applies. The box shows one
 * decimal, but only whole seconds reach the module.
 */
#include "plugins/logging_plg/views/TFmeLoggerConfig.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "plugins/logging_plg/logic/TDmHyperModuleLogger.h"

TFmeLoggerConfig::TFmeLoggerConfig(TComponent* owner) : TFmeHyperModuleConfigPane(owner) {
    setObjectName("FmeLoggerConfig");
    resize(width(), 77);
    auto* box = new QVBoxLayout(this);
    lblInterval_ = new QLabel(this);
    lblInterval_->setObjectName("lblInterval_");
    box->addWidget(lblInterval_);
    box->addSpacing(4);
    edInterval_ = new QDoubleSpinBox(this);
    edInterval_->setObjectName("edInterval_");
    edInterval_->setFixedSize(145, 22);
    edInterval_->setDecimals(1);
    edInterval_->setRange(TDmHyperModuleLogger::intervalMin, TDmHyperModuleLogger::intervalMax);
    edInterval_->setValue(TDmHyperModuleLogger::intervalDefault);
    box->addWidget(edInterval_);
    box->addStretch(1);
    onI18nStringsUpdate(this);
}

void TFmeLoggerConfig::onI18nStringsUpdate(QObject*) {
    lblInterval_->setText(TDmHyperModuleLogger::textI18n("Logging interval (seconds):").qt());
}

TFrame* TFmeLoggerConfig::create(TComponent* owner) {
    return new TFmeLoggerConfig(owner);
}

void TFmeLoggerConfig::controlsToModule(TDmHyperModule* hm) {
    // Truncated toward zero, so 12.9 becomes 12. The box's range keeps the value between 1 and
    // 1800, which is the range intervalSet accepts.
    static_cast<TDmHyperModuleLogger*>(hm)->intervalSet(
        (unsigned long)std::trunc(edInterval_->value()));
}

void TFmeLoggerConfig::moduleToControls(TDmHyperModule* hm) {
    edInterval_->setValue(double(static_cast<TDmHyperModuleLogger*>(hm)->intervalGet()));
}
