#pragma once
// The XML file form of KyStreamIntf: settings files, layouts and the workspace.
//
// The whole file is held in memory: a read stream parses and checks it when it
// is created, a write stream starts empty, and commit() replaces the file
// atomically. A stream is used by one thread at a time.
//
// File layout (values and contexts keep the order they were first written in):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <kystream version="1">
//     <value key="Language" type="string">en_GB</value>
//     <value key="AutoCreateBranches" type="bool">true</value>
//     <context name="Common">
//       <value key="showHints" type="bool">true</value>
//     </context>
//     <value key="tags" type="strings"><item>a</item><item>b</item></value>
//     <value key="tiles" type="collection">
//       <item type="string">vun01</item>
//       <item type="uint32">2</item>
//     </value>
//     <value key="workspace" type="object" class="KyWorkspace">
//       ... the object's own values and contexts, as in a context ...
//     </value>
//   </kystream>
//
// Types: empty, null, bool ("true"/"false"), int32, uint32, int64, uint64,
// double (shortest text that reads back to the same bits; "inf", "-inf", "nan"),
// string, binary (base64), datetime ("YYYY-MM-DD HH:MM:SS.SSS", empty when
// invalid), strings (text items), collection (typed items, nested freely) and
// object (class name plus the object's stream form; also allowed as an item).
// Text that XML cannot carry (control characters, carriage returns, lone
// surrogates) is stored as base64 of its UTF-16LE code units, marked
// encoding="utf16-base64".
#include <memory>
#include <vector>

#include "kycore/KyStreamIntf.h"

class KyStreamXml : public KyStreamIntf {
public:
    // Opens `path` for reading (ModeRead: a missing file gives an empty stream,
    // a damaged or unreadable one throws KyException naming the file) or for
    // writing (ModeWrite: starts empty; nothing touches the file before commit()),
    // or both (ModeUpdate: loads as ModeRead does, then writes as ModeWrite does).
    static KyIntfPtr<KyStreamIntf> create(const KyString& path, int mode);
    ~KyStreamXml() override;

    bool hasValue(const KyString& key) const override;
    KyVariant valueRead(const KyString& key, const KyVariant& def = {}) const override;
    void valueWrite(const KyString& key, const KyVariant& value) override;
    void valueRemove(const KyString& key) override;
    KyStringArray valueKeysGet() const override;

    KyIntfPtr<KyBaseIntf> objectRead(const KyString& key) override;
    void objectWrite(const KyString& key, const KyStreamableIntf& obj) override;
    void objectFactorySet(KyObjectFactoryIntf* factory) override { factory_ = factory; }
    KyObjectFactoryIntf* objectFactoryGet() const override { return factory_; }

    bool contextEnter(const KyString& name, bool create) override;
    void contextLeave() override;
    bool contextExists(const KyString& name) const override;
    void contextRemove(const KyString& name) override;
    KyStringArray contextNamesGet() const override;

    void commit() override;
    KyString pathGet() const override { return path_; }

    struct Elem;

private:
    KyStreamXml(const KyString& path, int mode);
    void load();
    Elem& current() const { return *stack_.back(); }
    Elem* childFind(int tag, const KyString& name) const;
    KyVariant elemRead(const Elem& e) const;
    KyIntfPtr<KyBaseIntf> elemObjectCreate(const Elem& e) const;
    void elemWrite(Elem& e, const KyVariant& value);
    void elemObjectWrite(Elem& e, const KyStreamableIntf& obj);
    void valuePut(const KyString& key, std::unique_ptr<Elem> e);
    void childRemove(int tag, const KyString& name);
    KyStringArray childNamesGet(int tag) const;

    KyString path_;
    int mode_;
    std::unique_ptr<Elem> root_;
    // The context path from the root to the current context; objects being
    // read or written are entered like contexts.
    mutable std::vector<Elem*> stack_;
    KyObjectFactoryIntf* factory_ = nullptr;
    bool modified_ = false;
};
