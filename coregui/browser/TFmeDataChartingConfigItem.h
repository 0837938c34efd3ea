#pragma once
// One series row of the data browser's configuration drawer: the series title, a switch that
// shows or hides the series and a button to its detail page (colour and line width). The row
// holds the series' look; every real change posts "dataChart" with the series id, and the page
// applies the row to its series when the pump delivers it. GUI thread only.
#include <QColor>

#include "kycore/KyString.h"
#include "kycore_gui/TFrame.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class TFmeDataChartingConfigItemDetail;

class TFmeDataChartingConfigItem : public TFrame {
    Q_OBJECT
public:
    static constexpr int widthMin = 1;
    static constexpr int widthMax = 6;

    // Lives in listItem of configList (the drawer's list), whose item data holds the series id.
    TFmeDataChartingConfigItem(QListWidgetItem* listItem, QListWidget* configList);

    // The list item's role that holds the series id.
    static constexpr int seriesIdRole = Qt::UserRole;
    KyString seriesIdGet() const;
    KyString titleGet() const;
    // Also retitles an open detail page.
    void titleSet(const KyString& title);
    bool visibleGet() const { return seriesVisible_; }
    QColor colorGet() const { return seriesColor_; }
    int widthGet() const { return seriesWidth_; }
    // The setters change nothing for an unchanged value; otherwise they store it and notify.
    void visibleSet(bool visible);
    void colorSet(const QColor& color);
    // A width outside 1..6 counts as 1.
    void widthSet(int width);
    // The open detail page, or null.
    TFmeDataChartingConfigItemDetail* detailsGet() const;
    // Posts "dataChart" with the series id.
    void paramsChangedNotify() const;
    QListWidget* configListGet() const { return configList_; }
    // An image-only button showing the small image of that name.
    static QToolButton* imageButtonMake(QWidget* parent, const char* name, const char* image);
    // Opens the detail page in place of the drawer's list.
    void btnDetails_Click();

    QLabel* lblTitle_ = nullptr;
    QCheckBox* swShow_ = nullptr;
    QToolButton* btnDetails_ = nullptr;

private:
    QListWidgetItem* listItem_;
    QListWidget* configList_;
    KyString title_;
    bool seriesVisible_ = true;
    QColor seriesColor_ = Qt::black;
    int seriesWidth_ = 1;
};
