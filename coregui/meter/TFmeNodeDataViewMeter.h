#pragma once
// What the meters' tiles share: the battery in the status area bound to the
// node's "KyPowerStatus" source (online for every state but offline, offline
// when unbound), one exchangeable data frame at the top of the contents
// bound to the module's live source, "No data available" while there is
// none, and the "Save" and "Find device" actions.
//
// How a family plugs in:
// - derive the tile from TFmeNodeDataViewMeter (Power::none: no battery;
//   Power::hidden: bound but not shown);
// - name its translation domain (i18nDomainSet: the plug-in's name) and
//   make its actions in menu order with actionMake, actDataSaveMake and
//   actNodeFindmeMake;
// - place each new data frame with dataFramePlace (null: none; the frame is
//   owned by the tile, bound, shown, and the old one unbound and freed);
// - override onNodeDataSet, onNodeDataStateChange and onDmResponse, calling
//   this class's first (onDmResponse: for the ids it does not take itself).
// GUI thread only: responses come from the core's event pump.
#include <memory>
#include <vector>

#include "coregui/views/TFmeNodeDataView.h"
#include "kycore_gui/KyAction.h"

class TDmNodeDataMeter;
class TFmeDataSourceView;
class TFmePowerMeter;

class TFmeNodeDataViewMeter : public TFmeNodeDataView {
    Q_OBJECT
public:
    enum class Power { shown, hidden, none };
    static constexpr const char* powerClassName = "KyPowerStatus";

    explicit TFmeNodeDataViewMeter(TComponent* owner = nullptr, Power power = Power::shown);
    // Unbinds and frees the data frame, then lets go of the module.
    ~TFmeNodeDataViewMeter() override;

    // With node data: the battery and the data frame bound to the node's
    // sources; without: both unbound, the battery offline.
    void onNodeDataSet() override;
    // The battery counts a stalled node as online.
    void onNodeDataStateChange(unsigned long state) override;
    // The module's responses (item 0 the node id).
    void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) override;
    // The locale changed: the actions' texts are translated again.
    void onI18nStringsUpdate(QObject* sender) override;

    // The domain the tile's own texts translate in (the program's until set).
    void i18nDomainSet(const KyString& domain) { i18nDomain_ = domain; }
    const KyString& i18nDomainGet() const { return i18nDomain_; }

    // The module when it is a meter, and that module only while online.
    TDmNodeDataMeter* meterGet() const;
    TDmNodeDataMeter* meterOnlineGet() const;

    // Replaces the data frame: the old one is unbound and freed; the new one
    // (null: none) goes to the top of the contents, bound to the live source
    // when the tile has node data. The prompt shows exactly while none is placed.
    void dataFramePlace(TFmeDataSourceView* frame);
    TFmeDataSourceView* dataFrameGet() const { return dataFrame_; }

    TFmePowerMeter* pwr_ = nullptr;  // null with Power::none
    KyAction* actDataSave_ = nullptr;
    KyAction* actNodeFindme_ = nullptr;

protected:
    // An action of acts_ with translated texts, its image named after it.
    KyAction* actionMake(const char* name, const char* category, const char* text, const char* hint,
                         KyAction::Handler execute, KyAction::Handler update);
    // "Save": enabled while the module can save; asks with the save prompt.
    KyAction* actDataSaveMake(const char* hint);
    // "Find device": enabled while the module is online; device request kReqFindMe.
    KyAction* actNodeFindmeMake(const char* hint);

private:
    // An action's untranslated texts.
    struct ActionTexts {
        KyAction* action;
        const char* category;
        const char* text;
        const char* hint;
    };
    void contentsBuild();
    void actionTextsApply(const ActionTexts& t) const;

    TFmeDataSourceView* dataFrame_ = nullptr;  // owned by the tile
    KyString i18nDomain_;
    std::vector<ActionTexts> actionTexts_;
};
