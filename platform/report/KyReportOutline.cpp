#include "report/KyReportOutline.h"

#include <QAbstractListModel>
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
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int margin = 2 * (outline_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const int width = std::max(1, outline_->viewport()->width() - margin);
        const QRect text =
            opt.fontMetrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, opt.text);
        return {width + margin, text.height() + 4};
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
    connect(this, &QTreeView::clicked, this, &KyReportOutline::entryChoose);
    connect(this, &QTreeView::activated, this, &KyReportOutline::entryChoose);
}

void KyReportOutline::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    // Another width wraps the texts anew.
    if (e->size().width() != e->oldSize().width()) scheduleDelayedItemsLayout();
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
