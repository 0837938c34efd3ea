#include "kycore_gui/KyI18nTreeTranslator.h"

#include <QApplication>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include "kycore/KyStringI18n.h"

namespace {

constexpr const char* kPropSkip = "kyI18nSkip";
constexpr const char* kTabKey = "tab";

// A platform class and property of the criteria, and where a Qt widget keeps
// that text. The class names are matched with QObject::inherits, so a class
// that comes later (an expander) is covered once it exists.
struct Mapping {
    const char* platformClass;
    const char* platformProperty;
    const char* qtClass;
    const char* qtProperty;  // null: the tab texts of a tab widget
};
constexpr Mapping kMappings[] = {
    {"TTabItem", "Text", "QTabWidget", nullptr},
    {"TButton", "Text", "QPushButton", "text"},
    {"TCheckBox", "Text", "QCheckBox", "text"},
    {"TGroupBox", "Text", "QGroupBox", "title"},
    {"TEdit", "TextPrompt", "QLineEdit", "placeholderText"},
    {"TCustomAction", "Text", "QAction", "text"},
    {"TCustomAction", "Hint", "KyAction", "hint"},
    {"TCustomAction", "Category", "KyAction", "category"},
    {"TLabel", "Text", "QLabel", "text"},
    {"TText", "Text", "QLabel", "text"},
    {"TExpander", "Text", "KyExpander", "text"},
};

QByteArray sourceKey(const char* key) {
    return QByteArray("kyI18nSrc_") + key;
}
QByteArray shownKey(const char* key) {
    return QByteArray("kyI18nShown_") + key;
}

// The translation of text for holder's key, or text itself when code has
// changed it since the last translation.
QString textTranslate(KyI18nManager& mgr, QObject* holder, const char* key,
                      const QString& current) {
    const QVariant source = holder->property(sourceKey(key));
    if (!source.isValid()) {
        holder->setProperty(sourceKey(key), current);
    } else if (current != holder->property(shownKey(key)).toString()) {
        return current;  // set by code: it stays
    }
    const QString src = holder->property(sourceKey(key)).toString();
    const QString shown = src.isEmpty() ? src : mgr.translate(src).qt();
    holder->setProperty(shownKey(key), shown);
    return shown;
}

// TLabel and TText both name a label's text: each text is translated once.
void wantedAdd(std::vector<const Mapping*>& wanted, const Mapping* m) {
    for (const Mapping* w : wanted)
        if (qstrcmp(w->qtClass, m->qtClass) == 0 && qstrcmp(w->qtProperty, m->qtProperty) == 0)
            return;
    wanted.push_back(m);
}

// Takes current as the source of holder's key and as the text shown, so that
// translating starts from it; with replace false a source taken before stays.
void textRecord(QObject* holder, const char* key, const QString& current, bool replace) {
    if (!replace && holder->property(sourceKey(key)).isValid()) return;
    holder->setProperty(sourceKey(key), current);
    holder->setProperty(shownKey(key), current);
}

// The mappings the manager's criteria ask for.
std::vector<const Mapping*> wantedGet(const KyI18nManager& mgr) {
    std::vector<const Mapping*> wanted;
    for (const auto& c : mgr.searchCriteriaGet())
        for (const auto& m : kMappings)
            if (c.className == m.platformClass)
                for (const KyString& p : c.properties)
                    if (p == m.platformProperty) wantedAdd(wanted, &m);
    return wanted;
}

// Calls f(object, mapping) for root, its tree with withChildren, and each
// wanted mapping the object's class has.
template <class F>
void treeVisit(const std::vector<const Mapping*>& wanted, QObject* root, bool withChildren, F f) {
    QList<QObject*> objects;
    if (withChildren) objects = root->findChildren<QObject*>();
    objects.prepend(root);
    for (QObject* o : objects) {
        if (o->property(kPropSkip).toBool()) continue;
        for (const Mapping* m : wanted)
            if (o->inherits(m->qtClass)) f(o, m);
    }
}

}  // namespace

void KyI18nTreeTranslator::skipSet(QObject* o, bool skip) {
    o->setProperty(kPropSkip, skip ? QVariant(true) : QVariant());
}

void KyI18nTreeTranslator::textSet(QObject* o, const char* property, const QString& source) {
    const QString shown = source.isEmpty() ? source : KyStringI18n::translate(source).qt();
    o->setProperty(sourceKey(property), source);
    o->setProperty(shownKey(property), shown);
    o->setProperty(property, shown);
}

void KyI18nTreeTranslator::treeTranslate(KyI18nManager& mgr, QObject* root) {
    if (!root) return;
    const std::vector<const Mapping*> wanted = wantedGet(mgr);
    if (wanted.empty()) return;
    treeVisit(wanted, root, true, [&mgr](QObject* o, const Mapping* m) {
        if (m->qtProperty)
            propertyTranslate(mgr, o, m->qtProperty);
        else
            tabsTranslate(mgr, o);
    });
}

void KyI18nTreeTranslator::sourcesRecord(KyI18nManager& mgr, QObject* root, bool withChildren,
                                         bool replace) {
    const std::vector<const Mapping*> wanted = wantedGet(mgr);
    if (wanted.empty()) return;
    QList<QObject*> roots{root};
    if (!root) {
        roots.clear();
        for (QWidget* w : QApplication::topLevelWidgets()) roots.append(w);
    }
    for (QObject* r : roots)
        treeVisit(wanted, r, withChildren, [replace](QObject* o, const Mapping* m) {
            if (m->qtProperty)
                propertyRecord(o, m->qtProperty, replace);
            else
                tabsRecord(o, replace);
        });
}

void KyI18nTreeTranslator::propertyTranslate(KyI18nManager& mgr, QObject* o, const char* property) {
    const QString current = o->property(property).toString();
    const QString text = textTranslate(mgr, o, property, current);
    if (text != current) o->setProperty(property, text);
}

void KyI18nTreeTranslator::tabsTranslate(KyI18nManager& mgr, QObject* o) {
    auto* tabs = qobject_cast<QTabWidget*>(o);
    if (!tabs) return;
    // Each page keeps its tab's source text: tabs may move.
    for (int i = 0; i < tabs->count(); ++i) {
        const QString current = tabs->tabText(i);
        const QString text = textTranslate(mgr, tabs->widget(i), kTabKey, current);
        if (text != current) tabs->setTabText(i, text);
    }
}

void KyI18nTreeTranslator::propertyRecord(QObject* o, const char* property, bool replace) {
    textRecord(o, property, o->property(property).toString(), replace);
}

void KyI18nTreeTranslator::tabsRecord(QObject* o, bool replace) {
    auto* tabs = qobject_cast<QTabWidget*>(o);
    if (!tabs) return;
    for (int i = 0; i < tabs->count(); ++i)
        textRecord(tabs->widget(i), kTabKey, tabs->tabText(i), replace);
}
