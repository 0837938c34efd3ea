#pragma once
// The lists "Visible elements:" and "Hidden elements:" of a data view's
// labelled values, with the actions and drags that move elements between
// them. Each item shows the label of one indexed link and remembers it; the
// links change only on apply.
#include <QListWidgetItem>
#include <QPointer>

#include "kycore_gui/KyReflectedClassPropertyLink.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyI18nManagerScope;
class KyMoveListBox;
class QLabel;
class QToolButton;
class TFmeDataSourceView;

class TFmeLabelledValueViewConfig : public TFrame {
    Q_OBJECT
public:
    // A list item and the link it stands for.
    class LinkItem : public QListWidgetItem {
    public:
        explicit LinkItem(KyReflectedClassPropertyLink* link);
        QPointer<KyReflectedClassPropertyLink> link;
    };

    explicit TFmeLabelledValueViewConfig(TComponent* owner = nullptr, QWidget* parent = nullptr);

    virtual void i18nInit();
    virtual void onI18nStringsUpdate(QObject* sender) { (void)sender; }

    // Empties both lists, then lists the indexed links of the labelled value
    // views among the view's own components, each where its visibility puts it.
    void prepare(TFmeDataSourceView* view);
    // Hidden items' links are hidden, then visible items' links shown.
    void apply();
    void linkCfgItemCreate(KyReflectedClassPropertyLink* link);

    void actAllToVisible_Execute(KyAction* sender);
    void actAllToHidden_Execute(KyAction* sender);
    void actToVisible_Execute(KyAction* sender);
    void actToHidden_Execute(KyAction* sender);

    KyMoveListBox* lbxVisible_ = nullptr;
    KyMoveListBox* lbxHidden_ = nullptr;
    QLabel* lblVisible_ = nullptr;
    QLabel* Label1 = nullptr;
    KyActionList* acts_ = nullptr;
    KyAction* actAllToVisible_ = nullptr;
    KyAction* actToVisible_ = nullptr;
    KyAction* actAllToHidden_ = nullptr;
    KyAction* actToHidden_ = nullptr;
    QToolButton* btnAllToVisible_ = nullptr;
    QToolButton* btnAllToHidden_ = nullptr;
    QToolButton* btnToVisible_ = nullptr;
    QToolButton* btnToHidden_ = nullptr;

protected:
    KyI18nManagerScope* i18nScope_ = nullptr;

private:
    KyAction* actionMake(const char* name, const char* text, const char* hint, const char* image,
                         void (TFmeLabelledValueViewConfig::*execute)(KyAction*));
    QToolButton* buttonMake(const char* name, KyAction* action);
    static void allMove(KyMoveListBox* from, KyMoveListBox* to);
    static void selectedMove(KyMoveListBox* from, KyMoveListBox* to);
    void actionsUpdate();
};
