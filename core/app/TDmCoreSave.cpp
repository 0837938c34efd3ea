// Saving data objects: one reading becomes one row of a data table in a
// session, with its tags. The core script names the table and builds the
// insert; its values are bound here, never pasted into the statement.
#include "core/app/TDmCore.h"
#include "db/TDataSet.h"
#include "db/TFDQuery.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyReflectedClassIntf.h"

namespace {
constexpr const char* kApplianceTag = "appliance_id";
}  // namespace

KyVariant TDmCore::scriptCall(const KyString& function, const KyVariantArray& args) {
    // A reference of our own for the length of the call.
    const KyIntfPtr<KyScriptIntf> script = ws_.script();
    if (!script) throw KyException("The core script is not loaded");
    return script->functionCall(function, args);
}

int64_t TDmCore::dataObjectSave(int64_t sessionId, const KyIntfPtr<KyReflectedClassIntf>& obj,
                                TDataSet* tags, const KyString& dtable) {
    if (!obj || sessionId == -1) return -1;
    sessionExistsCheck(sessionId);
    const KyString table =
        dtable.isEmpty() ? scriptCall("tvdbDtableGuessFromDataObject", {KyVariant(obj)}).asString()
                         : dtable;
    tableNameCheck(table);
    dtableRegisterForSession(table, sessionId);
    return objectSave(sessionId, table, obj, tags);
}

int64_t TDmCore::objectSave(int64_t sessionId, const KyString& dtable,
                            const KyIntfPtr<KyReflectedClassIntf>& obj, TDataSet* tags) {
    tableNameCheck(dtable);
    const KyDateTime ts =
        obj->hasProperty("ts") ? obj->propertyGet("ts").asDateTime() : KyDateTime();
    if (!ts.isValid()) {
        KyLog::warning(
            KyString::format("A data object of class '%s' without a valid time stamp "
                             "was not saved",
                             obj->typeNameGet()));
        return -1;
    }
    existingNodePreDelete(dtable, sessionId, ts, tags);

    // [statement, values]: "?" for the session id, the time stamp, then each value.
    const KyVariant insert =
        scriptCall("tvdbDataSaveQryConstruct", {KyVariant(dtable), KyVariant(obj)});
    const KyVariant values = insert.count() > 1 ? insert.item(1) : KyVariant();
    // One query per table, so that its statement stays prepared from save to save.
    TFDQuery* q = createOrFindExistingQuery(this, "qryDataInsert2" + dtable);
    q->SetSQL(insert.count() > 0 ? insert.item(0).asString() : KyString());
    if (q->Params().Count() != int(values.count()) + 2)
        throw KyException("The insert into '%s' takes %s values", dtable,
                          KyString::number(q->Params().Count()));
    q->Params()[0]->SetAsLargeInt(sessionId);
    q->Params()[1]->SetAsDateTime(ts);
    for (size_t i = 0; i < values.count(); ++i) q->Params()[int(i) + 2]->SetValue(values.item(i));
    q->ExecSQL();

    const int64_t id = recentAutoIdGet(dtable);
    if (tags) tagsAppend(id, "tags2" + dtable, tags);
    return id;
}

void TDmCore::dtableRegisterForSession(const KyString& dtable, int64_t sessionId) {
    TFDQuery* q = lookupQuery("qryDtableRegister",
                              "INSERT OR IGNORE INTO [dtables2session] ([session_id], [dtable_id]) "
                              "VALUES (:session_id, :dtable_id)");
    q->ParamByName("session_id")->SetAsLargeInt(sessionId);
    q->ParamByName("dtable_id")->SetAsLargeInt(dtableIdByNameGet(dtable));
    q->ExecSQL();
}

void TDmCore::existingNodePreDelete(const KyString& dtable, int64_t sessionId, const KyDateTime& ts,
                                    TDataSet* tags) {
    if (!tags) return;
    const KyString appliance = localTagValueGet(tags, kApplianceTag, false);
    if (appliance.isEmpty()) return;
    tableNameCheck(dtable);
    // Driven by the (session_id, ts) index: the appliance's tag rows, which
    // grow with every reading, are only looked up per candidate row.
    TFDQuery* q = lookupQuery(
        "qryNodePreDelete2" + dtable,
        KyString::format(
            "DELETE FROM [%1$s] WHERE [session_id]=:sid AND [ts]=:ts AND EXISTS (SELECT 1 FROM "
            "[tags2%1$s] AS [tt] WHERE [tt].[owner_id]=[%1$s].[id] AND [tt].[tag_id]=:tid AND "
            "[tt].[tag_value]=:tval)",
            dtable));
    q->ParamByName("sid")->SetAsLargeInt(sessionId);
    q->ParamByName("ts")->SetAsDateTime(ts);
    q->ParamByName("tid")->SetAsLargeInt(tagIdByNameGet(kApplianceTag));
    q->ParamByName("tval")->SetAsString(appliance);
    q->ExecSQL();
}
