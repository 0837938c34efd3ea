#pragma once
// Whether a control's text fits the room the control gives it: the text's
// width in the control's font (QFontMetrics::horizontalAdvance) against its
// contents rectangle, less what the control draws beside the text (an
// icon, a check box's indicator, a header's sort arrow). A word-wrapped
// label is measured by the height its text needs at its width, and by its
// longest word against that width; rich texts are measured as laid out. An
// item of a list or tree that shows is measured by the size its delegate asks
// for against the rectangle the view gives it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "tests/i18n/TextWalk.h"

namespace i18ncheck {

struct Misfit {
    QString text;
    QString where;
    int needed = 0;
    int room = 0;
};
using MisfitSink = std::function<void(const Misfit&)>;

inline QString shownText(QString text) {
    text.replace(QRegularExpression("&(?=[^&])"), QString());
    return text.replace("&&", "&");
}

// The widest line of the text in font, a rich text as a text document lays it out.
inline int textWidth(const QString& text, const QFont& font, bool rich) {
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        return int(std::ceil(doc.idealWidth()));
    }
    const QFontMetrics fm(font);
    int w = 0;
    for (const QString& line : text.split('\n')) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

inline void buttonFit(QAbstractButton* b, const MisfitSink& sink) {
    const QString text = shownText(b->text());
    if (text.trimmed().isEmpty()) return;
    if (auto* t = qobject_cast<QToolButton*>(b);
        t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    int room = b->contentsRect().width();
    const bool icon = !b->icon().isNull();
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
        room -= b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    } else if (qobject_cast<QPushButton*>(b)) {
        room -= 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    }
    if (icon) {
        auto* t = qobject_cast<QToolButton*>(b);
        const bool beside = !t || t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        if (beside) room -= b->iconSize().width() + 4;
    }
    const int needed = textWidth(text, b->font(), false);
    if (needed > room) sink({text, pathOf(b), needed, room});
}

inline void labelFit(QLabel* l, const MisfitSink& sink) {
    if (l->text().trimmed().isEmpty()) return;
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    const int room = l->contentsRect().width() - 2 * l->margin() - l->indent() * (l->indent() > 0);
    if (!l->wordWrap()) {
        const int needed = textWidth(l->text(), l->font(), rich);
        if (needed > room) sink({l->text(), pathOf(l), needed, room});
        return;
    }
    // Wrapped: every line shows in the label's height, and no word is wider than a line.
    const int high = l->heightForWidth(l->width());
    if (high > l->height()) sink({l->text(), pathOf(l) + " (its height)", high, l->height()});
    const QString plain =
        rich ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text();
    static const QRegularExpression word("\\S+");
    for (auto it = word.globalMatch(plain); it.hasNext();) {
        const QString w = it.next().captured();
        const int needed = textWidth(w, l->font(), false);
        if (needed > room) sink({l->text() + " (" + w + ")", pathOf(l), needed, room});
    }
}

// The size an item asks for. Where the view wraps its items' texts, the
// delegate is asked for the item's height at the width it has (a view asks
// without a width, for a line of the text unwrapped).
inline QSize itemSizeNeeded(QAbstractItemView* v, const QModelIndex& i, const QRect& rect) {
    const auto* list = qobject_cast<QListView*>(v);
    const auto* tree = qobject_cast<QTreeView*>(v);
    if (!(list && list->wordWrap()) && !(tree && tree->wordWrap())) return v->sizeHintForIndex(i);
    QStyleOptionViewItem opt;
    opt.initFrom(v->viewport());
    opt.font = v->font();
    const int icon = v->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v);
    opt.decorationSize = v->iconSize().isValid() ? v->iconSize() : QSize(icon, icon);
    opt.textElideMode = v->textElideMode();
    opt.features |= QStyleOptionViewItem::WrapText;
    opt.rect = rect;
    return v->itemDelegateForIndex(i)->sizeHint(opt, i);
}

// Each item of a list or tree that shows (a tree's under expanded items),
// but the user's folders and files: the size it asks for within the
// rectangle the view gives it.
inline void itemsFit(QAbstractItemView* v, const MisfitSink& sink) {
    QAbstractItemModel* m = v->model();
    auto* tree = qobject_cast<QTreeView*>(v);
    if (!m || (!tree && !qobject_cast<QListView*>(v)) || listsUserFiles(v)) return;
    const QRect shown = v->viewport()->rect();
    std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r)
            for (int c = 0; c < m->columnCount(parent); ++c) {
                if (tree && (tree->isColumnHidden(c) || tree->isRowHidden(r, parent))) continue;
                const QModelIndex i = m->index(r, c, parent);
                if (c == 0 && tree && tree->isExpanded(i)) rows(i);
                const QRect rect = v->visualRect(i);
                if (rect.isEmpty() || !rect.intersects(shown)) continue;
                const QSize needed = itemSizeNeeded(v, i, rect);
                const QString text = i.data(Qt::DisplayRole).toString();
                const QString where = pathOf(v) + QString(" item %1,%2").arg(r).arg(c);
                if (needed.width() > rect.width())
                    sink({text, where, needed.width(), rect.width()});
                else if (needed.height() > rect.height())
                    sink({text, where + " (its height)", needed.height(), rect.height()});
            }
    };
    rows(v->rootIndex());
}

inline void tabsFit(QTabBar* t, const MisfitSink& sink) {
    for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i)) continue;
        const QString text = shownText(t->tabText(i));
        if (text.isEmpty()) continue;
        // Where the style draws the tab's text, its icon and padding left out.
        QStyleOptionTab opt;
        opt.initFrom(t);
        opt.rect = t->tabRect(i);
        opt.text = t->tabText(i);
        opt.icon = t->tabIcon(i);
        opt.iconSize = t->iconSize();
        opt.shape = t->shape();
        const int room = t->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, t).width();
        const int needed = textWidth(text, t->font(), false);
        if (needed > room) sink({text, pathOf(t) + " tab " + QString::number(i), needed, room});
    }
}

// How wide the program lets the columns of a header grow; 0: it sets no limit.
using ColumnWidest = std::function<int(const QHeaderView*)>;

// A header's titles. Where they wrap at word boundaries, each word must fit,
// unless the column is as wide as the program lets it grow (its words are
// shortened then); else the whole title must fit.
inline void headerFit(QHeaderView* h, const MisfitSink& sink, const ColumnWidest& widest) {
    QAbstractItemModel* m = h->model();
    if (!m || h->orientation() != Qt::Horizontal) return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int mark = h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
    const bool wraps = h->defaultAlignment() & Qt::TextWordWrap;
    const int limit = widest ? widest(h) : 0;
    static const QRegularExpression word("\\S+");
    for (int i = 0; i < m->columnCount(h->rootIndex()); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
        const QString text = m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        const bool sorted = h->isSortIndicatorShown() && h->sortIndicatorSection() == i;
        const int room = h->sectionSize(i) - 2 * margin - (sorted ? mark + margin : 0);
        const QString where = pathOf(h) + " column " + QString::number(i);
        if (!wraps) {
            const int needed = textWidth(text, h->font(), false);
            if (needed > room) sink({text, where, needed, room});
            continue;
        }
        if (limit > 0 && h->sectionSize(i) >= limit) continue;
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured();
            const int needed = textWidth(w, h->font(), false);
            if (needed > room) sink({text + " (" + w + ")", where, needed, room});
        }
    }
}

// A line edit's placeholder (the filter box's hint) shows whole.
inline void placeholderFit(QLineEdit* e, const MisfitSink& sink) {
    const QString text = e->placeholderText();
    if (text.isEmpty() || !e->text().isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->contentsRect();
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    // QLineEdit keeps two pixels free on either side of its text.
    const int room = r.width() - e->textMargins().left() - e->textMargins().right() - 4;
    const int needed = textWidth(text, e->font(), false);
    if (needed > room) sink({text, pathOf(e) + " placeholder", needed, room});
}

// A tool bar shows every command it holds: one it had to move behind its
// extension button (when its row is too narrow) is a misfit (needed: the
// command's width; room: none).
inline void toolBarFit(QToolBar* bar, const MisfitSink& sink) {
    for (QAction* a : bar->actions()) {
        QWidget* w = bar->widgetForAction(a);
        if (!a->isVisible() || a->isSeparator() || !w || w->isVisible()) continue;
        const auto* b = qobject_cast<QAbstractButton*>(w);
        sink({shownText(b ? b->text() : a->text()), pathOf(w) + " (behind the bar's extension)",
              w->sizeHint().width(), 0});
    }
}

// Every visible button, label, tab, header, placeholder and item of the window.
inline void windowFit(QWidget* window, const MisfitSink& sink, const ColumnWidest& widest = {}) {
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!w->isVisible() || qobject_cast<QMenu*>(w)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) buttonFit(b, sink);
        if (auto* l = qobject_cast<QLabel*>(w)) labelFit(l, sink);
        if (auto* t = qobject_cast<QTabBar*>(w)) tabsFit(t, sink);
        if (auto* h = qobject_cast<QHeaderView*>(w)) headerFit(h, sink, widest);
        if (auto* e = qobject_cast<QLineEdit*>(w)) placeholderFit(e, sink);
        if (auto* t = qobject_cast<QToolBar*>(w)) toolBarFit(t, sink);
        if (auto* v = qobject_cast<QAbstractItemView*>(w)) itemsFit(v, sink);
    }
}

}  // namespace i18ncheck
