#pragma once
// What the workspace's modules need of the application core that hosts them: the
// translation manager, the database connection and its tags, tag look-ups, atomic
// writes and the other modules. The core implements it and registers itself while
// it runs, so the modules never reach the core's own class. GUI thread only.
#include <cstdint>
#include <functional>

#include "kycore/KyString.h"

class KyI18nManager;
class KyVariant;
class TDataSet;
class TDmHyperModule;
class TDmNodeData;
class TFDConnection;

class KyModuleHostIntf {
public:
    // The running host, null without one.
    static KyModuleHostIntf* hostGet();
    // Registers the host (null: none runs).
    static void hostSet(KyModuleHostIntf* host);

    virtual KyI18nManager* i18nMgrGet() = 0;
    virtual TFDConnection* connGet() = 0;
    // Every tag of the database (columns id, name, full_name).
    virtual TDataSet* tagsGet() = 0;
    // By name or full name; -1 when none.
    virtual int64_t tagIdByNameGet(const KyString& name) = 0;
    // Sets the named tag's value in a local tag table, appending its row when missing;
    // false (or with doThrow an exception) for an unknown tag.
    virtual bool tagAppendOrSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                                bool doThrow, bool locked) = 0;
    // Runs write in a savepoint: all of it or nothing.
    virtual void writeAtomic(const std::function<void()>& write) = 0;
    virtual TDmNodeData* nodeDataGet(const KyString& nodeId) const = 0;
    // Another hyper module than except has that id.
    virtual bool hyperModuleIdTaken(const KyString& moduleId,
                                    const TDmHyperModule* except) const = 0;
    virtual KyString workspaceIdGet() = 0;

protected:
    ~KyModuleHostIntf() = default;
};
