/*
 * Copies a stream context into memory, first its values and then each child context recursively,
 * and writes them back in that same order. A value that cannot be read is logged and skipped, so
 * the rest of the copy goes on. The where path only labels those log messages.
 */
#include "kycore/KyStreamContextSnapshot.h"

#include "kycore/KyException.h"
#include "kycore/KyLog.h"

KyStreamContextSnapshot KyStreamContextSnapshot::take(KyStreamIntf& stream) {
    return take(stream, KyString());
}

KyStreamContextSnapshot KyStreamContextSnapshot::take(KyStreamIntf& stream, const KyString& where) {
    KyStreamContextSnapshot snapshot;
    for (const KyString& key : stream.valueKeysGet()) {
        try {
            // For an object value, valueRead re-creates the object through the stream's factory,
            // which can throw; catching here drops only that one value.
            snapshot.values_.emplace_back(key, stream.valueRead(key));
        } catch (const KyException& e) {
            // An object of a class this program cannot create: the copy goes on without it.
            KyLog::warning("The value '%s' of '%s' is left out of the copy: %s",
                           where.isEmpty() ? key : where + "/" + key, stream.pathGet(),
                           e.messageGet());
        }
    }
    for (const KyString& name : stream.contextNamesGet()) {
        // The scope enters the child only while the recursive take runs and leaves it at the end
        // of the iteration, so the stream is back in this context for the next name.
        KyStreamContextExistingScope child(stream, name);
        if (child.exists())
            snapshot.contexts_.emplace_back(
                name, take(stream, where.isEmpty() ? name : where + "/" + name));
    }
    return snapshot;
}

void KyStreamContextSnapshot::write(KyStreamIntf& stream) const {
    for (const auto& [key, value] : values_) stream.valueWrite(key, value);
    for (const auto& [name, snapshot] : contexts_) {
        // Creates a child context that is missing in the target and reuses one that exists, so
        // same-named contexts are merged into, not duplicated.
        KyStreamContextExistingOrNewScope child(stream, name);
        snapshot.write(stream);
    }
}
