/*
 * Puts one line edit per column under the header's titles, on the viewport. editorsSync builds the
 * editors whenever the section count changes, and editorsPlace lines them up with the sections
 * after every resize, move or geometry pass. The header's height is the title band plus the
 * editors' height. Typing restarts a single-shot timer, and its timeout emits filtersChanged with
 * every editor's text. The title text is shortened word by word to fit its section.
 */
#include "widgets/KyGridFilterHeader.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>

namespace {
const QRegularExpression& wordRe() {
    // Built once and shared by the title elision and the width measures.
    static const QRegularExpression re(QStringLiteral("\\S+"));
    return re;
}
}  // namespace

#include "kycore_gui/KyUtilities.h"

KyGridFilterHeader::KyGridFilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    report_ = new QTimer(this);
    report_->setSingleShot(true);
    // Each text change restarts the timer, so filtersChanged comes once, 300 ms after typing
    // stops.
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
    // The view places its header by the header's size hint when it lays itself out; its own
    // size hints hold the header's height.
    if (parentWidget()) {
        // Called by name because the view's updateGeometries is not public.
        QMetaObject::invokeMethod(parentWidget(), "updateGeometries");
        parentWidget()->updateGeometry();
    }
    editorsPlace();
}

int KyGridFilterHeader::editorHeight() const {
    // With no editors the header is only as tall as the title band.
    return editors_.empty() ? 0 : editors_.front()->sizeHint().height();
}

QSize KyGridFilterHeader::sizeHint() const {
    return {QHeaderView::sizeHint().width(), titleHeight_ + editorHeight()};
}

void KyGridFilterHeader::paintSection(QPainter* painter, const QRect& rect,
                                      int logicalIndex) const {
    // The title is painted only in the top band; the editors cover the rest.
    QHeaderView::paintSection(painter, QRect(rect.topLeft(), QSize(rect.width(), titleHeight_)),
                              logicalIndex);
}

void KyGridFilterHeader::initStyleOptionForIndex(QStyleOptionHeader* option,
                                                 int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The style cuts a word that cannot wrap on both sides: shorten it on the right.
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // Each word is elided on its own to the room left, and the spaces between words are kept. Only
    // a word too wide for the section gets cut.
    const int room = sectionSize(logicalIndex) - titleChromeWidth(sorted);
    const QFontMetrics fm(font());
    QString text;
    qsizetype done = 0;
    for (auto it = wordRe().globalMatch(option->text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        text += option->text.mid(done, m.capturedStart() - done);
        text += fm.elidedText(m.captured(), Qt::ElideRight, room);
        done = m.capturedEnd();
    }
    option->text = text + option->text.mid(done);
}

int KyGridFilterHeader::titleChromeWidth(bool sorted) const {
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int mark = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this);
    // Both side margins, plus 2, plus the mark and one more margin when sorted. For example, with
    // a margin of 4 and a mark of 16 this is 10 unsorted and 30 sorted.
    return 2 * margin + 2 + (sorted ? mark + margin : 0);
}

int KyGridFilterHeader::sectionWidthForWordsGet(int logicalIndex) const {
    if (!model()) return 0;
    const QString title = model()->headerData(logicalIndex, orientation()).toString();
    const QFontMetrics fm(font());
    int widest = 0;
    for (auto it = wordRe().globalMatch(title); it.hasNext();)
        widest = std::max(widest, fm.horizontalAdvance(it.next().captured()));
    // With room for the sort indicator: a click on the title shows it.
    return widest + titleChromeWidth(true);
}

int KyGridFilterHeader::sectionWidthForTitleGet(int logicalIndex) const {
    if (!model()) return 0;
    const QString title = model()->headerData(logicalIndex, orientation()).toString();
    return QFontMetrics(font()).horizontalAdvance(title) + titleChromeWidth(true);
}

void KyGridFilterHeader::updateGeometries() {
    QHeaderView::updateGeometries();
    editorsPlace();
}

void KyGridFilterHeader::editorsSync() {
    // A new set of sections (a new data type) starts without filters.
    const bool hadEditors = !editors_.empty();
    // Texts are empty only when no filter was typed.
    const bool hadTexts = !textsGet().join(QString()).isEmpty();
    for (QLineEdit* e : editors_) delete e;
    editors_.clear();
    for (int i = 0; i < count(); ++i) {
        auto* e = new QLineEdit(viewport());
        e->setObjectName(QStringLiteral("columnFilter%1").arg(i));
        e->setClearButtonEnabled(true);
        // Every editor restarts the same timer, so edits in several columns are reported together.
        connect(e, &QLineEdit::textChanged, report_, qOverload<>(&QTimer::start));
        editors_.push_back(e);
    }
    // The first editors add their height to the size hint.
    if (!hadEditors) updateGeometry();
    // Filters that were set are now gone, so this is reported at once instead of after the timer.
    if (hadTexts) emit filtersChanged(textsGet());
    editorsPlace();
}

void KyGridFilterHeader::editorsPlace() {
    const int h = editorHeight();
    for (int i = 0; i < int(editors_.size()); ++i) {
        QLineEdit* e = editors_[size_t(i)];
        // A hidden section's editor is hidden too.
        if (isSectionHidden(i)) {
            e->hide();
            continue;
        }
        // The editor sits below the title band at the section's position in the viewport and takes
        // its width.
        e->setGeometry(sectionViewportPosition(i), titleHeight_, sectionSize(i), h);
        e->show();
    }
}
