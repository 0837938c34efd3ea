/*
 * Implements the module base. Each module gets its own translation scope, which the destructor
 * frees. discard sets the discarded mark before deleting, so the destructors can test it. i18nInit
 * routes locale updates to the virtual handler and binds the scope to the host's manager, or to
 * none without a host.
 */
#include "core/workspace/TDmModule.h"

#include "core/workspace/KyModuleHostIntf.h"
#include "db/TFDMemTable.h"
#include "db/TFDTable.h"
#include "kycore/KyI18nManagerScope.h"

namespace {
constexpr int kTextSize = 1024;
}  // namespace

TDmModule::TDmModule(TComponent* owner)
    : TDataModule(owner), i18nScope_(new KyI18nManagerScope(this)) {}

TDmModule::~TDmModule() {
    delete i18nScope_;
}

void TDmModule::discard(TDmModule* module) {
    if (!module) return;
    // Set before the delete so that TDmNodeData's destructor sees it and skips the destroyed
    // response.
    module->discarded_ = true;
    delete module;
}

void TDmModule::i18nInit() {
    i18nScope_->stringsUpdateHandlerSet([this](QObject* sender) { onI18nStringsUpdate(sender); });
    KyModuleHostIntf* host = KyModuleHostIntf::hostGet();
    i18nScope_->managerSet(host ? host->i18nMgrGet() : nullptr, true);
}

TFDMemTable* TDmModule::tagsTableCreate() {
    auto* tags = new TFDMemTable(this);
    tags->nameSet("tblTags_");
    tags->fieldDefAdd("tag_id", ftLargeint);
    tags->fieldDefAdd("locked", ftBoolean);
    KyModuleHostIntf* host = KyModuleHostIntf::hostGet();
    TDataSet* coreTags = host ? host->tagsGet() : nullptr;
    // name and full_name are read from the host's tags where their id equals tag_id; with no host
    // the lookup source is null.
    tags->lookupFieldAdd("name", ftWideString, kTextSize, "tag_id", coreTags, "id", "name");
    tags->lookupFieldAdd("full_name", ftWideString, kTextSize, "tag_id", coreTags, "id",
                         "full_name");
    tags->fieldDefAdd("tag_value", ftWideMemo);
    tags->indexAdd("tag_id_PK", "tag_id", soPrimary | soUnique);
    tags->SetIndexName("tag_id_PK");
    return tags;
}
