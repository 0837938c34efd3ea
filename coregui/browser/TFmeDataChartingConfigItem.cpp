/*
 * Builds one series row inside the drawer list's viewport: a wrapping title label, a checked
 * "show" box and an image-only details button. The row stores the series' visibility, colour and
 * width. Each setter that really changes a value posts a dataChart event carrying the series id,
 * which it reads from the list item's data. The details button creates a detail page owned by the
 * row, places it in the list's parent widget and hides the list; detailsGet finds that page again
 * by its component name "details".
 */
#include "coregui/browser/TFmeDataChartingConfigItem.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "core/events/TrovikEvents.h"
#include "coregui/browser/TFmeDataChartingConfigItemDetail.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"

TFmeDataChartingConfigItem::TFmeDataChartingConfigItem(QListWidgetItem* listItem,
                                                       QListWidget* configList)
    : TFrame(nullptr, configList->viewport()), listItem_(listItem), configList_(configList) {
    nameSet("content");
    setObjectName("content");
    resize(321, 36);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lblTitle_ = new QLabel(this);
    lblTitle_->setObjectName("lblTitle_");
    KyControl::styleLookupSet(lblTitle_, "listboxitemdetaillabel");
    // A long series name ("Температура смоченного термометра") takes a second line.
    lblTitle_->setWordWrap(true);
    swShow_ = new QCheckBox(this);
    swShow_->setObjectName("swShow_");
    swShow_->setChecked(true);
    // A toggle goes through visibleSet, which sets the box again with its signals blocked, so the
    // two never loop.
    connect(swShow_, &QCheckBox::toggled, this, [this](bool on) { visibleSet(on); });
    btnDetails_ = imageButtonMake(this, "btnDetails_", "details");
    connect(btnDetails_, &QToolButton::clicked, this, [this] { btnDetails_Click(); });
    lay->addWidget(lblTitle_, 1);
    lay->addWidget(swShow_);
    lay->addWidget(btnDetails_);
}

QToolButton* TFmeDataChartingConfigItem::imageButtonMake(QWidget* parent, const char* name,
                                                         const char* image) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    KyControl::styleLookupSet(b, "speedButtonImgOnly");
    // Without DmCoreGui or its small images the button gets no icon but is still built.
    if (const KyImageList* images = DmCoreGui ? DmCoreGui->imgsSmall_ : nullptr)
        b->setIcon(images->iconGet(KyUtilities::imageIndexFindByName(images, image)));
    KyUtilities::buttonImgStyleTuneup(b, false, 32, 32, Qt::AlignCenter);
    return b;
}

// Reads the string stored under seriesIdRole (Qt::UserRole) of this row's list item.
KyString TFmeDataChartingConfigItem::seriesIdGet() const {
    return listItem_->data(seriesIdRole).toString();
}

KyString TFmeDataChartingConfigItem::titleGet() const {
    return title_;
}

void TFmeDataChartingConfigItem::titleSet(const KyString& title) {
    title_ = title;
    lblTitle_->setText(title.qt());
    // Only a page that is open at this moment is retitled; a page made later takes the title from
    // titleGet.
    if (TFmeDataChartingConfigItemDetail* d = detailsGet()) d->titleSet(title);
}

void TFmeDataChartingConfigItem::visibleSet(bool visible) {
    // Returning on an unchanged value posts no event and also ends the toggle path, where the box
    // already shows the new value.
    if (visible == seriesVisible_) return;
    seriesVisible_ = visible;
    {
        // Blocked so that setting the box from code does not fire toggled and re-enter this
        // setter.
        const QSignalBlocker block(swShow_);
        swShow_->setChecked(visible);
    }
    paramsChangedNotify();
}

void TFmeDataChartingConfigItem::colorSet(const QColor& color) {
    // Only the ARGB values are compared, so the same colour given in another colour spec counts as
    // unchanged.
    if (color.rgba() == seriesColor_.rgba()) return;
    seriesColor_ = color;
    paramsChangedNotify();
}

void TFmeDataChartingConfigItem::widthSet(int width) {
    // Out-of-range widths fall back to widthMin; for example 0 or 7 become 1, and that posts
    // nothing if the width is already 1.
    if (width < widthMin || width > widthMax) width = widthMin;
    if (width == seriesWidth_) return;
    seriesWidth_ = width;
    paramsChangedNotify();
}

TFmeDataChartingConfigItemDetail* TFmeDataChartingConfigItem::detailsGet() const {
    // The page is made with this row as its owner and named "details", so the lookup finds it; any
    // other component of that name yields null.
    return dynamic_cast<TFmeDataChartingConfigItemDetail*>(FindComponent("details"));
}

void TFmeDataChartingConfigItem::paramsChangedNotify() const {
    KyEventDispatcher::eventPost(TrovikEvents::DataChart::category,
                                 TrovikEvents::DataChart::dataChartSeriesChanged, seriesIdGet());
}

void TFmeDataChartingConfigItem::btnDetails_Click() {
    // A second click while the page is open does nothing.
    if (detailsGet()) return;
    QWidget* drawer = configList_->parentWidget();
    auto* details = new TFmeDataChartingConfigItemDetail(this, drawer);
    // A drawer without a layout still gets the page as a child, just without layout placement.
    if (drawer->layout()) drawer->layout()->addWidget(details);
    configList_->hide();
    details->show();
}
