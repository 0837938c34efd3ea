/*
 * Maps tag names to ids, edits the in-memory tag tables (tag_id, tag_value, locked) that modules
 * and dialogs hold, and writes and queries the per-owner tag tables named by the "tags2" prefix
 * followed by a data table name. The static local-table helpers resolve names through the global
 * core, so they throw when no core is running. The instance methods use the core's connection and
 * the database part's named queries. Inserts are batched into one multi-row INSERT that is cached
 * per table, row count and connection epoch. tagsWithIdsNotInGet caches its last answer against
 * the change stamp, and tableTagsValuesGet keeps its open result while owner and tag stay the
 * same.
 */
#include "core/app/TDmCoreTags.h"

#include <algorithm>

#include "core/app/TDmCore.h"
#include "core/app/TDmCoreDb.h"
#include "db/KyDbUtilities.h"
#include "db/TDataSet.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "kycore/KyException.h"

namespace {

// Example: the tag rows of the sessions table live in tags2sessions; tagTableCheck strips this
// prefix again to check the rest of the name.
constexpr const char* kTagTablePrefix = "tags2";
// The columns of a local tag table, converted once: every save looks them up.
const KyString kTagIdColumn = QStringLiteral("tag_id");
const KyString kTagValueColumn = QStringLiteral("tag_value");
const KyString kLockedColumn = QStringLiteral("locked");

TDmCore& core() {
    // DmCore is the global core. The static helpers need it for name lookups, so outside a running
    // core they fail with this exception.
    if (!DmCore) throw KyException("The application core is not running");
    return *DmCore;
}

KyString idText(int64_t id) {
    return KyString::number((long long)id);
}

// The row of tagId in a local tag table becomes current; false when it has none.
bool localTagLocate(TDataSet* tags, int64_t tagId) {
    // A null table counts as one without the row, so callers get -1 or the "record is not found"
    // exception rather than a null access.
    return tags && tags->Locate(kTagIdColumn, KyVariant((long long)tagId));
}

// Writes the row being edited or appended; a refused row (a duplicate tag)
// is dropped so that the local table stays usable.
void localTagPost(TDataSet* tags, int64_t tagId, const KyVariant& value, bool locked) {
    try {
        tags->FieldByName(kTagIdColumn)->SetAsLargeInt(tagId);
        tags->FieldByName(kTagValueColumn)
            ->SetAsString(value.isEmpty() ? KyString() : value.asString());
        tags->FieldByName(kLockedColumn)->SetAsBoolean(locked);
        tags->Post();
    } catch (...) {
        // Cancel drops the pending Edit or Append so the dataset leaves its edit state; the error
        // then still reaches the caller.
        tags->Cancel();
        throw;
    }
}

// The tag's id; -1 when no tag has that name (with doThrow: the exception).
int64_t localTagIdGet(const KyString& tagName, bool doThrow) {
    const int64_t id = core().tagIdByNameGet(tagName);
    if (id == -1 && doThrow) throw KyException("Tag '%s' is not defined", tagName);
    return id;
}

// The tag's id with its row current; -1 when the tag or its row is missing
// (with doThrow: the exception).
int64_t localTagRowFind(TDataSet* tags, const KyString& tagName, bool doThrow) {
    const int64_t id = localTagIdGet(tagName, doThrow);
    if (id == -1) return -1;
    // Locate has also made this row the current one, which the callers rely on when they read or
    // edit the value.
    if (localTagLocate(tags, id)) return id;
    if (doThrow) throw KyException("Tag '%s' record is not found", tagName);
    return -1;
}

void localTagAppendRow(TDataSet* tags, const KyString& tagName, int64_t id, const KyVariant& value,
                       bool locked) {
    if (!tags) throw KyException("No tag table to append the tag '%s' to", tagName);
    tags->Append();
    localTagPost(tags, id, value, locked);
}

// The owner rows of a tag table that belong to one session: for sessions the
// session itself, for a data table its records.
KyString ownerJoinGet(const KyString& table) {
    // Example: for "records" this adds JOIN [records] AS [o] ON [t].[owner_id]=[o].[id]. The table
    // name goes into the SQL text, and both callers run tableNameCheck before this point.
    return KyString::format(" JOIN [%1$s] AS [o] ON [t].[owner_id]=[o].[id]", table);
}
KyString ownerConditionGet(const KyString& table) {
    // For sessions the owner row is the session itself, so its id must equal :owner_id. For any
    // other table the owner row's session_id must equal it, which selects every record of that
    // session.
    return table == "sessions" ? " AND [o].[id]=:owner_id" : " AND [o].[session_id]=:owner_id";
}

}  // namespace

TDmCoreTags::TDmCoreTags(TDmCore& core, TDmCoreDb& db) : core_(core), db_(db) {}

int64_t TDmCoreTags::tagIdByNameGet(const KyString& name) {
    TFDQuery* q = core_.qryTagIdByName_;
    // The text is set on first use only; later calls just rebind the name on the same statement.
    if (q->SQL().isEmpty())
        q->SetSQL("SELECT [id]\nFROM [tags]\nWHERE [name]=:tag_name OR [full_name]=:tag_name");
    q->Params()[0]->SetAsString(name);  // :tag_name
    const KyVariant id = TDmCoreDb::firstValueGet(q);
    // An empty first value means no row, and -1 tells callers that the tag is undefined.
    return id.isEmpty() ? -1 : id.asInt64();
}

KyString TDmCoreTags::tagFullNameById(int64_t id) {
    TFDQuery* q = core_.qryTagFullNameById_;
    if (q->SQL().isEmpty()) q->SetSQL("SELECT [full_name]\nFROM [tags]\nWHERE [id]=:tag_id");
    q->ParamByName("tag_id")->SetAsLargeInt(id);
    const KyVariant name = TDmCoreDb::firstValueGet(q);
    // Unlike tagIdByNameGet, a missing id throws rather than returning -1.
    if (name.isEmpty()) throw KyException("Tag with id: %s is not defined", idText(id));
    return name.asString();
}

// ---- local tag tables -----------------------------------------------------------

KyString TDmCoreTags::localTagValueGet(TDataSet* tags, const KyString& tagName, bool doThrow) {
    // The value is read only when localTagRowFind has left the tag's row current. Otherwise the
    // result is an empty string, or the exception when doThrow is set.
    return localTagRowFind(tags, tagName, doThrow) != -1
               ? tags->FieldByName(kTagValueColumn)->AsString()
               : KyString();
}

int64_t TDmCoreTags::localTagFind(TDataSet* tags, const KyString& tagName, KyString& value) {
    const int64_t id = localTagRowFind(tags, tagName, false);
    value = id != -1 ? tags->FieldByName(kTagValueColumn)->AsString() : KyString();
    return id;
}

bool TDmCoreTags::localTagValueSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                                   bool doThrow, bool locked) {
    const int64_t id = localTagRowFind(tags, tagName, doThrow);
    // With doThrow false, a missing tag or row returns false and leaves the table untouched. The
    // row is not appended here; localTagAppendOrSet does that.
    if (id == -1) return false;
    tags->Edit();
    localTagPost(tags, id, value, locked);
    return true;
}

bool TDmCoreTags::localTagAppend(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                                 bool doThrow, bool locked) {
    // There is no check for an existing row. A second append of the same tag depends on the table
    // refusing the duplicate, and localTagPost then cancels that row and rethrows.
    const int64_t id = core().tagIdByNameGet(tagName);
    if (id == -1) {
        if (doThrow)
            throw KyException::plain(KyString::format("Tag '%s' could not be found", tagName));
        return false;
    }
    localTagAppendRow(tags, tagName, id, value, locked);
    return true;
}

bool TDmCoreTags::localTagAppendOrSet(TDataSet* tags, const KyString& tagName,
                                      const KyVariant& value, bool doThrow, bool locked) {
    const int64_t id = localTagIdGet(tagName, doThrow);
    if (id == -1) return false;
    // A successful Locate moves to the tag's row, so the Edit below changes that row and not
    // another.
    if (!localTagLocate(tags, id)) {
        localTagAppendRow(tags, tagName, id, value, locked);
        return true;
    }
    tags->Edit();
    localTagPost(tags, id, value, locked);
    return true;
}

KyString TDmCoreTags::localTagIdsGet(TDataSet* tags, int64_t excludeId) {
    KyStringIndexedMap ids;
    // The map is keyed by the tag_id text, so duplicates collapse. excludeId is removed by its
    // decimal text: ids 3, 7 and 42 with excludeId 7 leave 3 and 42, joined by a comma.
    KyUtilities::dataSetToStringMap(ids, tags, "tag_id", false, "");
    if (excludeId != -1) ids.itemDelete(idText(excludeId));
    return ids.keysGet().join(",");
}

// ---- tag rows of sessions and records ------------------------------------------

void TDmCoreTags::tagsAppend(int64_t ownerId, const KyString& tagTable, TDataSet* tags) {
    // With no rows the name is still checked, so a bad table name fails whether or not there is
    // anything to insert.
    if (!tags || tags->IsEmpty()) {
        tagTableCheck(tagTable);
        return;
    }
    // The statement has one group of four markers per record, so the loop below must visit exactly
    // RecordCount rows.
    TFDQuery* q = tagsInsertGet(tagTable, tags->RecordCount());
    TField* tagId = tags->FieldByName(kTagIdColumn);
    TField* locked = tags->FieldByName(kLockedColumn);
    TField* value = tags->FieldByName(kTagValueColumn);
    TFDParams& p = q->Params();
    int i = 0;
    // Row n binds parameters 4n to 4n+3 as tag_id, owner_id, locked, tag_value. The INSERT names
    // no columns, so this order must match the table's column order.
    for (tags->First(); !tags->Eof(); tags->Next(), i += 4) {
        p[i]->SetAsLargeInt(tagId->AsLargeInt());
        p[i + 1]->SetAsLargeInt(ownerId);
        p[i + 2]->SetAsBoolean(locked->AsBoolean());
        // The stored text as it is bound: no string made on the way.
        if (const std::optional<std::string_view> text = value->StoredTextGet())
            p[i + 3]->SetAsUtf8(*text);
        else
            p[i + 3]->SetAsString(value->AsString());
    }
    q->ExecSQL();
}

TFDQuery* TDmCoreTags::tagsInsertGet(const KyString& tagTable, int rows) {
    // A cached entry is reused only when its epoch equals the connection's current one; otherwise
    // the table is checked again and the query is looked up anew.
    const uint64_t epoch = core_.conn_->epochGet();
    auto it = std::find_if(tagsInserts_.begin(), tagsInserts_.end(), [&](const TagsInsert& t) {
        return t.rows == rows && t.tagTable == tagTable;
    });
    if (it != tagsInserts_.end() && it->epoch == epoch) return it->query;
    tagTableCheck(tagTable);
    // The whole set in one statement, which the engine writes whole or not at
    // all (also inside a caller's transaction) without the two statements of a
    // savepoint; one query per table and set size stays prepared from save to save.
    TFDQuery* q = db_.queryGet("qryTagsAppend2" + tagTable + "x" + KyString::number(rows));
    // The SQL is set only when the query is fresh; a query that already holds text under this name
    // keeps it.
    if (q->SQL().isEmpty()) {
        QStringList marks;
        for (int i = 0; i < rows; ++i) marks << QStringLiteral("(?, ?, ?, ?)");
        q->SetSQL(KyString::format("INSERT INTO [%s] VALUES %s", tagTable,
                                   KyString(marks.join(QStringLiteral(", ")))));
    }
    // An entry with a stale epoch is updated in place, so each table and size pair keeps a single
    // entry.
    if (it == tagsInserts_.end()) it = tagsInserts_.insert(it, TagsInsert{tagTable, rows});
    it->epoch = epoch;
    it->query = q;
    return q;
}

void TDmCoreTags::tagsReplace(int64_t ownerId, const KyString& tagTable, TDataSet* tags) {
    // Checked before the DELETE is built, because the name goes into the SQL text.
    tagTableCheck(tagTable);
    // The DELETE and the inserts run inside one writeAtomic call; when tags is empty or null the
    // owner ends with no tag rows.
    db_.writeAtomic([&] {
        TFDQuery* q = db_.lookupQuery(
            "qryTagsReplaceIn" + tagTable,
            KyString::format("DELETE FROM [%s] WHERE [owner_id]=:owner_id", tagTable));
        q->ParamByName("owner_id")->SetAsLargeInt(ownerId);
        q->ExecSQL();
        tagsAppend(ownerId, tagTable, tags);
    });
}

// ---- queries over tag tables ----------------------------------------------------

KyStringIndexedMap TDmCoreTags::tagsWithIdsNotInGet(const KyString& excludedIds) {
    const TFDConnection::ChangeStamp stamp = core_.conn_->changeStampGet();
    // A hit needs the same change stamp and exactly the same exclusion text, so " 1,2" and "1,2"
    // are separate keys even though they parse alike.
    if (stamp == tagsRead_.stamp && excludedIds == tagsRead_.excludedIds) return tagsRead_.tags;
    // The ids travel as one bound list of numbers, never as SQL text.
    QStringList ids;
    // Each part is trimmed and empty parts are skipped, so "3, ,7," yields 3 and 7. A part that is
    // not a number throws.
    for (const KyString& part : KyStringArray::split(excludedIds, ",")) {
        const QString t = part.trimmed().qt();
        if (t.isEmpty()) continue;
        bool ok = false;
        const qlonglong id = t.toLongLong(&ok);
        if (!ok) throw KyException("'%s' is not a tag id", t);
        // Printing the parsed number again gives canonical text, so "007" is bound as 7.
        ids << QString::number(id);
    }
    TFDQuery* q = db_.lookupQuery("qryTagsWithIdsNotIn",
                                  "SELECT [id], [full_name] FROM [tags] "
                                  "WHERE [id] NOT IN (SELECT [value] FROM json_each(:ids)) "
                                  "ORDER BY [full_name], [id]");
    q->Close();
    // Example: the exclusions "3,7" bind the text [3,7].
    q->ParamByName("ids")->SetAsString("[" + ids.join(",") + "]");
    q->Open();
    // The ids stay 64-bit numbers; the first row of a full name wins.
    KyStringIndexedMap result;
    TField* fullName = q->FieldByName("full_name");
    TField* id = q->FieldByName("id");
    for (q->First(); !q->Eof(); q->Next())
        result.itemAdd(fullName->AsString(), KyVariant((long long)id->AsLargeInt()), false);
    q->Close();
    // The cache is updated only after a complete read, so a throw leaves the previous answer in
    // place.
    tagsRead_ = {excludedIds, stamp, result};
    return result;
}

KyStringArray TDmCoreTags::tableTagsValuesGet(const KyString& table, int64_t ownerId, int64_t tagId,
                                              bool refresh) {
    db_.tableNameCheck(table);
    TFDQuery* q = db_.queryGet("qryTagsValues2" + table);
    // The kept statement names the owner it was made for; another owner
    // needs another statement (else the values would be the old owner's).
    const TFDParam* owner = q->Params().FindParam("owner_id");
    // Example: a statement built for owner 5 is kept for ownerId 5 and rebuilt for 6 or -1. A
    // statement without an owner_id parameter matches only ownerId -1.
    const bool ownerSame = ownerId == -1 ? !owner : owner && owner->AsLargeInt() == ownerId;
    // A closed query must be opened again, and refresh forces a reopen even when the SQL is
    // unchanged.
    bool rebind = refresh || !q->Active();
    if (q->SQL().isEmpty() || refresh || !ownerSame) {
        KyString sql = KyString::format(
            "SELECT DISTINCT [t].[tag_value] AS [tval] FROM [%s%s] AS [t]", kTagTablePrefix, table);
        if (ownerId != -1) sql += ownerJoinGet(table);
        sql += " WHERE [t].[tag_id]=:tag_id AND [t].[tag_value] IS NOT NULL";
        if (ownerId != -1) sql += ownerConditionGet(table);
        q->Close();
        q->SetSQL(sql);
        if (ownerId != -1) q->ParamByName("owner_id")->SetAsLargeInt(ownerId);
        rebind = true;
    }
    TFDParam* tag = q->ParamByName("tag_id");
    // The open result is reused only when no rebind is due and the parameter already holds tagId.
    // A null, never-bound parameter always leads to an open.
    if (rebind || tag->IsNull() || tag->AsLargeInt() != tagId) {
        q->Close();
        tag->SetAsLargeInt(tagId);
        q->Open();
    }
    KyStringIndexedMap values;
    KyUtilities::dataSetToStringMap(values, q, "tval", false, "");
    return values.keysGet();
}

int64_t TDmCoreTags::tableTagsCountGet(const KyString& table, int64_t ownerId, int64_t tagId,
                                       const KyVariant& value) {
    db_.tableNameCheck(table);
    // The SQL is built fresh on each call because the owner and value conditions come and go.
    // ownerId -1 counts across all owners, and an empty value counts every value of the tag.
    KyString sql =
        KyString::format("SELECT COUNT(*) AS [cnt] FROM [%s%s] AS [t]", kTagTablePrefix, table);
    if (ownerId != -1) sql += ownerJoinGet(table);
    sql += " WHERE [t].[tag_id]=:tag_id";
    if (ownerId != -1) sql += ownerConditionGet(table);
    if (!value.isEmpty()) sql += " AND [t].[tag_value]=:tag_value";
    TFDQuery* q = db_.queryGet("qryTableTagsCount2" + table);
    q->Close();
    q->SetSQL(sql);
    q->ParamByName("tag_id")->SetAsLargeInt(tagId);
    if (ownerId != -1) q->ParamByName("owner_id")->SetAsLargeInt(ownerId);
    if (!value.isEmpty()) {
        TFDParam* p = q->ParamByName("tag_value");
        // String values are bound as text; any other variant is bound as it is.
        if (value.isString())
            p->SetAsString(value.asString());
        else
            p->SetValue(value);
    }
    // COUNT(*) returns exactly one row, so its first value is the count.
    return TDmCoreDb::firstValueGet(q).asInt64();
}

KyString TDmCoreTags::tags2tableQueryString(const KyString& table) {
    // Unlike the instance queries, the name is checked through the running core, so this static
    // function throws when no core is running.
    core().tableNameCheck(table);
    // The LEFT JOIN keeps a tag row whose definition is missing, with null name, full_name and
    // comments.
    return KyString::format(
        "SELECT [t].[tag_id], [t].[locked], [tt].[name] AS [name], [tt].[full_name] AS "
        "[full_name], [tt].[comments] AS [comments], [t].[tag_value] AS [tag_value] FROM [tags2%s] "
        "AS [t] LEFT JOIN [tags] AS [tt] ON [t].[tag_id]=[tt].[id] WHERE [t].[owner_id]=:owner_id",
        table);
}

// ---- tag table names ----------------------------------------------------------

void TDmCoreTags::tagTableCheck(const KyString& tagTable) {
    // Example: tags2records passes the prefix test and "records" goes on to tableNameCheck. Either
    // failure is reported with the full tag table name.
    if (!tagTable.startsWith(kTagTablePrefix))
        throw KyException("Unknown tag table '%s'", tagTable);
    try {
        db_.tableNameCheck(tagTable.qt().mid(int(strlen(kTagTablePrefix))));
    } catch (const KyException&) {
        throw KyException("Unknown tag table '%s'", tagTable);
    }
}
