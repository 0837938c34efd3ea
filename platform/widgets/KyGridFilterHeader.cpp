#include "widgets/KyGridFilterHeader.h"

#include <QLineEdit>
#include <QTimer>

#include "kycore_gui/KyUtilities.h"

KyGridFilterHeader::KyGridFilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    report_ = new QTimer(this);
    report_->setSingleShot(true);
    report_->setInterval(300);
    connect(report_, &QTimer::timeout, this,
            [this] { KyUtilities::guarded([this] { emit filtersChanged(textsGet()); }); });
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { editorsSync(); });
    connect(this, &QHeaderView::sectionResized, this, [this] { editorsPlace(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { editorsPlace(); });
}

QStringList KyGridFilterHeader::textsGet() const {
    QStringList out;
    for (const QLineEdit* e : editors_) out << e->text();
    return out;
}

void KyGridFilterHeader::textsClear() {
    for (QLineEdit* e : editors_) e->clear();
}

QLineEdit* KyGridFilterHeader::editorGet(int section) const {
    return section >= 0 && section < int(editors_.size()) ? editors_[size_t(section)] : nullptr;
}

void KyGridFilterHeader::titleHeightSet(int height) {
    if (height == titleHeight_) return;
    titleHeight_ = height;
    updateGeometry();
    // The view places its header by the header's size hint when it lays itself out.
    if (parentWidget()) QMetaObject::invokeMethod(parentWidget(), "updateGeometries");
    editorsPlace();
}

int KyGridFilterHeader::editorHeight() const {
    return editors_.empty() ? 0 : editors_.front()->sizeHint().height();
}

QSize KyGridFilterHeader::sizeHint() const {
    return {QHeaderView::sizeHint().width(), titleHeight_ + editorHeight()};
}

void KyGridFilterHeader::paintSection(QPainter* painter, const QRect& rect,
                                      int logicalIndex) const {
    QHeaderView::paintSection(painter, QRect(rect.topLeft(), QSize(rect.width(), titleHeight_)),
                              logicalIndex);
}

void KyGridFilterHeader::updateGeometries() {
    QHeaderView::updateGeometries();
    editorsPlace();
}

void KyGridFilterHeader::editorsSync() {
    // A new set of sections (a new data type) starts without filters.
    const bool hadEditors = !editors_.empty();
    const bool hadTexts = !textsGet().join(QString()).isEmpty();
    for (QLineEdit* e : editors_) delete e;
    editors_.clear();
    for (int i = 0; i < count(); ++i) {
        auto* e = new QLineEdit(viewport());
        e->setObjectName(QStringLiteral("columnFilter%1").arg(i));
        e->setClearButtonEnabled(true);
        connect(e, &QLineEdit::textChanged, report_, qOverload<>(&QTimer::start));
        editors_.push_back(e);
    }
    if (!hadEditors) updateGeometry();
    if (hadTexts) emit filtersChanged(textsGet());
    editorsPlace();
}

void KyGridFilterHeader::editorsPlace() {
    const int h = editorHeight();
    for (int i = 0; i < int(editors_.size()); ++i) {
        QLineEdit* e = editors_[size_t(i)];
        if (isSectionHidden(i)) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(i), titleHeight_, sectionSize(i), h);
        e->show();
    }
}
