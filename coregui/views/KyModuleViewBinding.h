#pragma once
// A module view's tie to the module it shows: the guard that binds and unbinds
// once, the module's id (kept when the module goes), the module's three image
// lists (those of its GUI base; none while unbound) handed to the view's
// interactive menu and glyphs, and the table from which a view makes its own
// actions. The tile base holds one for every module view. GUI thread only.
#include <QPointer>
#include <initializer_list>

#include "core/workspace/TDmModule.h"
#include "coregui/common/KyModuleGui.h"
#include "kycore/KyString.h"
#include "kycore_gui/KyAction.h"

class KyActionList;
class KyGlyph;
class KyImageList;
class TFmeModuleViewBase;

class KyModuleViewBinding {
public:
    explicit KyModuleViewBinding(TFmeModuleViewBase& view) : view_(view) {}

    // Binds the view to the module under its id, or unbinds it (null; the id
    // stays). False, and nothing changes, when the module is the one bound, or
    // null while none is; a module that went (its pointer reads null) still
    // unbinds. Bound, the view is named after the safe id (the modules view
    // finds tiles by it).
    bool moduleSet(TDmModule* module, const KyString& id);
    TDmModule* moduleGet() const { return module_; }
    template <class M>
    M* moduleAs() const {
        return qobject_cast<M*>(module_.data());
    }
    // The module's id changed while bound (a renamed module).
    void idSet(const KyString& id);
    const KyString& idGet() const { return id_; }

    KyImageList* imagesSmallGet() const;
    KyImageList* imagesMedGet() const;
    KyImageList* imagesBigGet() const;
    // The view's interactive menu takes the small images and the big icons, each
    // glyph the small images; all of them none while unbound.
    void imagesShow(std::initializer_list<KyGlyph*> glyphs) const;

    // One action of a view's table: its texts bound to the translation manager
    // (category null: the menu's top level); with an update handler it starts
    // disabled until the handler runs.
    template <class V>
    struct ActionDef {
        KyAction** action;
        const char* name;
        const char* category;
        const char* text;
        const char* hint;
        void (V::*execute)(KyAction*);
        void (V::*update)(KyAction*);
    };
    // The view's actions in its action list acts_, in table order.
    template <class V>
    static void actionsMake(V* view, std::initializer_list<ActionDef<V>> defs) {
        for (const ActionDef<V>& d : defs) {
            KyAction::Handler update;
            if (d.update) update = [view, f = d.update](KyAction* a) { (view->*f)(a); };
            *d.action = actionMake(
                view->acts_, d.name, d.category, d.text, d.hint,
                [view, f = d.execute](KyAction* a) { (view->*f)(a); }, std::move(update));
        }
    }
    static KyAction* actionMake(KyActionList* acts, const char* name, const char* category,
                                const char* text, const char* hint, KyAction::Handler execute = {},
                                KyAction::Handler update = {});

private:
    KyModuleGui::Images imagesGet() const;

    TFmeModuleViewBase& view_;    // holds this binding
    QPointer<TDmModule> module_;  // not owned; the module may go first
    KyString id_;
    bool bound_ = false;  // a module was set and not unset since
};
