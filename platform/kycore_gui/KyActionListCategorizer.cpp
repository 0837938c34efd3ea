/*
 * Rebuilds the categories from scratch on each call: each action goes under the category with
 * exactly its name, and a new category is appended at the end when none matches yet.
 */
#include "kycore_gui/KyActionListCategorizer.h"

#include <algorithm>

#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"

void KyActionListCategorizer::rebuild(const KyActionList* list) {
    categories_.clear();
    if (!list) return;
    for (KyAction* a : list->actionsGet()) {
        const KyString name = a->categoryGet();
        auto it = std::find_if(categories_.begin(), categories_.end(),
                               [&](const Category& c) { return c.name == name; });
        if (it == categories_.end()) it = categories_.insert(categories_.end(), {name, {}});
        it->actions.push_back(a);
    }
}
