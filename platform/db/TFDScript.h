#pragma once
// Runs an SQL script file (UTF-8) statement by statement on a connection. The
// first failing statement stops the run; the error names the file and line.
// The runner begins no transaction of its own: the caller decides.
#include "kycore/KyString.h"
#include "kycore/TComponent.h"

class TFDConnection;

class TFDScript : public TComponent {
public:
    explicit TFDScript(TFDConnection* conn = nullptr, TComponent* owner = nullptr)
        : TComponent(owner), conn_(conn) {}

    TFDConnection* Connection() const { return conn_; }
    void SetConnection(TFDConnection* conn) { conn_ = conn; }
    const KyString& SQLScriptFileName() const { return file_; }
    void SetSQLScriptFileName(const KyString& path) { file_ = path; }

    // Whether the file reads as UTF-8 text of complete statements; a check
    // only, it runs nothing.
    bool ValidateAll();
    // Runs every statement in order; throws EFDDBEngineException (engine
    // errors) or KyException (unreadable file) at the first failure.
    void ExecuteAll();
    // Statements run by the last ExecuteAll.
    int executedCountGet() const { return executed_; }

private:
    QByteArray textRead() const;
    TFDConnection* conn_ = nullptr;
    KyString file_;
    int executed_ = 0;
};
