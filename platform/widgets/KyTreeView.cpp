/*
 * A tree view whose private delegate passes editor creation, filling and commit to three callbacks
 * stored on the view. The delegate reports each editor's opening and closing, so editor_ tracks
 * the open one and editingChanged fires. Row heights come from the delegate's size hint, which
 * measures the text against the width from wrapOptionGet and is never below rowHeightMin_.
 * First-column spans are set from ExtendedRole whenever the model inserts rows, resets or changes
 * data, walking into children. Column resizes and width changes schedule a relayout, so wrapped
 * rows are measured again.
 */
#include "widgets/KyTreeView.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QStyledItemDelegate>

// Hands the editor work to the view's handlers; sizes rows and editors.
class KyTreeView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(KyTreeView* view) : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // Without a callback, or when it returns null, there is no editor and the cell is not
        // edited.
        QWidget* editor = view_->editorGet_ ? view_->editorGet_(parent, index) : nullptr;
        if (editor) {
            // A filled background keeps the cell's painted text from showing through the editor.
            editor->setAutoFillBackground(true);
            view_->editorOpened(editor);
        }
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // editorClosed ignores any editor other than the tracked one.
        view_->editorClosed(editor);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // The base class is not called, so only the callback fills the editor; nothing is read from
    // the model here.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (view_->editorCustomize_) view_->editorCustomize_(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        // Likewise the model is written only by the callback.
        if (view_->editorTake_) view_->editorTake_(editor, index);
    }

    // An editor that needs more room than the cell (a list) grows downwards.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        QRect r = option.rect;
        // The top and width stay the cell's; only the height grows, to the editor's minimum size
        // hint.
        r.setHeight(std::max(r.height(), editor->minimumSizeHint().height()));
        editor->setGeometry(r);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(
            view_->wordWrap() ? wrapOptionGet(view_, option, index) : option, index);
        s.setHeight(std::max(s.height(), view_->rowHeightMin_));
        return s;
    }

private:
    KyTreeView* view_;
};

KyTreeView::KyTreeView(QWidget* parent) : QTreeView(parent) {
    setItemDelegate(new Delegate(this));
    setUniformRowHeights(false);
    setWordWrap(true);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(SelectedClicked | DoubleClicked | EditKeyPressed);
    setAllColumnsShowFocus(true);
    // Rows wrap anew when a column's width changes.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        // A delayed items layout makes the rows ask sizeHint again at the new widths.
        if (wordWrap()) scheduleDelayedItemsLayout();
    });
}

void KyTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // Only a width change matters, since the height alone does not change where lines wrap.
    if (wordWrap() && event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

QStyleOptionViewItem KyTreeView::wrapOptionGet(const QTreeView* tree,
                                               const QStyleOptionViewItem& option,
                                               const QModelIndex& index) {
    // A spanned row's text has the whole viewport width.
    int width = tree->isFirstColumnSpanned(index.row(), index.parent())
                    ? tree->viewport()->width()
                    : tree->header()->sectionSize(index.column());
    if (index.column() == tree->treePosition()) {
        // Example: with an indentation of 20 and a decorated root, a grandchild has depth 1 + 2 =
        // 3 and loses 60 px.
        int depth = tree->rootIsDecorated() ? 1 : 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
        width -= depth * tree->indentation();
    }
    if (index.data(Qt::CheckStateRole).isValid())
        width -= tree->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, tree) + 4;
    QStyleOptionViewItem opt = option;
    // The height is large so the measured text is not cut by the rect; the width is at least 1.
    opt.rect = QRect(0, 0, std::max(1, width), 1 << 20);
    return opt;
}

void KyTreeView::setModel(QAbstractItemModel* model) {
    // Drops every connection from the old model to this view, the span connections among them, so
    // it no longer drives spans.
    if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, this, nullptr);
    QTreeView::setModel(model);
    if (!model) return;
    connect(model, &QAbstractItemModel::rowsInserted, this, &KyTreeView::spansUpdate);
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { spansUpdate({}, 0, this->model()->rowCount() - 1); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                spansUpdate(tl.parent(), tl.row(), br.row());
            });
    // Covers the rows the model already has.
    spansUpdate({}, 0, model->rowCount() - 1);
}

void KyTreeView::spansUpdate(const QModelIndex& parent, int first, int last) {
    QAbstractItemModel* m = model();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m->index(row, 0, parent);
        if (!index.isValid()) continue;
        // The span is set to false as well, so a row whose role turned false loses its span.
        setFirstColumnSpanned(row, parent, index.data(ExtendedRole).toBool());
        if (m->rowCount(index) > 0) spansUpdate(index, 0, m->rowCount(index) - 1);
    }
}

void KyTreeView::inplaceEditorPost() {
    // A copy is taken because closeEditor leads through destroyEditor to editorClosed, which
    // clears editor_. commitData reaches setModelData and so the take callback.
    QWidget* editor = editor_;
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void KyTreeView::editorOpened(QWidget* editor) {
    editor_ = editor;
    emit editingChanged(true);
}

void KyTreeView::editorClosed(QWidget* editor) {
    // A close for an editor that is no longer the tracked one changes nothing.
    if (editor_ != editor) return;
    editor_ = nullptr;
    emit editingChanged(false);
}
