/*
 * Builds the detail page of one series row. It has a toolbar with the series title and a Done
 * button, followed by a list of three rows, each with a label and a control: a show switch, a
 * colour combo with swatches and a line-width combo. Every user choice is passed to the row's
 * setter, and showRowValues then reads the row back into the controls with their signals blocked,
 * so the controls show what the row really stored. Translated texts are set by i18nStringsUpdate,
 * at construction and whenever the bound scope changes. Done passes the values once more, returns
 * the list to view and detaches the page from its row.
 */
#include "coregui/browser/TFmeDataChartingConfigItemDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "coregui/browser/TFmeDataChartingConfigItem.h"
#include "coregui/common/KyFrameI18n.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyControl.h"

namespace {

// Draws a 16×16 transparent pixmap holding a gray-outlined square filled with the colour.
QIcon swatchMake(const QColor& color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    p.setBrush(color);
    p.drawRect(1, 1, 13, 13);
    return QIcon(pixmap);
}

// The colours offered: the sixteen basic ones and the chart's own palette
// (KyBrowserChart::paletteColor), named so that a translation names them in
// the user's language.
const char* const kColorNames[] = {
    "black",   "gray",     "silver",    "white",   "maroon",      "red",        "purple",
    "fuchsia", "green",    "lime",      "olive",   "yellow",      "navy",       "blue",
    "teal",    "aqua",     "steelblue", "crimson", "forestgreen", "darkorange", "darkviolet",
    "sienna",  "deeppink", "slategray", "darkcyan"};

// Each colour with its swatch; the item data is the colour's ARGB value.
void colorChoicesFill(QComboBox* box) {
    for (const char* name : kColorNames) {
        // Each entry is a colour name that QColor::fromString parses. Its untranslated name serves
        // as the item text until i18nStringsUpdate replaces it.
        const QColor color = QColor::fromString(QLatin1String(name));
        box->addItem(swatchMake(color), name, QVariant::fromValue(color.rgba()));
    }
}

// The item of that colour, added when the list lacks it (a colour from the settings file).
int colorIndexGet(QComboBox* box, const QColor& color) {
    // Matching is by ARGB value, the same value that colorChoicesFill stores as item data.
    const int i = box->findData(QVariant::fromValue(color.rgba()));
    if (i >= 0) return i;
    // An unlisted colour is appended with its #AARRGGBB text; half-transparent pure red, for
    // example, becomes "#80ff0000". Appended items come after the named ones, so the translation
    // loop leaves them alone.
    box->addItem(swatchMake(color), color.name(QColor::HexArgb), QVariant::fromValue(color.rgba()));
    return box->count() - 1;
}

}  // namespace

TFmeDataChartingConfigItemDetail::TFmeDataChartingConfigItemDetail(
    TFmeDataChartingConfigItem* configItem, QWidget* parent)
    : TFrame(configItem, parent), configItem_(configItem) {
    nameSet("details");
    setObjectName("details");
    resize(320, 240);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The toolbar adds itself to the layout made just above, so it must come after that layout and
    // before the list to sit on top.
    toolbarCreate();
    config_ = new QListWidget(this);
    config_->setObjectName("config_");
    lay->addWidget(config_, 1);
    swShow_ = new QCheckBox(this);
    swShow_->setObjectName("swShow_");
    cbxColor_ = new QComboBox(this);
    cbxColor_->setObjectName("cbxColor_");
    colorChoicesFill(cbxColor_);
    cbxWidth_ = new QComboBox(this);
    cbxWidth_->setObjectName("cbxWidth_");
    QStringList widths;
    // Items 1 to 6 in order, so item i stands for width i + 1.
    for (int w = TFmeDataChartingConfigItem::widthMin; w <= TFmeDataChartingConfigItem::widthMax;
         ++w)
        widths << QString::number(w);
    cbxWidth_->addItems(widths);
    itemAdd(lblShow_, "lblShow_", swShow_);
    itemAdd(lblColor_, "lblColor_", cbxColor_);
    itemAdd(lblWidth_, "lblWidth_", cbxWidth_);
    // The controls are filled from the row before the handlers are connected, so filling them
    // calls no setter.
    titleSet(configItem_->titleGet());
    showRowValues();
    connect(swShow_, &QCheckBox::toggled, this, [this](bool on) { visibleSet(on); });
    // activated fires only on a user's choice, never on setCurrentIndex, so showRowValues cannot
    // trigger it.
    connect(cbxColor_, &QComboBox::activated, this,
            [this](int i) { colorSet(QColor::fromRgba(cbxColor_->itemData(i).toUInt())); });
    // Item i is width i + 1, matching the widths list built above.
    connect(cbxWidth_, &QComboBox::activated, this, [this](int i) { widthSet(i + 1); });
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { i18nStringsUpdate(); });
    i18nStringsUpdate();
}

TFmeDataChartingConfigItemDetail::~TFmeDataChartingConfigItemDetail() = default;

void TFmeDataChartingConfigItemDetail::toolbarCreate() {
    auto* tb = new QWidget(this);
    tb->setObjectName("tb_");
    auto* lay = new QHBoxLayout(tb);
    lay->setContentsMargins(4, 2, 4, 2);
    lblSeriesTitle_ = new QLabel(tb);
    lblSeriesTitle_->setObjectName("lblSeriesTitle_");
    KyControl::styleLookupSet(lblSeriesTitle_, "listboxheaderlabel");
    lblSeriesTitle_->setWordWrap(true);
    btnDone_ = TFmeDataChartingConfigItem::imageButtonMake(tb, "btnDone_", "ok");
    connect(btnDone_, &QToolButton::clicked, this, [this] { btnDone_Click(); });
    lay->addWidget(lblSeriesTitle_, 1);
    lay->addWidget(btnDone_);
    // The cast relies on the constructor having given this page a QVBoxLayout before calling here.
    static_cast<QVBoxLayout*>(layout())->addWidget(tb);
}

QWidget* TFmeDataChartingConfigItemDetail::itemAdd(QLabel*& label, const char* labelName,
                                                   QWidget* control) {
    auto* item = new QListWidgetItem(config_);
    // Enabled but not selectable, so the rows act as a form, not a choice.
    item->setFlags(Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 36));
    auto* row = new QWidget(config_);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(2, 2, 2, 2);
    label = new QLabel(row);
    label->setObjectName(labelName);
    // The control moves into the row widget; the label is created here and handed back through the
    // reference.
    control->setParent(row);
    lay->addWidget(label, 1);
    lay->addWidget(control);
    config_->setItemWidget(item, row);
    return row;
}

void TFmeDataChartingConfigItemDetail::showRowValues() {
    // Blocking keeps the combos and the switch from running the setters while the page mirrors the
    // row.
    const QSignalBlocker blockShow(swShow_);
    const QSignalBlocker blockColor(cbxColor_);
    const QSignalBlocker blockWidth(cbxWidth_);
    swShow_->setChecked(configItem_->visibleGet());
    // A colour missing from the list is appended here, so the combo can grow over time.
    cbxColor_->setCurrentIndex(colorIndexGet(cbxColor_, configItem_->colorGet()));
    // The row keeps widths within widthMin..widthMax, which keeps the index within the six items.
    cbxWidth_->setCurrentIndex(configItem_->widthGet() - 1);
}

void TFmeDataChartingConfigItemDetail::titleSet(const KyString& title) {
    lblSeriesTitle_->setText(title.qt());
}

bool TFmeDataChartingConfigItemDetail::visibleGet() const {
    return swShow_->isChecked();
}

void TFmeDataChartingConfigItemDetail::visibleSet(bool visible) {
    // Reading the row back shows what it kept, for example an out-of-range width turned into 1.
    configItem_->visibleSet(visible);
    showRowValues();
}

QColor TFmeDataChartingConfigItemDetail::colorGet() const {
    // The current item's data is the colour's ARGB value, whether the colour is named or appended.
    return QColor::fromRgba(cbxColor_->currentData().toUInt());
}

void TFmeDataChartingConfigItemDetail::colorSet(const QColor& color) {
    configItem_->colorSet(color);
    showRowValues();
}

int TFmeDataChartingConfigItemDetail::widthGet() const {
    return cbxWidth_->currentIndex() + 1;
}

void TFmeDataChartingConfigItemDetail::widthSet(int width) {
    configItem_->widthSet(width);
    showRowValues();
}

void TFmeDataChartingConfigItemDetail::i18nStringsUpdate() {
    btnDone_->setText(KyStringI18n::translate("Done").qt());
    btnDone_->setToolTip(btnDone_->text());
    lblShow_->setText(KyStringI18n::translate("Show series:").qt());
    lblColor_->setText(KyStringI18n::translate("Series color:").qt());
    lblWidth_->setText(KyStringI18n::translate("Series line width:").qt());
    // Only the named colours are retitled; appended hex items keep their text.
    for (int i = 0; i < int(std::size(kColorNames)); ++i)
        cbxColor_->setItemText(i, KyStringI18n::translate(kColorNames[i]).qt());
}

void TFmeDataChartingConfigItemDetail::btnDone_Click() {
    // The controls already mirror the row, and the setters ignore unchanged values, so normally
    // this posts nothing.
    configItem_->visibleSet(visibleGet());
    configItem_->colorSet(colorGet());
    configItem_->widthSet(widthGet());
    hide();
    configItem_->configListGet()->show();
    parentSet(nullptr);
    // Out of the row at once: its next details button makes a page of the same name.
    configItem_->RemoveComponent(this);
    release();
}
