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
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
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
    if (auto* t = qobject_cast<QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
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
        int room = t->tabRect(i).width() -
                   2 * t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t) / 2;
        if (!t->tabIcon(i).isNull()) room -= t->iconSize().width() + 4;
        const int needed = textWidth(text, t->font(), false);
        if (needed > room) sink({text, pathOf(t) + " tab " + QString::number(i), needed, room});
    }
}

inline void headerFit(QHeaderView* h, const MisfitSink& sink) {
    QAbstractItemModel* m = h->model();
    if (!m || h->orientation() != Qt::Horizontal) return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < m->columnCount(h->rootIndex()); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
        const QString text = m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        const int room = h->sectionSize(i) - 2 * margin;
        const int needed = textWidth(text, h->font(), false);
        if (needed > room) sink({text, pathOf(h) + " column " + QString::number(i), needed, room});
    }
}

// Every visible button, label, tab and header of the window.
inline void windowFit(QWidget* window, const MisfitSink& sink) {
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!w->isVisible() || qobject_cast<QMenu*>(w)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) buttonFit(b, sink);
        if (auto* l = qobject_cast<QLabel*>(w)) labelFit(l, sink);
        if (auto* t = qobject_cast<QTabBar*>(w)) tabsFit(t, sink);
        if (auto* h = qobject_cast<QHeaderView*>(w)) headerFit(h, sink);
    }
}

}  // namespace i18ncheck
