#pragma once
// Groups the actions of a list by category for a menu: the categories in the
// order their first action appears, each with its actions in list order. An
// empty category name stands for the actions that belong to none.
#include <vector>

#include "kycore/KyString.h"

class KyAction;
class KyActionList;

class KyActionListCategorizer {
public:
    struct Category {
        KyString name;
        std::vector<KyAction*> actions;
    };

    // Regroups the list's actions now (null: no categories).
    void rebuild(const KyActionList* list);
    const std::vector<Category>& categoriesGet() const { return categories_; }

private:
    std::vector<Category> categories_;
};
