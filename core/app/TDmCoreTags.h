#pragma once
// The core's tags part: the tag definitions, the local tag tables of the
// modules and dialogs, the tag rows of sessions and records, and the queries
// over tag tables. Table names reach SQL only after the database part's
// table-name check; every value is bound. The distinct values of one tag are
// kept in their statement until a refresh or another tag or owner.
//
// GUI thread only; no lock.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kycore/KyStringIndexedMap.h"
#include "kycore/KyVariant.h"

class TDataSet;
class TDmCore;
class TDmCoreDb;
class TFDQuery;

class TDmCoreTags {
public:
    // Works with the core's tag statements (qryTagIdByName_, qryTagFullNameById_).
    TDmCoreTags(TDmCore& core, TDmCoreDb& db);
    TDmCoreTags(const TDmCoreTags&) = delete;
    TDmCoreTags& operator=(const TDmCoreTags&) = delete;

    int64_t tagIdByNameGet(const KyString& name);
    KyString tagFullNameById(int64_t id);

    // Local tag tables; the tag names are looked up in the running core.
    static KyString localTagValueGet(TDataSet* tags, const KyString& tagName, bool doThrow);
    // The tag's id and, in value, its row's value; -1 and "" when the tag or its row is missing.
    static int64_t localTagFind(TDataSet* tags, const KyString& tagName, KyString& value);
    static bool localTagValueSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                                 bool doThrow, bool locked);
    static bool localTagAppend(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                               bool doThrow, bool locked);
    static bool localTagAppendOrSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                                    bool doThrow, bool locked);
    static KyString localTagIdsGet(TDataSet* tags, int64_t excludeId);

    void tagsAppend(int64_t ownerId, const KyString& tagTable, TDataSet* tags);
    void tagsReplace(int64_t ownerId, const KyString& tagTable, TDataSet* tags);

    // Read again only when the connection's change stamp or the exclusions
    // differ from the last call's: the tag filter's actions ask at every idle
    // moment.
    KyStringIndexedMap tagsWithIdsNotInGet(const KyString& excludedIds);
    KyStringArray tableTagsValuesGet(const KyString& table, int64_t ownerId, int64_t tagId,
                                     bool refresh);
    int64_t tableTagsCountGet(const KyString& table, int64_t ownerId, int64_t tagId,
                              const KyVariant& value);
    static KyString tags2tableQueryString(const KyString& table);

private:
    // Throws KyException unless tagTable is "tags2" and a checked table name.
    void tagTableCheck(const KyString& tagTable);
    // The INSERT of `rows` tag rows into tagTable, checked and found once per
    // table, size and connection epoch; the queries are the core's own.
    TFDQuery* tagsInsertGet(const KyString& tagTable, int rows);

    struct TagsInsert {
        KyString tagTable;
        int rows = 0;
        uint64_t epoch = 0;
        TFDQuery* query = nullptr;
    };
    // The last answer of tagsWithIdsNotInGet, with what it was read at.
    struct TagsRead {
        KyString excludedIds;
        std::optional<std::pair<uint64_t, int64_t>> stamp;  // TFDConnection::ChangeStamp
        KyStringIndexedMap tags;
    };
    TDmCore& core_;
    TDmCoreDb& db_;
    std::vector<TagsInsert> tagsInserts_;
    TagsRead tagsRead_;
};
