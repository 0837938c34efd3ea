#pragma once
// A module that works on the data of other modules instead of a device: it
// links node-data modules (the classes its subclass accepts) and acts on
// them, as the logger saves every linked device's readings into one session.
// Its id is its type, or type "-" name, unique among the core's hyper
// modules; the locked "hyper_module" tag of its local tag table carries that
// id so that what the module stores can be found again by it.
//
// A link is kept on both sides as a plain pointer and is always made and
// dissolved here, so the two sides never disagree; a node-data module that
// goes unlinks itself through its hyper module.
//
// The subclass sets type_, dtable_ and supportedClasses_ in its constructor.
// Created by KyHyperModuleFactory, owned by the core once registered
// (TDmCore::hmAdd). GUI thread only.
#include <memory>
#include <vector>

#include "core/workspace/TDmModule.h"
#include "kycore/KyStreamIntf.h"

class KyEventIntf;
class TDataSet;
class TDmNodeData;
class TFDMemTable;

class TDmHyperModule : public TDmModule {
    Q_OBJECT
public:
    explicit TDmHyperModule(const KyString& name);
    // Unlinks every linked module, then posts the destroyed response unless discarded.
    ~TDmHyperModule() override;

    // The id of a module of that type and name: type, or type "-" name.
    static KyString idMake(const KyString& type, const KyString& name);
    // Writes the id of type and name into the "hyper_module" row of any local
    // tag table: a row it holds keeps its locked flag, a new row is locked;
    // reset empties the table first. Throws when the tag is not defined.
    static void tagsResetOrUpdate(TDataSet* tags, const KyString& type, const KyString& name,
                                  bool reset);

    KyString idGet() const { return idMake(type_, name_); }
    KyString idGetI18n() const { return idMake(typeGetI18n(), name_); }
    // The id usable in component names.
    KyString idSafeGet() const;
    const KyString& typeGet() const { return type_; }
    KyString typeGetI18n() const;
    const KyString& nameGet() const { return name_; }
    // Renames: throws, changing nothing, when another module has the new id;
    // posts the renamed response under the old id before the name changes.
    void nameSet(const KyString& name);
    const KyString& dtableGet() const { return dtable_; }
    bool activeGet() const { return active_; }
    const std::vector<KyString>& supportedClassesGet() const { return supportedClasses_; }
    // An empty class list accepts every module; null is never accepted.
    bool supports(const TDmNodeData* nodeData) const;

    // Throw, changing nothing, when the module is linked already (anywhere)
    // or not supported, and when unlinking a module linked elsewhere.
    void nodeDataLink(TDmNodeData* nodeData);
    void nodeDataUnlink(TDmNodeData* nodeData);
    void allLinksClean();
    bool haveLinkedData() const { return !links_.empty(); }
    // The node ids of the links, in the order they were made.
    std::vector<KyString> linkedDataGet() const;

    // The "hyper_module" row only, then doLocalTagsPrepare.
    void localTagsPrepare();

    // The module id goes in front of the payload's items, then the event is
    // posted on "toDmHyperModule" (requests) or "fromDmHyperModule" (responses).
    void requestPost(unsigned long id, KyVariant& payload) const;
    void responsePost(unsigned long id, KyVariant& payload) const;
    void responseActiveState() const;

    virtual TDataSet* tagsGet();
    // Replaces the tag rows with those of tags, then doLocalTagsPrepare.
    virtual void tagsSet(TDataSet* tags);
    virtual void onNodeDataStateChange(TDmNodeData* nodeData, unsigned long state) {}
    // Only a change the subclass's doActiveSet accepts is stored and posted.
    virtual void activeSet(bool active);
    // The links: subclasses call these first and add their own values after.
    virtual void settingsSave(const KyIntfPtr<KyStreamIntf>& stream) const;
    // A stored link that cannot be made is skipped and logged.
    virtual void settingsLoad(const KyIntfPtr<KyStreamIntf>& stream);
    // Asks the core to remove and destroy the module.
    virtual void remove();
    virtual void edit() = 0;
    virtual void dataView() = 0;
    virtual void doLocalTagsPrepare() {}
    // Starts or stops the subclass's work; false refuses the change.
    virtual bool doActiveSet(bool active) = 0;
    // The last step of a rename.
    virtual void onNameSet() = 0;

    // Form component: the local tags (tag_id, locked, name, full_name, tag_value).
    TFDMemTable* tblTags_ = nullptr;

protected:
    KyString type_;
    KyString dtable_;
    std::vector<KyString> supportedClasses_;

private:
    class EventSubscriber;
    void eventHandle(KyEventIntf& evt);
    void linkLoad(const KyString& nodeId);

    std::unique_ptr<EventSubscriber> subscriber_;
    KyString name_;
    std::vector<TDmNodeData*> links_;  // not owned; each one's hyper link is this module
    bool active_ = false;
};
