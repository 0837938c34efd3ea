#include "kycore/KyStreamContextSnapshot.h"

#include "kycore/KyException.h"

KyStreamContextSnapshot KyStreamContextSnapshot::take(KyStreamIntf& stream) {
    KyStreamContextSnapshot snapshot;
    for (const KyString& key : stream.valueKeysGet()) {
        try {
            snapshot.values_.emplace_back(key, stream.valueRead(key));
        } catch (const KyException&) {
            // An object of a class this program cannot create: left out.
        }
    }
    for (const KyString& name : stream.contextNamesGet()) {
        KyStreamContextExistingScope child(stream, name);
        if (child.exists()) snapshot.contexts_.emplace_back(name, take(stream));
    }
    return snapshot;
}

void KyStreamContextSnapshot::write(KyStreamIntf& stream) const {
    for (const auto& [key, value] : values_) stream.valueWrite(key, value);
    for (const auto& [name, snapshot] : contexts_) {
        KyStreamContextExistingOrNewScope child(stream, name);
        snapshot.write(stream);
    }
}
