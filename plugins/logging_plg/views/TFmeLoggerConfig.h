#pragma once
// The logger's page of the hyper-module dialog: its logging interval.
#include "coregui/shell/TFmeHyperModuleConfigPane.h"

class QDoubleSpinBox;
class QLabel;

class TFmeLoggerConfig : public TFmeHyperModuleConfigPane {
    Q_OBJECT
public:
    explicit TFmeLoggerConfig(TComponent* owner = nullptr);
    static TFrame* create(TComponent* owner);

    // The box's value, truncated toward zero; the module's range check may throw.
    void controlsToModule(TDmHyperModule* hm) override;
    void moduleToControls(TDmHyperModule* hm) override;
    void onI18nStringsUpdate(QObject* sender) override;

    QLabel* lblInterval_ = nullptr;
    QDoubleSpinBox* edInterval_ = nullptr;
};
