/*
 * Builds the browser's chart and its configuration drawer, and fills the chart from the grid. The
 * drawer is a list whose first three items are fixed (layouts header, layout combo, charting
 * header), followed by one row per series. chartFill sets the order: save the current rows'
 * settings, clear the rows and the chart, read each grid column's charting spec into
 * seriesConfig_, make the rows, take the new data type, load its stored settings onto the rows,
 * then build series from the grid's records for the chart. Row edits reach the chart through
 * onSeriesParamsChange, and a click on a chart point selects that record in the data.
 */
#include "coregui/browser/KyBrowserChartPane.h"

#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/data/KyUtilities.h"
#include "core/data/TDmPersistentData.h"
#include "coregui/browser/KyBrowserSettings.h"
#include "coregui/browser/TFmeDataChartingConfigItem.h"
#include "db/TFDQuery.h"
#include "kycore/KyDateTimeMsecsReader.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyUpdateBracket.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyDataSetGroupModel.h"

namespace {

KyString tr_(const char* text) {
    return KyStringI18n::translate(text);
}

// Applies one column's charting text to the series descriptions: "axis=y" (with ";show=0" for
// hidden at start) makes the column a series; "minto=ID" / "maxto=ID" record the column under
// an earlier series ID; anything else does nothing.
void chartingSpecApply(KyStringIndexedMap& config, const KyString& column, const KyString& title,
                       const QString& spec) {
    // Not anchored, so the first matching part anywhere in the spec counts. For example,
    // "axis=y;show=0" captures "y" and "0" and adds {title, false}. "axis=x" matches, but capture
    // 1 is "x" and captures 3 and 4 are empty, so it returns at the empty target.
    static const QRegularExpression re(
        "(?:axis=(x|y)(?:;show=(0|1))?)|(?:maxto=([_a-zA-Z0-9]+))|(?:minto=([_a-zA-Z0-9]+))");
    const QRegularExpressionMatch m = re.match(spec);
    if (!m.hasMatch()) return;
    if (m.captured(1) == "y") {
        // Without ";show=", capture 2 is empty and not "0", so a plain "axis=y" series is shown at
        // the start.
        config.itemAdd(column, std::vector<KyVariant>{title, m.captured(2) != "0"});
        return;
    }
    const bool isMax = !m.captured(3).isEmpty();
    const KyString target(isMax ? m.captured(3) : m.captured(4));
    // Only an ID already in config can take a min/max column. The pane fills config in grid column
    // order, so the target's column must come earlier.
    if (target.qt().isEmpty() || !config.itemExists(target)) return;
    std::vector<KyVariant> d = config.itemGet(target).items();
    // Pads with nulls up to four entries, so slot 2 (min column) and slot 3 (max column) exist. A
    // series given only "maxto" keeps a null at slot 2. Slots 0 and 1 stay title and shown flag.
    d.resize(4, KyVariant(KyVariant::NullTag{}));
    d[isMax ? 3 : 2] = column;
    config.itemAdd(target, d);
}

}  // namespace

KyBrowserChartPane::KyBrowserChartPane(QWidget* page, KyActionList* acts, TDmPersistentData* data,
                                       const KyDataSetGroupModel* grid, QWidget* chartParent)
    : QObject(page), acts_(acts), data_(data), grid_(grid) {
    setObjectName("chartPane");
    actViewConfigToggle_ =
        KyUtilities::actionMake(acts_, "actViewConfigToggle_", "View", "drawerShow");
    actViewConfigToggle_->onExecuteSet([this](KyAction*) { configToggle(); });
    // configToggle sets configMoving_ around the drawer's visibility change, so the toggle is
    // disabled for that time.
    actViewConfigToggle_->onUpdateSet([this](KyAction* a) { a->setEnabled(!configMoving_); });
    chartCreate(chartParent);
    drawerCreate(page);
}

void KyBrowserChartPane::chartCreate(QWidget* parent) {
    layChart_ = new QWidget(parent);
    layChart_->setObjectName("layChart_");
    // Gives the chart's host a width of 400 before any layout, keeping its current height.
    layChart_->resize(400, layChart_->height());
    chart_ = new KyBrowserChart(layChart_);
    chart_->setObjectName("chart_");
    auto* chartLay = new QVBoxLayout(layChart_);
    chartLay->setContentsMargins(0, 0, 0, 0);
    chartLay->addWidget(chart_);
    // The id is the record id that chartSeriesCreate stored with each point, taken from the grid
    // model's idGet.
    connect(chart_, &KyBrowserChart::recordClicked, this, [this](qint64 id) {
        KyUtilities::guarded([this, id] { data_->dataSelect(id, true); });
    });
}

void KyBrowserChartPane::drawerCreate(QWidget* page) {
    configDrawer_ = new QWidget(page);
    configDrawer_->setObjectName("configDrawer_");
    configDrawer_->setFixedWidth(300);
    auto* lay = new QVBoxLayout(configDrawer_);
    lay->setContentsMargins(0, 0, 0, 0);
    config_ = new QListWidget(configDrawer_);
    config_->setObjectName("config_");
    lay->addWidget(config_);
    // Header rows are bold, enabled but not selectable, and 36 px high. Their texts come later
    // from textsTranslate.
    auto header = [this] {
        auto* item = new QListWidgetItem(config_);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 36));
        return item;
    };
    hdrViews_ = header();
    // hdrViews_, itemViews_ and hdrDataCharting_ are created in this order as the first three
    // items. chartingConfigClear and seriesConfigFindById skip exactly these three.
    itemViews_ = new QListWidgetItem(config_);
    itemViews_->setSizeHint(QSize(0, 36));
    itemViews_->setFlags(Qt::ItemIsEnabled);
    cbxViews_ = new QComboBox(config_);
    cbxViews_->setObjectName("cbxViews_");
    // textsTranslate retitles these entries by index 0 to 2 from its own list, so both lists must
    // keep this order.
    cbxViews_->addItems({"Grid", "Chart", "Grid and Chart"});
    config_->setItemWidget(itemViews_, cbxViews_);
    hdrDataCharting_ = header();
    configDrawer_->hide();
}

void KyBrowserChartPane::configToggle() {
    // configMoving_ is true only while setVisible runs, which is when the action's update handler
    // sees it. configShown_ flips afterwards, and the text and image follow the new state.
    configMoving_ = true;
    configDrawer_->setVisible(!configShown_);
    configMoving_ = false;
    configShown_ = !configShown_;
    actViewConfigToggle_->setText(
        tr_(configShown_ ? "Hide configuration" : "Show configuration").qt());
    actViewConfigToggle_->imageIndexSet(KyUtilities::imageIndexFindByName(
        acts_->imagesGet(), configShown_ ? "drawerHide" : "drawerShow"));
}

void KyBrowserChartPane::textsTranslate() {
    KyUtilities::actionTextsTranslate({
        {actViewConfigToggle_, configShown_ ? "Hide configuration" : "Show configuration",
         "Hide|show view configuration panel"},
    });
    hdrViews_->setText(tr_("Data views:").qt());
    hdrDataCharting_->setText(tr_("Charting options:").qt());
    const char* layouts[] = {"Grid", "Chart", "Grid and Chart"};
    for (int i = 0; i < 3; ++i) cbxViews_->setItemText(i, tr_(layouts[i]).qt());
    // Each series' stored column label (entry 0) is translated anew, then set on its drawer row,
    // if one exists, and on the chart's series.
    for (size_t i = 0; i < seriesConfig_.count(); ++i) {
        const KyString title =
            KyUtilities::colLabelTranslate(seriesConfig_.valueAt(i).items()[0].asString());
        if (auto* row = seriesConfigFindById(seriesConfig_.keyAt(i))) row->titleSet(title);
        chart_->seriesTitleSet(seriesConfig_.keyAt(i), title.qt());
    }
}

// ---- series ----------------------------------------------------------------------------

void KyBrowserChartPane::chartingConfigPrepare() {
    // Cleared first, so the IDs reflect only the current columns. If the column infos lack any of
    // the three fields, config stays empty and chartFill returns false.
    seriesConfig_.clear();
    const TDataSet* infos = data_->qryDataColInfos_;
    const TField* name = infos->FindField("name");
    const TField* fullName = infos->FindField("full_name");
    const TField* charting = infos->FindField("charting");
    if (!name || !fullName || !charting) return;
    // Grid columns are walked in display order, and each takes the first infos row with the same
    // name. This order decides which series a later "minto"/"maxto" column can attach to.
    for (const auto& c : grid_->columnsGet()) {
        for (int r = 0; r < infos->RecordCount(); ++r) {
            if (infos->ValueAtRow(r, name).asString() != c.fieldName) continue;
            chartingSpecApply(seriesConfig_, c.fieldName, infos->ValueAtRow(r, fullName).asString(),
                              infos->ValueAtRow(r, charting).asString().qt());
            break;
        }
    }
}

void KyBrowserChartPane::chartClear() {
    chart_->clear();
}

void KyBrowserChartPane::chartingConfigClear() {
    seriesConfig_.clear();
    const KyUpdatesOffScope off(config_);
    // The first three items are the layout header, the layout choice and the charting header.
    while (config_->count() > 3) delete config_->takeItem(config_->count() - 1);
    // A detail page open on a removed row went with it: the drawer shows its list again.
    config_->show();
}

void KyBrowserChartPane::chartingConfigCreate() {
    const KyUpdatesOffScope off(config_);
    // Rows follow config order, so the row at index i gets paletteColor(i) as its default colour.
    for (size_t i = 0; i < seriesConfig_.count(); ++i) chartingConfigItemAdd(i);
}

void KyBrowserChartPane::chartingConfigItemAdd(size_t index) {
    const KyString id = seriesConfig_.keyAt(index);
    const std::vector<KyVariant> d = seriesConfig_.valueAt(index).items();
    auto* item = new QListWidgetItem(config_);
    // seriesConfigFindById matches rows by this role.
    item->setData(TFmeDataChartingConfigItem::seriesIdRole, id.qt());
    item->setFlags(Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 36));
    auto* row = new TFmeDataChartingConfigItem(item, config_);
    config_->setItemWidget(item, row);
    row->titleSet(KyUtilities::colLabelTranslate(d[0].asString()));
    row->visibleSet(d[1].asBool());
    // This default colour holds until chartSettingsLoad finds a stored colour for the series.
    row->colorSet(KyBrowserChart::paletteColor(index));
}

TFmeDataChartingConfigItem* KyBrowserChartPane::seriesConfigFindById(const KyString& id) const {
    // The search starts at item 3, past the fixed items. It is linear in the number of rows, and
    // an empty ID finds nothing.
    if (id.isEmpty()) return nullptr;
    for (int i = 3; i < config_->count(); ++i) {
        QListWidgetItem* item = config_->item(i);
        if (item->data(TFmeDataChartingConfigItem::seriesIdRole).toString() == id.qt())
            return qobject_cast<TFmeDataChartingConfigItem*>(config_->itemWidget(item));
    }
    return nullptr;
}

void KyBrowserChartPane::chartConfigToSeries(const KyString& id) {
    if (const TFmeDataChartingConfigItem* row = seriesConfigFindById(id))
        chart_->seriesLookSet(id, row->visibleGet(), row->colorGet(), row->widthGet());
}

void KyBrowserChartPane::onSeriesParamsChange(const KyString& seriesId) {
    chartConfigToSeries(seriesId);
}

bool KyBrowserChartPane::chartFill() {
    // Saving comes before clearing, while chartDtable_ still names the previous data type, so the
    // old rows' edits are stored under their own type. chartDtable_ changes only after the new
    // rows exist, and the load then applies to them. On a false return the chart stays empty.
    chartSettingsSave();
    chartingConfigClear();
    chartClear();
    chartingConfigPrepare();
    chartingConfigCreate();
    chartDtable_ = data_->dataTypeGet();
    chartSettingsLoad();
    if (seriesConfig_.isEmpty()) return false;
    std::vector<KyBrowserChart::Series> series = chartSeriesCreate();
    if (series.empty()) return false;
    chart_->seriesSet(std::move(series));
    return true;
}

KyBrowserChartPane::SeriesSources KyBrowserChartPane::seriesSourcesGet() const {
    SeriesSources out;
    const TDataSet* ds = grid_->dataSetGet();
    // Without a "ts" field no series is made at all.
    out.ts = ds ? ds->FindField("ts") : nullptr;
    if (!out.ts) return out;
    for (size_t i = 0; i < seriesConfig_.count(); ++i) {
        const KyString& id = seriesConfig_.keyAt(i);
        const TField* f = ds->FindField(id);
        const TFmeDataChartingConfigItem* row = seriesConfigFindById(id);
        // A series needs both a dataset field and a drawer row. out.fields stays parallel to
        // out.series by index.
        if (!f || !row) continue;
        KyBrowserChart::Series& s = out.series.emplace_back();
        s.id = id;
        s.title = row->titleGet().qt();
        s.visible = row->visibleGet();
        s.color = row->colorGet();
        s.width = row->widthGet();
        out.fields.push_back(f);
    }
    return out;
}

std::vector<KyBrowserChart::Series> KyBrowserChartPane::chartSeriesCreate() const {
    SeriesSources sources = seriesSourcesGet();
    std::vector<KyBrowserChart::Series>& series = sources.series;
    if (series.empty()) return {};
    const KyDataSetGroupModel* m = grid_;
    const TDataSet* ds = m->dataSetGet();
    // The cells read as stored, in one walk of a record: the time stamp's text, the values of
    // real columns (never the formatted text); any other value the exact way, as the grid
    // shows it.
    std::vector<const TField*> stored;
    // Stored cells are read only for data-kind fields; ts goes first when it qualifies. For
    // example, with ts stored and fields [A real, B calculated, C real], stored is [ts, A, C] and
    // cellOf is [1, -1, 2].
    const int tsCell = sources.ts->FieldKind() == fkData ? 0 : -1;
    if (tsCell == 0) stored.push_back(sources.ts);
    std::vector<int> cellOf;  // by series; -1 for none
    for (const TField* f : sources.fields) {
        const bool direct = f->FieldKind() == fkData && fieldTypeIsReal(f->DataType());
        cellOf.push_back(direct ? int(stored.size()) : -1);
        if (direct) stored.push_back(f);
    }
    std::vector<TDataSet::StoredCell> cells(stored.size());
    KyDateTimeMsecsReader reader;
    // The stored ts text is parsed first. If it is not text or fails to parse, the value comes
    // from ValueAtRow. A null time stamp drops the whole record for every series.
    const auto xGet = [&](int dataRow) -> std::optional<qint64> {
        if (tsCell == 0 && cells[0].type == TDataSet::cellText)
            if (auto x = reader.read(cells[0].bytes, cells[0].size)) return x;
        const KyVariant v = ds->ValueAtRow(dataRow, sources.ts);
        if (v.isNull()) return std::nullopt;
        return v.asDateTime().qt().toMSecsSinceEpoch();
    };
    // A stored cell of any other type, like a field with no stored cell, falls back to ValueAtRow.
    // A null value becomes nullopt, which is still passed on with the record's time and id.
    const auto yGet = [&](int dataRow, size_t k) -> std::optional<double> {
        if (cellOf[k] >= 0) {
            const TDataSet::StoredCell& c = cells[size_t(cellOf[k])];
            if (c.type == TDataSet::cellNull) return std::nullopt;
            if (c.type == TDataSet::cellReal) return c.real;
            if (c.type == TDataSet::cellInt) return double(c.integer);
        }
        const KyVariant y = ds->ValueAtRow(dataRow, sources.fields[k]);
        return y.isNull() ? std::nullopt : std::optional(y.asDouble());
    };
    for (int g = 0; g < m->groupCountGet(); ++g) {
        const QModelIndex group = m->index(g, 0);
        for (int r = 0; r < m->rowCount(group); ++r) {
            const QModelIndex record = m->index(r, 0, group);
            const int dataRow = m->dataRowGet(record);
            // Fills cells for this row before xGet and yGet read them, so the call must precede
            // both.
            ds->StoredAtRow(dataRow, stored, cells.data());
            const std::optional<qint64> x = xGet(dataRow);
            if (!x) continue;
            const qint64 id = m->idGet(record);
            for (size_t k = 0; k < series.size(); ++k)
                series[k].data.pointAdd(double(*x), yGet(dataRow, k), id);
        }
        // Marks each group's end in every series' data. Groups follow model order, so the points
        // are sorted by time only once all groups are read.
        for (KyBrowserChart::Series& s : series) s.data.groupBreak();
    }
    for (KyBrowserChart::Series& s : series) s.data.timeSort();
    // series is a reference into sources, so a plain return would copy it.
    return std::move(series);
}

// ---- series settings -------------------------------------------------------------------

void KyBrowserChartPane::chartSettingsSave() const {
    // Nothing is saved before a first fill has set a data type, or when the data has no charting
    // series.
    if (seriesConfig_.isEmpty() || chartDtable_.isEmpty()) return;
    KyBrowserSettings::update([this](KyStreamIntf& s) { chartSettingsSave(s); },
                              "Could not save the chart's series settings: %s");
}

void KyBrowserChartPane::chartSettingsSave(KyStreamIntf& s) const {
    if (seriesConfig_.isEmpty() || chartDtable_.isEmpty()) return;
    // Settings go under "<type>_charting" (data type "orders" gives "orders_charting"). Each
    // series ID is a child holding visible, width and colour, the colour as an RGBA number.
    KyStreamContextExistingOrNewScope type(s, KyString::format("%s_charting", chartDtable_));
    for (size_t i = 0; i < seriesConfig_.count(); ++i) {
        const TFmeDataChartingConfigItem* row = seriesConfigFindById(seriesConfig_.keyAt(i));
        if (!row) continue;
        KyStreamContextExistingOrNewScope series(s, seriesConfig_.keyAt(i));
        s.valueWrite("visible", row->visibleGet());
        s.valueWrite("width", uint32_t(row->widthGet()));
        s.valueWrite("color", uint32_t(row->colorGet().rgba()));
    }
}

void KyBrowserChartPane::chartSettingsLoad() {
    if (seriesConfig_.isEmpty() || chartDtable_.isEmpty()) return;
    try {
        auto s = KyStreamXml::create(KyBrowserSettings::pathGet(), KyStreamIntf::ModeRead);
        KyStreamContextExistingScope type(*s, KyString::format("%s_charting", chartDtable_));
        if (!type.exists()) return;
        for (size_t i = 0; i < seriesConfig_.count(); ++i) {
            TFmeDataChartingConfigItem* row = seriesConfigFindById(seriesConfig_.keyAt(i));
            if (!row) continue;
            KyStreamContextExistingScope series(*s, seriesConfig_.keyAt(i));
            if (!series.exists()) continue;
            // Each read defaults to the row's current value, so a missing key leaves that setting
            // unchanged.
            row->visibleSet(s->valueRead("visible", row->visibleGet()).asBool());
            row->widthSet(int(s->valueRead("width", uint32_t(row->widthGet())).asUInt32()));
            row->colorSet(QColor::fromRgba(
                s->valueRead("color", uint32_t(row->colorGet().rgba())).asUInt32()));
        }
    } catch (...) {
        KyLog::error("Could not read the chart's series settings: %s",
                     KyException::currentMessageGet());
    }
}
