#pragma once
// The dialog around the layout lists of a data view: a component of the view
// it configures, made on first use and reused.
#include "kycore_gui/TDlgBase.h"

class TFmeDataSourceView;
class TFmeLabelledValueViewConfig;

class TDlgLabelledValueViewConfig : public TDlgBase {
    Q_OBJECT
public:
    explicit TDlgLabelledValueViewConfig(TComponent* owner = nullptr);

    // Finds the dialog among owner's components by its class name, or makes
    // it one under that name, lists the view's elements and opens it.
    static TDlgLabelledValueViewConfig* create(TComponent* owner, TFmeDataSourceView* view,
                                               CloseHandler handler);

    void i18nInit() override;
    void apply();

    TFmeLabelledValueViewConfig* cfg_ = nullptr;
};
