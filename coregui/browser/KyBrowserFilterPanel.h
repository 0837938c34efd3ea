#pragma once
// The data browser's filter panel: the tag filter pane and the data filter pane
// side by side, the commands that show the panel and switch the model's filters on
// and off, and the filter texts the settings file keeps per data type. The panes'
// changes reach the model only while the panel shows. GUI thread only.
#include <QObject>

#include "kycore/KyString.h"

class KyAction;
class KyActionList;
class KyStreamIntf;
class TComponent;
class TDmPersistentData;
class TFmeDbFilterBuilder;
class TFmeDbTagFilterBuilder;

class KyBrowserFilterPanel : public QObject {
    Q_OBJECT
public:
    // The actions go into acts; the panes belong to owner and lie in a panel under parent.
    KyBrowserFilterPanel(TComponent* owner, QWidget* parent, KyActionList* acts,
                         TDmPersistentData* data);

    // Shows or hides the panel.
    void filterShowToggle();
    bool filterShownGet() const;
    // Switches the model's filters off or on.
    void filterActiveToggle();
    void filterToggleTextUpdate();
    // A pane applied: the model takes both filters; a refused one is shown.
    void onDataFilterChanged(bool tagPane);
    // The panes take the stored texts of another data type, and the model both filters.
    void typeFollow(const KyString& dtable);
    KyString filterDtableGet() const { return filterDtable_; }
    // The panes' texts into the settings; one not loaded stays as it was stored.
    void dataFiltersSave(KyStreamIntf& s) const;
    void textsTranslate();

    KyAction* actViewFilter_ = nullptr;
    KyAction* actViewFilterToggle_ = nullptr;
    QWidget* filterPanel_ = nullptr;
    TFmeDbFilterBuilder* dataFilterPane_ = nullptr;
    TFmeDbTagFilterBuilder* tagFilterPane_ = nullptr;

private:
    void actionsCreate();
    void panesCreate(TComponent* owner, QWidget* parent);
    void filtersToModel();

    KyActionList* acts_;
    TDmPersistentData* data_;
    KyString filterDtable_;
    // While the panes take a data type's texts their change notices are not the user's.
    bool filtersLoading_ = false;
    // A stored text not loaded (none yet, a file that could not be read, a text that did not
    // parse) stays in the file until the user applies that pane.
    bool dataFilterStoredKept_ = true;
    bool tagFilterStoredKept_ = true;
};
