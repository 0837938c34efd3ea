/*
 * Keeps a tree of Nodes, each holding maps of plain values, object values and child contexts.
 * path_ is a stack of Node pointers from the root to the current context, and every read and write
 * acts on its top. Writing an object gives it a fresh node and runs its streamWrite inside that
 * node. Reading one creates it through the factory by its stored class name and runs streamRead in
 * the same node, so a factory must be set before any object value is read.
 */
#pragma once
// A KyStreamIntf held in memory, for tests of stream forms: values and object
// values per context, nested contexts, and a hook to damage an object value.
#include <map>
#include <memory>
#include <vector>

#include "kycore/KyException.h"
#include "kycore/KyStreamIntf.h"

namespace testutil {

class MemoryStream : public KyStreamIntf {
public:
    // The root is the bottom of path_, and contextLeave never pops it, so cur always has a node.
    MemoryStream() : root_(std::make_shared<Node>()) { path_.push_back(root_.get()); }

    bool hasValue(const KyString& key) const override { return cur().values.count(key) > 0; }
    KyVariant valueRead(const KyString& key, const KyVariant& def = {}) const override {
        auto it = cur().values.find(key);
        return it == cur().values.end() ? def : it->second;
    }
    void valueWrite(const KyString& key, const KyVariant& value) override {
        cur().values[key] = value;
    }
    // Clears a value and an object value of that key in one call; a context of the same name
    // stays.
    void valueRemove(const KyString& key) override {
        cur().values.erase(key);
        cur().objects.erase(key);
    }

    KyIntfPtr<KyBaseIntf> objectRead(const KyString& key) override {
        auto it = cur().objects.find(key);
        // A missing key gives an empty pointer, while a present key with no factory throws.
        if (it == cur().objects.end()) return {};
        if (!factory_) throw KyException("The stream has no object factory");
        KyIntfPtr<KyBaseIntf> obj = factory_->objectCreate(it->second.className);
        auto s = obj.query<KyStreamableIntf>();
        if (!s)
            throw KyException("Class '%s' cannot be created from a stream", it->second.className);
        Enter e(*this, it->second.node.get());
        s->streamRead(*this);
        return obj;
    }
    void objectWrite(const KyString& key, const KyStreamableIntf& obj) override {
        auto node = std::make_shared<Node>();
        // Writing again under the same key replaces the object with a new, empty node, so nothing
        // of the earlier one remains.
        cur().objects[key] = {obj.streamClassNameGet(), node};
        Enter e(*this, node.get());
        obj.streamWrite(*this);
    }
    void objectFactorySet(KyObjectFactoryIntf* factory) override { factory_ = factory; }
    KyObjectFactoryIntf* objectFactoryGet() const override { return factory_; }

    bool contextEnter(const KyString& name, bool create) override {
        auto it = cur().contexts.find(name);
        if (it == cur().contexts.end()) {
            if (!create) return false;
            // With create false, a missing context returns false and path_ is left unchanged.
            it = cur().contexts.emplace(name, std::make_shared<Node>()).first;
        }
        path_.push_back(it->second.get());
        return true;
    }
    void contextLeave() override {
        // Extra calls at the root are ignored.
        if (path_.size() > 1) path_.pop_back();
    }
    bool contextExists(const KyString& name) const override {
        return cur().contexts.count(name) > 0;
    }
    void contextRemove(const KyString& name) override { cur().contexts.erase(name); }

    void commit() override {}
    KyString pathGet() const override { return {}; }

    // Test hooks: the class name stored for an object value of the current context.
    void objectClassSet(const KyString& key, const KyString& className) {
        // Throws std::out_of_range when the key holds no object value. Renaming the class makes
        // objectRead ask the factory for a class other than the one written.
        cur().objects.at(key).className = className;
    }
    bool hasObject(const KyString& key) const { return cur().objects.count(key) > 0; }

private:
    struct Node;
    struct Object {
        KyString className;
        std::shared_ptr<Node> node;
    };
    struct Node {
        std::map<KyString, KyVariant> values;
        std::map<KyString, Object> objects;
        std::map<KyString, std::shared_ptr<Node>> contexts;
    };
    // Keeps the context stack balanced when an object's own form throws.
    struct Enter {
        // depth_ is the stack size before the push, and the destructor cuts back to it. This also
        // drops any contexts the object's form entered and did not leave.
        Enter(MemoryStream& s, Node* n) : s_(s), depth_(s.path_.size()) { s_.path_.push_back(n); }
        ~Enter() { s_.path_.resize(depth_); }
        MemoryStream& s_;
        size_t depth_;
    };
    Node& cur() const { return *path_.back(); }

    // root_ owns the whole tree; path_ holds raw pointers into it.
    std::shared_ptr<Node> root_;
    std::vector<Node*> path_;
    KyObjectFactoryIntf* factory_ = nullptr;
};

}  // namespace testutil
