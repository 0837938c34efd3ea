/*
 * Reads a script file as bytes and rejects text that does not decode as UTF-8. It can then either
 * check that the text ends in complete statements or run the statements one after another on the
 * connection's handle. Each statement that runs is counted, and an engine error is raised again
 * with the file name and the line where its statement starts.
 */
#include "db/TFDScript.h"

#include <sqlite3.h>

#include <QFile>
#include <QStringDecoder>

#include "db/EFDDBEngineException.h"
#include "db/KyDbStatement.h"
#include "db/TFDConnection.h"
#include "db/TFDGUIxWaitCursor.h"
#include "kycore/KyException.h"

QByteArray TFDScript::textRead() const {
    QFile f(file_.qt());
    if (!f.open(QIODevice::ReadOnly)) throw KyException("Could not read script file '%s'", file_);
    QByteArray text = f.readAll();
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(text));
    // The decoded string is thrown away; only the decoder's error flag is used, so bad bytes stop
    // the run before any statement executes.
    if (utf8.hasError()) throw KyException("Script file '%s' is not UTF-8 text", file_);
    return text;
}

bool TFDScript::ValidateAll() {
    try {
        const QByteArray text = textRead();
        // Text of only whitespace counts as valid, since it holds no statement that could be
        // incomplete.
        return text.trimmed().isEmpty() || sqlite3_complete(text.constData()) != 0;
    } catch (const KyException&) {
        return false;
    }
}

void TFDScript::ExecuteAll() {
    // Reset before the checks, so a run that throws before its first statement reports 0.
    executed_ = 0;
    if (!conn_ || !conn_->Connected()) throw KyException("The database connection is not open");
    TFDGUIxWaitCursor::Scope busy;
    const QByteArray text = textRead();
    KyDbStatement st;
    int pos = 0;
    while (true) {
        int start = pos;
        try {
            if (!st.prepareNext(conn_->CliObj(), text, pos, &start)) break;
            while (st.step()) {
            }
            st.finalize();
        } catch (const EFDDBEngineException& e) {
            const int line = int(text.left(start).count('\n')) + 1;
            throw EFDDBEngineException(
                KyString::format("%s (%s, line %d)", e.messageGet(), file_, line), e.errorCodeGet(),
                e.sqlGet());
        }
        // Counted only once every step of the statement has succeeded.
        ++executed_;
    }
}
