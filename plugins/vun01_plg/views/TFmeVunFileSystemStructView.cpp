/*
 * Builds a checkable year/month/day/file tree from a nested KyVariant and reports what the user
 * checks. Each item's checked state lives in roleChecked, apart from Qt's check box. This lets
 * read-only mode hide the boxes and later restore them unchanged. A user toggle is copied to the
 * whole subtree while the tree's signals are blocked, and is followed by a single
 * onSelectionChange call. The selection is read depth first, in tree order, so the path and name
 * lists stay parallel.
 */
#include "plugins/vun01_plg/views/TFmeVunFileSystemStructView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "core/events/TrovikEvents.h"
#include "coregui/meter/KyMeterI18n.h"
#include "kycore/KyStringI18n.h"
#include "widgets/KyTreeView.h"

using TrovikEvents::itemOf;

namespace {
// groupMake builds levels 1 to 3. When a level-3 group adds children, level + 1 equals 4, so they
// are built by fileMake. For example, year(1) leads to month(2), then day(3), then files.
constexpr int kFileLevel = 4;

// Rows as high as their text wrapped to the width the tree leaves them at
// their depth, beside the check box.
class WrappedRows : public QStyledItemDelegate {
public:
    explicit WrappedRows(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(KyTreeView::wrapOptionGet(tree_, option, index),
                                             index);
    }

private:
    QTreeView* tree_;
};

}  // namespace

TFmeVunFileSystemStructView::TFmeVunFileSystemStructView(TComponent* owner) : TFrame(owner) {
    setObjectName("FmeVunFileSystemStructView");
    resize(320, 240);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    cbxSelectAll_ = new QCheckBox(this);
    cbxSelectAll_->setObjectName("cbxSelectAll_");
    // Starts disabled to match readOnly_'s initial true; readOnlySet(false) enables it.
    cbxSelectAll_->setEnabled(false);
    // This runs before tvFs_ exists, so textsTranslate only sets the check box text and then
    // returns at its null check.
    textsTranslate(KyStringI18n::defaultDomain);
    lay->addWidget(cbxSelectAll_);
    tvFs_ = new QTreeWidget(this);
    tvFs_->setObjectName("tvFs_");
    tvFs_->setColumnCount(1);
    tvFs_->header()->hide();
    // Four levels deep, a file's row shows its name and size in a one-column
    // tile: a narrow indentation, and a second line where a large size needs one.
    tvFs_->setIndentation(12);
    tvFs_->setWordWrap(true);
    // With no elision, a long name or size wraps onto a second line instead of being cut short.
    tvFs_->setTextElideMode(Qt::ElideNone);
    tvFs_->setItemDelegate(new WrappedRows(tvFs_));
    // Rows wrap anew when the width changes (a scroll bar comes or goes).
    connect(tvFs_->header(), &QHeaderView::sectionResized, tvFs_,
            [this] { tvFs_->doItemsLayout(); });
    lay->addWidget(tvFs_, 1);
    connect(cbxSelectAll_, &QCheckBox::toggled, this, [this] { cbxSelectAll_Change(); });
    connect(tvFs_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { tvFs_ChangeCheck(item); });
}

void TFmeVunFileSystemStructView::textsTranslate(const KyString& domain) {
    domain_ = domain;
    cbxSelectAll_->setText(KyMeterI18n::translate("Select all", domain).qt());
    if (!tvFs_) return;
    // Without the blocker, each setText would emit itemChanged into tvFs_ChangeCheck.
    const QSignalBlocker block(tvFs_);
    itemsEach([this](QTreeWidgetItem* item) {
        if (isFile(item)) item->setText(0, fileTextGet(item));
    });
}

// ---- the tree -----------------------------------------------------------------

void TFmeVunFileSystemStructView::fileListSet(const KyVariant& tree) {
    // An empty value keeps both the old tree and its checks.
    if (tree.isEmpty()) return;
    // This runs on the old items, so the module learns of an emptied selection if any file was
    // checked. The new items start with no roleChecked, which reads as unchecked.
    checkedClear();
    QList<QTreeWidgetItem*> tops;
    for (const KyVariant& group : tree.items()) {
        // A year without anything in it is left out; empty months and days are shown.
        if (itemOf(group, 1).count() == 0) continue;
        tops.append(groupMake(group, 1));
    }
    // The items were built before being added, so clearing and inserting under the blocker emits
    // no itemChanged.
    const QSignalBlocker block(tvFs_);
    tvFs_->setUpdatesEnabled(false);
    tvFs_->clear();
    tvFs_->addTopLevelItems(tops);
    tvFs_->setUpdatesEnabled(true);
}

QTreeWidgetItem* TFmeVunFileSystemStructView::groupMake(const KyVariant& group, int level) const {
    auto* item = new QTreeWidgetItem(QStringList{itemOf(group, 0).asString().qt()});
    checkBoxShow(item);
    for (const KyVariant& child : itemOf(group, 1).items())
        item->addChild(level + 1 == kFileLevel ? fileMake(child) : groupMake(child, level + 1));
    return item;
}

QTreeWidgetItem* TFmeVunFileSystemStructView::fileMake(const KyVariant& file) const {
    auto* item = new QTreeWidgetItem;
    // Only file items get rolePath, and isFile depends on that.
    item->setData(0, rolePath, itemOf(file, 0).asString().qt());
    item->setData(0, roleName, itemOf(file, 1).asString().qt());
    item->setData(0, roleSize, qulonglong(itemOf(file, 2).asUInt64()));
    item->setText(0, fileTextGet(item));
    checkBoxShow(item);
    return item;
}

QString TFmeVunFileSystemStructView::fileTextGet(const QTreeWidgetItem* item) const {
    // The format string is translated from domain_ on every call, so textsTranslate can re-render
    // file rows after a language change.
    return KyString::format(KyMeterI18n::translate("%s, size: %db", domain_),
                            KyString(item->data(0, roleName).toString()),
                            (unsigned long long)item->data(0, roleSize).toULongLong())
        .qt();
}

bool TFmeVunFileSystemStructView::isFile(const QTreeWidgetItem* item) {
    return item->data(0, rolePath).isValid();
}

bool TFmeVunFileSystemStructView::isChecked(const QTreeWidgetItem* item) {
    return item->data(0, roleChecked).toBool();
}

void TFmeVunFileSystemStructView::itemsEach(
    const std::function<void(QTreeWidgetItem*)>& visit) const {
    // QTreeWidgetItemIterator visits parents before their children, in row order.
    for (QTreeWidgetItemIterator it(tvFs_); *it; ++it) visit(*it);
}

// ---- checks -------------------------------------------------------------------

void TFmeVunFileSystemStructView::checkBoxShow(QTreeWidgetItem* item) const {
    // In read-only mode the flag is removed and CheckStateRole is cleared, so no box is drawn;
    // roleChecked is left as it was.
    if (readOnly_) {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setData(0, Qt::CheckStateRole, QVariant());
        return;
    }
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // setCheckState emits itemChanged, so every caller blocks the tree's signals first.
    item->setCheckState(0, isChecked(item) ? Qt::Checked : Qt::Unchecked);
}

void TFmeVunFileSystemStructView::itemCheckedSet(QTreeWidgetItem* item, bool checked) {
    item->setData(0, roleChecked, checked);
    checkBoxShow(item);
    // Recursion sets the item first, then every descendant, down to the files.
    for (int i = 0; i < item->childCount(); ++i) itemCheckedSet(item->child(i), checked);
}

void TFmeVunFileSystemStructView::tvFs_ChangeCheck(QTreeWidgetItem* item) {
    // Only a toggled box: the item's other changes (ours included) pass by.
    const QVariant box = item->data(0, Qt::CheckStateRole);
    if (readOnly_ || !box.isValid()) return;
    const bool checked = box.toInt() == Qt::Checked;
    // A signal where the box already matches roleChecked, such as after a text change, is ignored.
    if (checked == isChecked(item)) return;
    {
        // Blocked so the recursive setCheckState calls do not re-enter this slot once per
        // descendant.
        const QSignalBlocker block(tvFs_);
        itemCheckedSet(item, checked);
    }
    selectionChangeNotify();
}

void TFmeVunFileSystemStructView::cbxSelectAll_Change() {
    allCheckedSet(cbxSelectAll_->isChecked());
}

void TFmeVunFileSystemStructView::allCheckedSet(bool checked) {
    {
        const QSignalBlocker block(tvFs_);
        for (int i = 0; i < tvFs_->topLevelItemCount(); ++i)
            itemCheckedSet(tvFs_->topLevelItem(i), checked);
    }
    selectionChangeNotify();
}

void TFmeVunFileSystemStructView::checkedClear() {
    bool any = false;
    // Computed before the clear, so the notification happens only when a file was actually
    // checked.
    itemsEach([&](QTreeWidgetItem* item) { any = any || (isFile(item) && isChecked(item)); });
    {
        const QSignalBlocker block(tvFs_);
        for (int i = 0; i < tvFs_->topLevelItemCount(); ++i)
            itemCheckedSet(tvFs_->topLevelItem(i), false);
    }
    // Clearing a selection that is already empty sends nothing.
    if (any) selectionChangeNotify();
}

void TFmeVunFileSystemStructView::selectionChangeNotify() {
    if (onSelectionChange) onSelectionChange();
}

KyStringArray TFmeVunFileSystemStructView::selectedGet(int role) const {
    KyStringArray out;
    // The checks in roleChecked survive, but read-only mode reports none.
    if (readOnly_) return out;
    itemsEach([&](QTreeWidgetItem* item) {
        if (isFile(item) && isChecked(item)) out.push_back(item->data(0, role).toString());
    });
    return out;
}

KyStringArray TFmeVunFileSystemStructView::selectedPathsGet() const {
    return selectedGet(rolePath);
}

KyStringArray TFmeVunFileSystemStructView::selectedNamesGet() const {
    return selectedGet(roleName);
}

void TFmeVunFileSystemStructView::readOnlySet(bool readOnly) {
    // Must be set before the loop, because checkBoxShow reads readOnly_.
    readOnly_ = readOnly;
    cbxSelectAll_->setEnabled(!readOnly);
    const QSignalBlocker block(tvFs_);
    tvFs_->setUpdatesEnabled(false);
    // Going back to editable rebuilds each box from roleChecked, so earlier checks reappear.
    itemsEach([this](QTreeWidgetItem* item) { checkBoxShow(item); });
    tvFs_->setUpdatesEnabled(true);
}
