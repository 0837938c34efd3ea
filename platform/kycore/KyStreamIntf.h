#pragma once
// Keyed value streams with nested contexts: every settings and workspace file.
// Values are read with a default; object values are written as their class
// name plus the object's own stream form and re-created on read through the
// stream's object factory.
#include "kycore/KyBaseIntf.h"
#include "kycore/KyVariant.h"

class KyStreamIntf;

// An object that writes itself into a stream and reads itself back.
class KyStreamableIntf : public virtual KyBaseIntf {
public:
    // The class name the factory re-creates the object by.
    virtual KyString streamClassNameGet() const = 0;
    virtual void streamWrite(KyStreamIntf& stream) const = 0;
    virtual void streamRead(KyStreamIntf& stream) = 0;
};

// Creates objects by class name (the script engine, the class registry).
class KyObjectFactoryIntf {
public:
    virtual ~KyObjectFactoryIntf() = default;
    // Empty when the class is unknown.
    virtual KyIntfPtr<KyBaseIntf> objectCreate(const KyString& className) = 0;
};

class KyStreamIntf : public virtual KyBaseIntf {
public:
    // ModeUpdate reads the file as ModeRead does and commits as ModeWrite does:
    // a read-modify-write that keeps the values it does not touch.
    enum OpenMode { ModeRead = 5, ModeWrite = 6, ModeUpdate = 7 };

    // Values of the current context. Every KyVariant kind round-trips, nested
    // collections included; object values go through objectWrite/objectRead.
    virtual bool hasValue(const KyString& key) const = 0;
    virtual KyVariant valueRead(const KyString& key, const KyVariant& def = {}) const = 0;
    virtual void valueWrite(const KyString& key, const KyVariant& value) = 0;
    virtual void valueRemove(const KyString& key) = 0;
    // Keys of the current context's values, in the order they were written.
    virtual KyStringArray valueKeysGet() const = 0;

    // Object values: empty when the key is missing; throws KyException when the
    // class cannot be created or the object's own form is damaged.
    virtual KyIntfPtr<KyBaseIntf> objectRead(const KyString& key) = 0;
    virtual void objectWrite(const KyString& key, const KyStreamableIntf& obj) = 0;
    virtual void objectFactorySet(KyObjectFactoryIntf* factory) = 0;
    virtual KyObjectFactoryIntf* objectFactoryGet() const = 0;

    // Contexts: enter a child (creating it when `create`; false when it is
    // missing and not created), leave back to the parent, test, remove a child.
    virtual bool contextEnter(const KyString& name, bool create) = 0;
    virtual void contextLeave() = 0;
    virtual bool contextExists(const KyString& name) const = 0;
    virtual void contextRemove(const KyString& name) = 0;
    // Names of the current context's child contexts, in the order they were made.
    virtual KyStringArray contextNamesGet() const = 0;

    // Writes the whole stream to its file atomically; throws on failure.
    virtual void commit() = 0;
    virtual KyString pathGet() const = 0;

    // Typed reads with a default, for the common kinds.
    KyString stringRead(const KyString& key, const KyString& def = {}) const {
        return hasValue(key) ? valueRead(key).asString() : def;
    }
    bool boolRead(const KyString& key, bool def) const {
        return hasValue(key) ? valueRead(key).asBool() : def;
    }
    uint32_t uintRead(const KyString& key, uint32_t def) const {
        return hasValue(key) ? valueRead(key).asUInt32() : def;
    }
    int64_t int64Read(const KyString& key, int64_t def) const {
        return hasValue(key) ? valueRead(key).asInt64() : def;
    }
};

// Enters a child context for the scope, creating it when missing.
class KyStreamContextExistingOrNewScope {
public:
    KyStreamContextExistingOrNewScope(KyStreamIntf& s, const KyString& name) : s_(s) {
        s_.contextEnter(name, true);
    }
    ~KyStreamContextExistingOrNewScope() { s_.contextLeave(); }
    KyStreamContextExistingOrNewScope(const KyStreamContextExistingOrNewScope&) = delete;
    KyStreamContextExistingOrNewScope& operator=(const KyStreamContextExistingOrNewScope&) = delete;

private:
    KyStreamIntf& s_;
};

// Enters a child context for the scope only when it exists; check exists().
class KyStreamContextExistingScope {
public:
    KyStreamContextExistingScope(KyStreamIntf& s, const KyString& name)
        : s_(s), entered_(s.contextEnter(name, false)) {}
    ~KyStreamContextExistingScope() {
        if (entered_) s_.contextLeave();
    }
    bool exists() const { return entered_; }
    KyStreamContextExistingScope(const KyStreamContextExistingScope&) = delete;
    KyStreamContextExistingScope& operator=(const KyStreamContextExistingScope&) = delete;

private:
    KyStreamIntf& s_;
    bool entered_;
};
