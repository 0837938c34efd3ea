/*
 * Edits a list of texts in a list widget whose items are all editable in place, with add and
 * delete buttons stacked at its right. Every change reaches itemsChanged: item edits through the
 * list's itemChanged, and itemsSet, itemAdd and itemDelete by emitting it themselves. itemsSet and
 * itemAdd block the list's signals while they insert, so each of them reports one change.
 */
#include "widgets/KyListEditor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "kycore/KyStringI18n.h"

namespace {
QListWidgetItem* itemMake(const QString& text) {
    auto* item = new QListWidgetItem(text);
    // Without this flag the edit triggers set below could not open an item for editing.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}
}  // namespace

KyListEditor::KyListEditor(QWidget* parent)
    : QWidget(parent),
      list_(new QListWidget(this)),
      btnAdd_(new QToolButton(this)),
      btnDelete_(new QToolButton(this)) {
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    btnAdd_->setText("+");
    btnAdd_->setToolTip(KyStringI18n::translate("Add item").qt());
    // A minus sign, so that it is as wide as the plus.
    btnDelete_->setText(QString(QChar(0x2212)));
    btnDelete_->setToolTip(KyStringI18n::translate("Delete item").qt());
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    buttons->addWidget(btnAdd_);
    buttons->addWidget(btnDelete_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    // Focus given to the editor lands in its list.
    setFocusProxy(list_);
    connect(btnAdd_, &QToolButton::clicked, this, &KyListEditor::itemAdd);
    connect(btnDelete_, &QToolButton::clicked, this, &KyListEditor::itemDelete);
    connect(list_, &QListWidget::itemChanged, this, &KyListEditor::itemsChanged);
}

QStringList KyListEditor::itemsGet() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
    // The item being edited has its new text only in its line editor so far.
    const int row = list_->currentRow();
    // A visible line editor in the viewport is the open item editor, and its text overrides the
    // current row's; with no current row nothing is overridden.
    for (auto* line : list_->viewport()->findChildren<QLineEdit*>())
        if (line->isVisible() && row >= 0) out[row] = line->text();
    return out;
}

void KyListEditor::itemsSet(const QStringList& items) {
    {
        // Clearing and adding items would otherwise emit itemChanged, once per item.
        const QSignalBlocker block(list_);
        list_->clear();
        for (const QString& text : items) list_->addItem(itemMake(text));
        // A current row lets a later itemAdd insert after the first item instead of at the top.
        if (list_->count() > 0) list_->setCurrentRow(0);
    }
    emit itemsChanged();
}

void KyListEditor::itemAdd() {
    // With no current row, currentRow is -1, so the new item goes in at the top.
    const int row = list_->currentRow() + 1;
    QListWidgetItem* item = itemMake({});
    {
        const QSignalBlocker block(list_);
        list_->insertItem(row, item);
    }
    list_->setCurrentItem(item);
    list_->editItem(item);
    emit itemsChanged();
}

void KyListEditor::itemDelete() {
    const int row = list_->currentRow();
    if (row < 0) return;
    // takeItem hands the item over to the caller, who has to delete it.
    delete list_->takeItem(row);
    emit itemsChanged();
}

QSize KyListEditor::minimumSizeHint() const {
    // Room for five text lines plus 12 pixels: at a font height of 16, 92 pixels.
    return {QWidget::minimumSizeHint().width(), 5 * fontMetrics().height() + 12};
}
