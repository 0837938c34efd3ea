#pragma once
// The data browser's selectors: the session, appliance and data type boxes in an
// expander, each with its reset command, and the pop-up list that a click on a box
// opens over the model's list of that kind. A row chosen there is selected in the
// model, with the boxes that follow from it when their list holds one row.
// GUI thread only.
#include <QObject>
#include <cstdint>
#include <functional>

#include "kycore/KyString.h"

class KyAction;
class KyActionList;
class KyDataSetGroupModel;
class KyExpander;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QWidget;
class TDataSet;
class TDmPersistentData;

class KyBrowserSelectorBar : public QObject {
    Q_OBJECT
public:
    // The actions go into acts, the boxes into an expander under page, the pop-up
    // over page.
    KyBrowserSelectorBar(QWidget* page, KyActionList* acts, TDmPersistentData* data);

    // Called after a data type was selected, with the one the model holds now.
    void typeSelectedHandlerSet(std::function<void(const KyString& dtable)> handler) {
        typeSelected_ = std::move(handler);
    }

    void sessionReset();
    void allSelectionsReset();
    // -1 (empty): the list's current row.
    void sessionSelectionApply(int64_t id);
    void applSelectionApply(const KyString& id);
    void dataTypeSelectionApply(const KyString& dtable);

    void popupOpen(QWidget* control, TDataSet* ds, const KyString& field);
    void popupClose(bool apply);
    bool popupIsOpen() const;
    // Nothing over an empty list; a second click closes the open list.
    void sessionsDropDown();
    void applsDropDown();
    void dataTypesDropDown();

    void textsTranslate();
    void typeSelectorTranslate();
    // The list lets go of its data set.
    void listRelease();

    KyAction* actSessionReset_ = nullptr;
    KyAction* actApplReset_ = nullptr;
    KyAction* actTypeReset_ = nullptr;
    KyAction* actSelect_ = nullptr;
    KyAction* actCancel_ = nullptr;
    KyExpander* gbxDataSelector_ = nullptr;
    QLabel* lblSelSessions_ = nullptr;
    QLabel* lblAppls_ = nullptr;
    QLabel* lblType_ = nullptr;
    QLineEdit* pbxSessions_ = nullptr;
    QLineEdit* pbxAppls_ = nullptr;
    QLineEdit* pbxDataType_ = nullptr;
    QFrame* pop_ = nullptr;
    QWidget* pnlPop_ = nullptr;
    QListView* lv_ = nullptr;
    KyDataSetGroupModel* lvModel_ = nullptr;
    QPushButton* btnPopOk_ = nullptr;
    QPushButton* btnPopCancel_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actionsCreate();
    void boxesCreate(QWidget* page);
    void popupCreate(QWidget* page);
    // The rows that follow from the chosen row of ds.
    void choiceApply(TDataSet* ds, int row);

    KyActionList* acts_;
    TDmPersistentData* data_;
    TDataSet* popupDs_ = nullptr;
    std::function<void(const KyString&)> typeSelected_;
};
