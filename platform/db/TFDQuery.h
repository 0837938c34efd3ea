#pragma once
// A statement on a connection. Open fetches every row of a query; ExecSQL runs
// a statement once per parameter array element, on one prepared statement
// that is kept while the text stays the same. Values reach the engine only as
// bound parameters (":name", case-insensitive, or "?"). The rows are read-only.
#include <array>
#include <optional>

#include "db/KyDbStatement.h"
#include "db/TFDDataSet.h"
#include "db/TFDParam.h"

class TFDConnection;

class TFDQuery : public TFDDataSet {
public:
    explicit TFDQuery(TComponent* owner = nullptr);
    explicit TFDQuery(TFDConnection* conn, TComponent* owner = nullptr);
    ~TFDQuery() override;

    TFDConnection* Connection() const { return conn_; }
    void SetConnection(TFDConnection* conn);

    const KyString& SQL() const { return sql_; }
    // A new text closes the query and makes its parameter list from the text.
    void SetSQL(const KyString& sql);

    TFDParams& Params() { return params_; }
    TFDParam* ParamByName(const KyString& name) { return params_.ParamByName(name); }

    // Runs the statement Params().ArraySize() times (element i binds element i).
    void ExecSQL() { Execute(params_.ArraySize(), 0); }
    // Runs elements offset .. times-1.
    void Execute(int times, int offset = 0);
    int RowsAffected() const { return rowsAffected_; }
    // The first column of the first row, typed as Open would type it; empty
    // without rows. Keeps no rows and leaves the query closed: a look-up of
    // one value needs no data set.
    KyVariant firstValueFetch();

    void Prepare();
    void Unprepare() { stmt_.finalize(); }
    bool Prepared() const { return stmt_.isPrepared(); }

protected:
    void openCursor() override;
    void closeCursor() override;

private:
    friend class TFDConnection;
    // Where each engine parameter is bound from, for the executions to come.
    void bindersMake();
    void paramsBind(int element);
    // Prepares and binds element 0 of a query that returns rows (throws for
    // a statement without result columns); under an Unbind.
    void queryStart();
    // Rewinds the statement and lets go of its bindings when a run ends:
    // texts are bound in place from the parameters, which may change after.
    // Every run is under one, so a statement is rewound before each run.
    struct Unbind {
        KyDbStatement& st;
        ~Unbind() {
            st.reset();
            st.bindingsClear();
        }
    };
    // Fields from the result columns; a first row (when there is one) types
    // the columns that declare no type.
    void fieldsSync(bool hasRow);
    TFDConnection* conn_ = nullptr;
    KyString sql_;
    TFDParams params_;
    KyDbStatement stmt_;
    std::vector<int> bindMap_;  // engine parameter index - 1 -> our parameter, -1 for none
    std::vector<TFDParam::Binder> binders_;  // by engine parameter index - 1
    // firstValueFetch's column type by storage class, found once per prepared
    // statement: kept while the engine has not re-prepared it (a schema change).
    std::array<std::optional<TFieldType>, 6> firstValueTypes_;
    int firstValueTypesPrepares_ = -1;
    int rowsAffected_ = 0;
};
