#pragma once
// Whether a control's text fits the room the control gives it: the text's
// width in the control's font (QFontMetrics::horizontalAdvance) against its
// contents rectangle, less what the control draws beside the text (an
// icon, a check box's indicator, a header's sort arrow). Word-wrapped labels
// wrap instead, and rich texts are measured as laid out.
#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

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
    if (l->wordWrap() || l->text().trimmed().isEmpty()) return;
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    const int room = l->contentsRect().width() - 2 * l->margin() - l->indent() * (l->indent() > 0);
    const int needed = textWidth(l->text(), l->font(), rich);
    if (needed > room) sink({l->text(), pathOf(l), needed, room});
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

// Every visible button, label, tab, header and placeholder of the window.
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
    }
}

}  // namespace i18ncheck
