#include "report/KyReportOutline.h"

#include <QAbstractListModel>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include "report/KyReport.h"

// The report's outline as a list; its row count is taken when the report
// changes, so a report being prepared again is never read half-made.
class KyReportOutline::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reportSet(KyReport* report) {
        beginResetModel();
        report_ = report;
        rows_ = report_ && report_->isPrepared() ? int(report_->outlineGet().size()) : 0;
        endResetModel();
    }
    const KyReport::OutlineEntry* entryGet(int row) const {
        if (!report_ || row < 0 || row >= rows_ || size_t(row) >= report_->outlineGet().size())
            return nullptr;
        return &report_->outlineGet()[size_t(row)];
    }
    KyReport* reportGet() const { return report_; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const KyReport::OutlineEntry* e = entryGet(index.row());
        if (!e) return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return e->text.qt();
        return {};
    }

private:
    KyReport* report_ = nullptr;
    int rows_ = 0;
};

// Rows as high as their text wrapped to the pane's width (the tree asks
// for a row's size without the width it will have).
class KyReportOutline::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(KyReportOutline* outline) : QStyledItemDelegate(outline), outline_(outline) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The style lays the text out in the width it is given, as it paints it.
        QStyleOptionViewItem opt = option;
        opt.rect = QRect(0, 0, std::max(1, outline_->viewport()->width()), 1 << 20);
        // A little room between two entries.
        return QStyledItemDelegate::sizeHint(opt, index) + QSize(0, 6);
    }

    // The style measures with words broken where they must be, but paints
    // without: a word wider than the pane (an appliance id) would be cut.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = outline_->style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, outline_);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, outline_) + 1;
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, outline_)
                            .adjusted(margin, 0, -margin, 0);
        QTextOption wrap(Qt::AlignLeft | Qt::AlignVCenter);
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(r, text, wrap);
        p->restore();
    }

private:
    KyReportOutline* outline_;
};

KyReportOutline::KyReportOutline(QWidget* parent) : QTreeView(parent), model_(new Model(this)) {
    setModel(model_);
    setItemDelegate(new Delegate(this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // Narrow as the pane is, an entry shows its whole text on as many lines
    // as it needs, never cut; alternate shades keep the entries apart.
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setAlternatingRowColors(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The one column is the pane's width, however narrow (resizeEvent).
    header()->setMinimumSectionSize(1);
    header()->setStretchLastSection(false);
    connect(this, &QTreeView::clicked, this, &KyReportOutline::entryChoose);
    connect(this, &QTreeView::activated, this, &KyReportOutline::entryChoose);
}

void KyReportOutline::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    // Another width wraps the texts anew. A hidden header leaves the column
    // as wide as it was.
    if (e->size().width() == e->oldSize().width()) return;
    header()->resizeSection(0, e->size().width());
    scheduleDelayedItemsLayout();
}

void KyReportOutline::reportSet(KyReport* report) {
    model_->reportSet(report);
}

void KyReportOutline::reportChanged() {
    model_->reportSet(model_->reportGet());
}

int KyReportOutline::entryCountGet() const {
    return model_->rowCount();
}

KyString KyReportOutline::entryTextGet(int row) const {
    const KyReport::OutlineEntry* e = model_->entryGet(row);
    return e ? e->text : KyString();
}

int KyReportOutline::entryPageGet(int row) const {
    const KyReport::OutlineEntry* e = model_->entryGet(row);
    return e ? e->page : -1;
}

void KyReportOutline::entryChoose(const QModelIndex& index) {
    if (const KyReport::OutlineEntry* e = model_->entryGet(index.row())) emit pageChosen(e->page);
}
