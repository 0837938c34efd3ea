#pragma once
// The detail page of one series row, shown in the drawer in place of its list: the switch, a
// colour choice with swatches and the line width "1" to "6". Each change goes to the row at
// once (so the series follows through "dataChart"); "Done" returns to the list. Owned by its
// row. GUI thread only.
#include <QColor>

#include "kycore/KyString.h"
#include "kycore_gui/TFrame.h"

class KyI18nManagerScope;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QToolButton;
class TFmeDataChartingConfigItem;

class TFmeDataChartingConfigItemDetail : public TFrame {
    Q_OBJECT
public:
    TFmeDataChartingConfigItemDetail(TFmeDataChartingConfigItem* configItem, QWidget* parent);
    ~TFmeDataChartingConfigItemDetail() override;

    void titleSet(const KyString& title);
    bool visibleGet() const;
    void visibleSet(bool visible);
    QColor colorGet() const;
    void colorSet(const QColor& color);
    // Width = the width combo's index + 1.
    int widthGet() const;
    void widthSet(int width);
    void i18nStringsUpdate();
    // Passes the three values to the row, then gives the drawer its list back and goes.
    void btnDone_Click();

    QLabel* lblSeriesTitle_ = nullptr;
    QToolButton* btnDone_ = nullptr;
    QListWidget* config_ = nullptr;
    QLabel* lblShow_ = nullptr;
    QCheckBox* swShow_ = nullptr;
    QLabel* lblColor_ = nullptr;
    QComboBox* cbxColor_ = nullptr;
    QLabel* lblWidth_ = nullptr;
    QComboBox* cbxWidth_ = nullptr;

private:
    QWidget* itemAdd(QLabel*& label, const char* labelName, QWidget* control);
    void toolbarCreate();
    void showRowValues();

    TFmeDataChartingConfigItem* configItem_;
    KyI18nManagerScope* i18nScope_ = nullptr;
};
