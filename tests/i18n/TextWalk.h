#pragma once
// The texts a person sees in a window: window titles, the text of labels,
// buttons and group boxes, placeholders, tool tips, tab texts, the items of
// combo boxes and item views, header data, the log page's lines and the
// actions of menus (their texts and tips, sub-menus included). Each comes
// with where it was seen.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <functional>

namespace i18ncheck {

struct Seen {
    QString text;
    QString where;
};
using Sink = std::function<void(const Seen&)>;

// "TFrmMain/tabs_/btnX": the object names (else class names) from the window down.
inline QString pathOf(const QObject* o) {
    QStringList parts;
    for (; o; o = o->parent()) {
        parts.prepend(o->objectName().isEmpty() ? QString(o->metaObject()->className())
                                                : o->objectName());
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
    }
    return parts.join('/');
}

inline void emitText(const Sink& sink, const QString& text, const QObject* o, const char* what) {
    if (!text.trimmed().isEmpty()) sink({text, pathOf(o) + " (" + what + ")"});
}

inline void menuWalk(QMenu* menu, const Sink& sink, int depth = 0) {
    if (!menu || depth > 8) return;
    emitText(sink, menu->title(), menu, "menu title");
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString where =
            pathOf(menu) + "/" + (a->objectName().isEmpty() ? a->text() : a->objectName());
        if (!a->text().trimmed().isEmpty()) sink({a->text(), where + " (menu item)"});
        // Qt makes a tip of the text when none is set (without its mnemonic
        // marks and "..."); only a tip of its own counts.
        QString plain = a->text();
        plain.remove('&').remove("...");
        if (!a->toolTip().isEmpty() && a->toolTip() != plain)
            sink({a->toolTip(), where + " (menu item tip)"});
        if (!a->statusTip().isEmpty()) sink({a->statusTip(), where + " (menu item status tip)"});
        if (a->menu()) menuWalk(a->menu(), sink, depth + 1);
    }
}

inline void headerWalk(QHeaderView* h, const Sink& sink) {
    QAbstractItemModel* m = h->model();
    if (!m || !h->isVisible()) return;
    const int n = h->orientation() == Qt::Horizontal ? m->columnCount(h->rootIndex())
                                                     : m->rowCount(h->rootIndex());
    for (int i = 0; i < n; ++i) {
        if (h->isSectionHidden(i)) continue;
        emitText(sink, m->headerData(i, h->orientation(), Qt::DisplayRole).toString(), h, "header");
        emitText(sink, m->headerData(i, h->orientation(), Qt::ToolTipRole).toString(), h,
                 "header tip");
    }
}

// Lists of the user's own folders and files, whose names are no texts of the
// program: the folder dialog's tree, and the file chooser's lists and folder
// box (its file types are the program's).
inline bool listsUserFiles(const QWidget* w) {
    if (w->objectName() == "tvFolders_") return true;
    if (w->objectName() == "fileTypeCombo") return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QFileDialog*>(p)) return true;
    return false;
}

// The log page's lines, "<time> [<level>] <message>": the level and the
// message are each a text of their own.
inline void logLinesWalk(QAbstractItemView* v, const Sink& sink) {
    static const QRegularExpression line("^(\\S+ \\S+) \\[([^\\]]+)\\] (.*)$",
                                         QRegularExpression::DotMatchesEverythingOption);
    QAbstractItemModel* m = v->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString text = m->index(r, 0).data().toString();
        const auto parts = line.match(text);
        if (!parts.hasMatch()) {
            emitText(sink, text, v, "log line");
            continue;
        }
        emitText(sink, parts.captured(1), v, "log line's time");
        emitText(sink, parts.captured(2), v, "log line's level");
        emitText(sink, parts.captured(3), v, "log line's message");
    }
}

// The texts an item view shows: its rows (the first 200) and their children,
// every column. Left out: the user's folders and files.
inline void itemsWalk(QAbstractItemView* v, const Sink& sink) {
    QAbstractItemModel* m = v->model();
    if (!m || listsUserFiles(v)) return;
    if (v->objectName() == "lvLog_") return logLinesWalk(v, sink);
    std::function<void(const QModelIndex&, int)> rows = [&](const QModelIndex& parent, int depth) {
        const int n = std::min(m->rowCount(parent), 200);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < m->columnCount(parent); ++c) {
                const QModelIndex i = m->index(r, c, parent);
                emitText(sink, i.data(Qt::DisplayRole).toString(), v, "item");
                emitText(sink, i.data(Qt::ToolTipRole).toString(), v, "item tip");
                if (c == 0 && depth < 3 && m->hasChildren(i)) rows(i, depth + 1);
            }
    };
    rows(v->rootIndex(), 0);
}

// One widget's own texts.
inline void widgetTexts(QWidget* w, const Sink& sink) {
    if (w->isWindow()) emitText(sink, w->windowTitle(), w, "window title");
    emitText(sink, w->toolTip(), w, "tool tip");
    if (auto* l = qobject_cast<QLabel*>(w)) emitText(sink, l->text(), w, "text");
    if (auto* b = qobject_cast<QAbstractButton*>(w)) emitText(sink, b->text(), w, "text");
    if (auto* g = qobject_cast<QGroupBox*>(w)) emitText(sink, g->title(), w, "title");
    if (auto* e = qobject_cast<QLineEdit*>(w))
        emitText(sink, e->placeholderText(), w, "placeholder");
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable() && c->lineEdit())
            emitText(sink, c->lineEdit()->placeholderText(), w, "placeholder");
        if (!listsUserFiles(c))
            for (int i = 0; i < c->count(); ++i) emitText(sink, c->itemText(i), w, "item");
    }
    if (auto* t = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i)) continue;
            emitText(sink, t->tabText(i), w, "tab");
            emitText(sink, t->tabToolTip(i), w, "tab tip");
        }
    if (auto* h = qobject_cast<QHeaderView*>(w))
        headerWalk(h, sink);
    else if (auto* v = qobject_cast<QAbstractItemView*>(w))
        itemsWalk(v, sink);
}

// The window's visible widgets, and the menus that hang from it (popup
// menus are walked whether they show now or not: their items are what a
// right click shows).
inline void windowWalk(QWidget* window, const Sink& sink) {
    if (!window) return;
    if (auto* menu = qobject_cast<QMenu*>(window)) return menuWalk(menu, sink);
    widgetTexts(window, sink);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            menuWalk(menu, sink);
            continue;
        }
        if (w->isVisible()) widgetTexts(w, sink);
    }
}

}  // namespace i18ncheck
