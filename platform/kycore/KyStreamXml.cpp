/*
 * Keeps a whole stream file as an in-memory tree of Elem nodes. In read and update modes the
 * constructor loads and fully checks the file. Reads and writes then work on the element at the
 * top of stack_, and commit serializes the tree through QSaveFile. stack_ starts with the root.
 * contextEnter pushes a child context and contextLeave pops it, and an object value pushes its own
 * element while the object's streamRead or streamWrite runs, so object state nests like a context.
 * Text that XML cannot hold is stored as base64 of little-endian UTF-16, flagged by an encoding
 * attribute.
 */
#include "kycore/KyStreamXml.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <exception>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"

// One element of the file: the root and contexts hold values and contexts; a
// value or item holds text, items (collections) or values and contexts (objects).
struct KyStreamXml::Elem {
    // Context holds values and child contexts, Value is a keyed entry, and Item is an unkeyed
    // entry of a collection or string list.
    enum Tag { Context, Value, Item };
    Tag tag = Context;
    QString name;  // key of a value, name of a context
    QString type;  // values and items
    QString cls;   // objects
    QString text;  // plain values
    // Set by textSet when text holds base64 of the string, not the string itself; textGet decodes
    // it.
    bool encoded = false;
    std::vector<std::unique_ptr<Elem>> children;

    // Objects hold their own stream form as values and contexts beneath them, just as a context
    // does.
    bool isContainer() const { return tag == Context || type == QLatin1String("object"); }
    // For these elements, text found between children during parsing is indentation and is
    // dropped.
    bool holdsChildren() const {
        return isContainer() || type == QLatin1String("collection") ||
               type == QLatin1String("strings");
    }
};

namespace {
using Elem = KyStreamXml::Elem;

// load requires this root element name and version; commit writes them. kEncoding is the attribute
// value that marks encoded text.
const QLatin1String kRoot("kystream");
const QLatin1String kVersion("1");
const QLatin1String kEncoding("utf16-base64");

// Thrown while parsing; turned into one KyException naming the file.
struct Damage {
    QString what;
};

const char* tagName(Elem::Tag t) {
    switch (t) {
        case Elem::Context:
            return "context";
        case Elem::Value:
            return "value";
        case Elem::Item:
            return "item";
    }
    return "";
}

// Characters XML 1.0 text cannot hold, or does not give back as written ('\r').
bool needsEncoding(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // Tab and newline survive XML text. Any other control character forces encoding, '\r'
        // included, because parsers give it back as '\n'.
        if (c < 0x20 && c != '\t' && c != '\n') return true;
        if (c == 0xFFFE || c == 0xFFFF) return true;
        // A well-formed surrogate pair is allowed and skipped as one unit; a lone high or low
        // surrogate cannot be written.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode())) return true;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

QByteArray utf16Bytes(const QString& s) {
    // Takes two bytes per UTF-16 code unit in host order, and big-endian hosts swap each pair, so
    // the bytes are always little-endian: 'A' (0x0041) becomes 41 00.
    QByteArray b(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (qsizetype i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
    }
    return b;
}

QString utf16FromBytes(QByteArray b) {
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (qsizetype i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
    }
    // The halving drops an odd trailing byte, so textGet rejects odd sizes before calling this.
    return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / 2);
}

// Sets a plain text, encoding what XML cannot carry.
void textSet(Elem& e, const QString& s) {
    e.encoded = needsEncoding(s);
    // For example, "a\rb" becomes the base64 of its six little-endian bytes with encoded set,
    // while "ab" is kept as it is.
    e.text = e.encoded ? QString::fromLatin1(utf16Bytes(s).toBase64()) : s;
}

QString textGet(const Elem& e) {
    if (!e.encoded) return e.text;
    const auto r =
        QByteArray::fromBase64Encoding(e.text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() % 2) throw Damage{QStringLiteral("bad encoded text")};
    return utf16FromBytes(r.decoded);
}

QString doubleText(double d) {
    if (d == 0 && std::signbit(d)) return QStringLiteral("-0");
    // FloatingPointShortest gives the fewest digits that read back to the same double: 0.1 is
    // written as "0.1", not "0.10000000000000001".
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// The plain (non-container) value of an element; throws Damage on bad text.
KyVariant plainDecode(const Elem& e) {
    const QString& t = e.type;
    bool ok = true;
    KyVariant v;
    // The "empty" type leaves v as the default-constructed empty variant.
    if (t == QLatin1String("empty")) {
    } else if (t == QLatin1String("null")) {
        v = KyVariant::null;
    } else if (t == QLatin1String("bool")) {
        // Only the exact texts "true" and "false" are accepted; "1" or "True" is damage.
        ok = e.text == QLatin1String("true") || e.text == QLatin1String("false");
        v = KyVariant(e.text == QLatin1String("true"));
    } else if (t == QLatin1String("int32")) {
        v = KyVariant(int32_t(e.text.toInt(&ok)));
    } else if (t == QLatin1String("uint32")) {
        v = KyVariant(uint32_t(e.text.toUInt(&ok)));
    } else if (t == QLatin1String("int64")) {
        v = KyVariant(e.text.toLongLong(&ok));
    } else if (t == QLatin1String("uint64")) {
        v = KyVariant(e.text.toULongLong(&ok));
    } else if (t == QLatin1String("double")) {
        v = KyVariant(e.text.toDouble(&ok));
    } else if (t == QLatin1String("string")) {
        v = KyVariant(KyString(textGet(e)));
    } else if (t == QLatin1String("binary")) {
        const auto r = QByteArray::fromBase64Encoding(e.text.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(r);
        v = KyVariant(KyBinBuffer(r.decoded));
    } else if (t == QLatin1String("datetime")) {
        const KyDateTime dt = KyDateTime::fromText(e.text);
        // An empty text passes the check without giving a valid date; any other text must parse to
        // one.
        ok = e.text.isEmpty() || dt.isValid();
        v = KyVariant(dt);
    } else {
        throw Damage{QStringLiteral("unknown type '%1'").arg(t)};
    }
    if (!ok) throw Damage{QStringLiteral("bad %1 value '%2'").arg(t, e.text)};
    return v;
}

// Checks what the stream will later read without further checks.
void elemCheck(const Elem& e) {
    // Runs once over the whole tree at load, so a damaged file is rejected as a whole. Later reads
    // call plainDecode and textGet on demand without failing on bad content.
    if (e.tag == Elem::Context || e.type == QLatin1String("object")) {
        if (e.tag != Elem::Context && e.cls.isEmpty())
            throw Damage{QStringLiteral("object value without a class")};
        for (const auto& c : e.children) {
            // Items belong only in collections and string lists; a context or object holding one
            // is damage.
            if (c->tag == Elem::Item) throw Damage{QStringLiteral("item outside a collection")};
            elemCheck(*c);
        }
        return;
    }
    if (e.type == QLatin1String("collection") || e.type == QLatin1String("strings")) {
        for (const auto& c : e.children) {
            if (c->tag != Elem::Item) throw Damage{QStringLiteral("collection holds a non-item")};
            // String items carry no type, so only their text is checked, by decoding it.
            if (e.type == QLatin1String("strings"))
                textGet(*c);
            else
                elemCheck(*c);
        }
        return;
    }
    if (!e.children.empty()) throw Damage{QStringLiteral("plain value with children")};
    // The decoded value is thrown away; the call only checks that the text parses for its type.
    plainDecode(e);
}

std::unique_ptr<Elem> elemParse(QXmlStreamReader& r, const Elem* parent) {
    auto e = std::make_unique<Elem>();
    // Only context, value and item are recognised; any other element name is damage.
    const QStringView n = r.name();
    if (n == QLatin1String("context"))
        e->tag = Elem::Context;
    else if (n == QLatin1String("value"))
        e->tag = Elem::Value;
    else if (n == QLatin1String("item"))
        e->tag = Elem::Item;
    else
        throw Damage{QStringLiteral("unexpected element <%1>").arg(n)};
    const auto a = r.attributes();
    // Contexts are named by the name attribute and values by key. Items usually have neither, so
    // their name stays empty.
    e->name =
        a.value(e->tag == Elem::Context ? QLatin1String("name") : QLatin1String("key")).toString();
    e->type = a.value(QLatin1String("type")).toString();
    // Items of a string collection are all text: the type goes without saying, and one
    // that a file names (as earlier versions wrote it back) is dropped, to be written as
    // a new file is.
    const bool stringsItem =
        e->tag == Elem::Item && parent && parent->type == QLatin1String("strings");
    if (stringsItem) e->type.clear();
    e->cls = a.value(QLatin1String("class")).toString();
    // Text counts as encoded only when the attribute equals kEncoding exactly.
    e->encoded = a.value(QLatin1String("encoding")) == kEncoding;
    if (e->tag == Elem::Value && !a.hasAttribute(QLatin1String("key")))
        throw Damage{QStringLiteral("value without a key")};
    if (e->tag == Elem::Context && !a.hasAttribute(QLatin1String("name")))
        throw Damage{QStringLiteral("context without a name")};
    // Every value and item needs a type, except items of a string list.
    if (e->tag != Elem::Context && e->type.isEmpty() && !stringsItem)
        throw Damage{QStringLiteral("value without a type")};
    while (!r.atEnd()) {
        switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
                // The new element is passed as parent so that its items know whether they belong
                // to a string list.
                e->children.push_back(elemParse(r, e.get()));
                break;
            case QXmlStreamReader::Characters:
                // Between children, text is the file's indentation, not content: kept, it
                // would be written back with fresh indentation around it at every commit.
                if (!e->holdsChildren()) e->text += r.text();
                break;
            case QXmlStreamReader::EndElement:
                // Each nested end tag is consumed by its own recursive call, so the first one seen
                // here closes this element.
                return e;
            default:
                break;
        }
    }
    return e;  // the reader reports the early end
}

void elemSerialize(QXmlStreamWriter& w, const Elem& e) {
    // Attributes are written only when non-empty, so string items carry no type and plain values
    // carry no class.
    w.writeStartElement(QLatin1String(tagName(e.tag)));
    if (e.tag == Elem::Context) w.writeAttribute(QLatin1String("name"), e.name);
    if (e.tag == Elem::Value) w.writeAttribute(QLatin1String("key"), e.name);
    // Items of a string collection are all text; their type goes without saying.
    if (!e.type.isEmpty()) w.writeAttribute(QLatin1String("type"), e.type);
    if (!e.cls.isEmpty()) w.writeAttribute(QLatin1String("class"), e.cls);
    if (e.encoded) w.writeAttribute(QLatin1String("encoding"), kEncoding);
    // writeCharacters escapes markup characters; text XML cannot carry at all was already encoded
    // by textSet.
    if (!e.text.isEmpty()) w.writeCharacters(e.text);
    for (const auto& c : e.children) elemSerialize(w, *c);
    w.writeEndElement();
}

// Appends a fresh Item and returns it for the caller to fill.
Elem& itemAdd(Elem& e) {
    e.children.push_back(std::make_unique<Elem>());
    e.children.back()->tag = Elem::Item;
    return *e.children.back();
}

// Keys and names are attributes: text XML cannot carry would damage the file.
void nameCheck(const KyString& name) {
    // Keys and names go into attributes, which have no encoded form, so such a name is refused
    // when it is written.
    if (needsEncoding(name.qt()))
        throw KyException("The stream key '%s' holds characters that cannot be stored", name);
}

// Restores the context path when an object's own stream code leaves it unbalanced.
class StackGuard {
public:
    // Records the depth before pushing, and the destructor cuts the stack back to it. An object
    // that enters contexts without leaving them, or throws midway, still leaves the stack where it
    // was.
    StackGuard(std::vector<Elem*>& s, Elem* e) : s_(s), depth_(s.size()) { s_.push_back(e); }
    ~StackGuard() { s_.resize(depth_); }

private:
    std::vector<Elem*>& s_;
    size_t depth_;
};
}  // namespace

KyIntfPtr<KyStreamIntf> KyStreamXml::create(const KyString& path, int mode) {
    // mode must be one of the three OpenMode values; any other number, such as 4, throws.
    if (mode != ModeRead && mode != ModeWrite && mode != ModeUpdate)
        throw KyException("Unknown stream open mode %d for the file %s", mode, path);
    // Construction loads the file in read and update modes, so a damaged file throws here.
    KyIntfPtr<KyStreamIntf> s(new KyStreamXml(path, mode));
    return s;
}

KyStreamXml::KyStreamXml(const KyString& path, int mode)
    : path_(path), mode_(mode), root_(std::make_unique<Elem>()) {
    // The root stays at the bottom of stack_; contextLeave refuses to pop it.
    stack_.push_back(root_.get());
    // Write mode starts from an empty tree and never reads the file; commit replaces whatever the
    // file held.
    if (mode_ != ModeWrite) load();
}

KyStreamXml::~KyStreamXml() {
    // A write stream dropped without commit() loses its values; say so unless
    // an error is already unwinding past it.
    if (mode_ != ModeRead && modified_ && std::uncaught_exceptions() == 0)
        KyLog::warning("The stream %s was not committed; nothing was written", path_);
}

void KyStreamXml::load() {
    QFile f(path_);
    // A missing file gives an empty stream, so read and update modes start empty instead of
    // failing.
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly))
        throw KyException("Could not read the file %s: %s", path_, f.errorString());
    QXmlStreamReader r(&f);
    try {
        if (!r.readNextStartElement()) {
            throw Damage{r.hasError() ? r.errorString() : QStringLiteral("no root element")};
        }
        if (r.name() != kRoot) throw Damage{QStringLiteral("not a stream file")};
        if (r.attributes().value(QLatin1String("version")) != kVersion)
            throw Damage{QStringLiteral("unsupported stream version")};
        while (r.readNextStartElement()) root_->children.push_back(elemParse(r, root_.get()));
        if (!r.hasError()) {
            while (!r.atEnd()) r.readNext();  // a well-formed tail only
        }
        if (r.hasError()) throw Damage{r.errorString()};
        // Runs only after the whole file parsed without an XML error.
        elemCheck(*root_);
    } catch (const Damage& d) {
        // The half-built tree is dropped before throwing.
        root_->children.clear();
        // The reader's line number is where parsing stopped. For damage that elemCheck finds after
        // a full read, that is the end of the file.
        const QString where = r.lineNumber() > 0
                                  ? QStringLiteral("%1 (line %2)").arg(d.what).arg(r.lineNumber())
                                  : d.what;
        throw KyException("The file %s is damaged: %s", path_, where);
    }
}

KyStreamXml::Elem* KyStreamXml::childFind(int tag, const KyString& name) const {
    // Linear search where the first match wins. Tags are compared too, so a value and a context
    // may share a name.
    for (const auto& c : current().children)
        if (c->tag == tag && c->name == name.qt()) return c.get();
    return nullptr;
}

bool KyStreamXml::hasValue(const KyString& key) const {
    return childFind(Elem::Value, key) != nullptr;
}

KyVariant KyStreamXml::valueRead(const KyString& key, const KyVariant& def) const {
    const Elem* e = childFind(Elem::Value, key);
    // def is returned only for a missing key; the content of a present one was checked at load or
    // write time.
    return e ? elemRead(*e) : def;
}

KyVariant KyStreamXml::elemRead(const Elem& e) const {
    // An object value is re-created on every read, so two reads of one key give two distinct
    // objects.
    if (e.type == QLatin1String("object")) return KyVariant(elemObjectCreate(e));
    if (e.type == QLatin1String("collection")) {
        std::vector<KyVariant> items;
        items.reserve(e.children.size());
        // Items are read recursively and may themselves be objects or nested collections.
        for (const auto& c : e.children) items.push_back(elemRead(*c));
        return KyVariant(std::move(items));
    }
    if (e.type == QLatin1String("strings")) {
        KyStringArray items;
        for (const auto& c : e.children) items.push_back(textGet(*c));
        return KyVariant(items);
    }
    return plainDecode(e);  // checked when loaded or written
}

KyIntfPtr<KyBaseIntf> KyStreamXml::elemObjectCreate(const Elem& e) const {
    // factory_ comes from objectFactorySet; without one, reading any object value throws.
    if (!factory_)
        throw KyException("No object factory to re-create the class '%s' from %s", e.cls, path_);
    KyIntfPtr<KyBaseIntf> obj = factory_->objectCreate(e.cls);
    if (!obj) throw KyException("Unknown class '%s' in %s", e.cls, path_);
    auto streamable = obj.query<KyStreamableIntf>();
    if (!streamable)
        throw KyException("The class '%s' in %s cannot be read from a stream", e.cls, path_);
    // Pushing e makes the object's element the current context while its streamRead runs. stack_
    // is the stream's reading position, changed here from a const method.
    StackGuard g(stack_, const_cast<Elem*>(&e));
    streamable->streamRead(const_cast<KyStreamXml&>(*this));
    return obj;
}

void KyStreamXml::valuePut(const KyString& key, std::unique_ptr<Elem> e) {
    // Tag and name are set here, so callers build only the content.
    e->tag = Elem::Value;
    e->name = key.qt();
    // Set even when the new value equals the old one.
    modified_ = true;
    for (auto& c : current().children) {
        if (c->tag == Elem::Value && c->name == key.qt()) {
            // A value of an existing key replaces it in place, and a new key is appended, which
            // gives valueKeysGet its write order.
            c = std::move(e);  // keeps the key's place
            return;
        }
    }
    current().children.push_back(std::move(e));
}

void KyStreamXml::valueWrite(const KyString& key, const KyVariant& value) {
    // The key is checked before anything is built, so a bad key throws with the tree unchanged.
    nameCheck(key);
    auto e = std::make_unique<Elem>();
    elemWrite(*e, value);
    valuePut(key, std::move(e));
}

void KyStreamXml::elemWrite(Elem& e, const KyVariant& value) {
    using K = KyVariant::Kind;
    // Type names in the order of KyVariant::Kind.
    static const char* const kTypes[] = {"empty",   "null",       "bool",     "int32",  "uint32",
                                         "int64",   "uint64",     "double",   "string", "binary",
                                         "strings", "collection", "datetime", "object", "object"};
    // Indexed by kind: the ninth entry, index 8, is "string".
    e.type = QLatin1String(kTypes[int(value.kind())]);
    switch (value.kind()) {
        case K::Empty:
        case K::Null:
            // Empty and null carry only their type.
            return;
        case K::Double:
            e.text = doubleText(value.asDouble());
            return;
        case K::String:
            textSet(e, value.asString());
            return;
        case K::BinBuffer:
            e.text = QString::fromLatin1(value.asBinBuffer().toBase64());
            return;
        case K::DateTime:
            e.text = value.asDateTime().textGet();
            return;
        case K::StringArray:
            // Each string becomes its own Item, and textSet decides separately for each whether to
            // encode.
            for (const auto& s : value.asStringArray()) textSet(itemAdd(e), s);
            return;
        case K::Collection:
            // Nested collections become items that hold items of their own.
            for (const auto& v : value.items()) elemWrite(itemAdd(e), v);
            return;
        case K::Object: {
            auto obj = value.asObject();
            // A null object pointer is stored as type null, which objectRead later gives back as
            // an empty pointer.
            if (!obj) {
                e.type = QStringLiteral("null");
                return;
            }
            auto streamable = obj.query<KyStreamableIntf>();
            if (!streamable)
                throw KyException("An object of type '%s' cannot be written to a stream",
                                  obj->typeNameGet());
            elemObjectWrite(e, *streamable);
            return;
        }
        case K::WeakObject:
            // Writing the object would duplicate it on reading; null would lose the link.
            throw KyException("A weak object reference cannot be written to the stream %s", path_);
        default:
            e.text = value.asString();
            return;  // integers and bool: C-locale text
    }
}

void KyStreamXml::elemObjectWrite(Elem& e, const KyStreamableIntf& obj) {
    e.type = QStringLiteral("object");
    e.cls = obj.streamClassNameGet().qt();
    // The class name goes into an attribute, which cannot be encoded. An empty one would also fail
    // elemCheck on the next load.
    if (e.cls.isEmpty() || needsEncoding(e.cls))
        throw KyException("An object of type '%s' has no class name to be streamed by",
                          obj.typeNameGet());
    // While streamWrite runs, the object's values and contexts become children of e.
    StackGuard g(stack_, &e);
    obj.streamWrite(*this);
}

void KyStreamXml::childRemove(int tag, const KyString& name) {
    // Removes every match, and sets modified_ only when something was removed.
    const auto n = std::erase_if(
        current().children, [&](const auto& c) { return c->tag == tag && c->name == name.qt(); });
    if (n) modified_ = true;
}

KyStringArray KyStreamXml::childNamesGet(int tag) const {
    KyStringArray names;
    for (const auto& c : current().children)
        if (c->tag == tag) names.push_back(c->name);
    return names;
}

void KyStreamXml::valueRemove(const KyString& key) {
    childRemove(Elem::Value, key);
}

KyStringArray KyStreamXml::valueKeysGet() const {
    return childNamesGet(Elem::Value);
}

KyIntfPtr<KyBaseIntf> KyStreamXml::objectRead(const KyString& key) {
    const Elem* e = childFind(Elem::Value, key);
    if (!e || e->type == QLatin1String("null") || e->type == QLatin1String("empty")) return {};
    if (e->type != QLatin1String("object"))
        throw KyException("The value '%s' in %s is not an object", key, path_);
    return elemObjectCreate(*e);
}

void KyStreamXml::objectWrite(const KyString& key, const KyStreamableIntf& obj) {
    nameCheck(key);
    auto e = std::make_unique<Elem>();
    elemObjectWrite(*e, obj);
    valuePut(key, std::move(e));
}

bool KyStreamXml::contextEnter(const KyString& name, bool create) {
    // An existing context is always reused, so create never adds a second context of the same
    // name.
    if (Elem* found = childFind(Elem::Context, name)) {
        stack_.push_back(found);
        return true;
    }
    if (!create) return false;
    // The name is checked only when a new context is created; looking up an existing one needs no
    // check.
    nameCheck(name);
    auto e = std::make_unique<Elem>();
    e->name = name.qt();
    Elem* p = e.get();
    current().children.push_back(std::move(e));
    modified_ = true;
    stack_.push_back(p);
    return true;
}

void KyStreamXml::contextLeave() {
    // A size of 1 means only the root is left; an unbalanced leave is logged and ignored.
    if (stack_.size() <= 1) {
        KyLog::warning("Left the root context of the stream %s", path_);
        return;
    }
    stack_.pop_back();
}

bool KyStreamXml::contextExists(const KyString& name) const {
    return childFind(Elem::Context, name) != nullptr;
}

void KyStreamXml::contextRemove(const KyString& name) {
    childRemove(Elem::Context, name);
}

KyStringArray KyStreamXml::contextNamesGet() const {
    return childNamesGet(Elem::Context);
}

void KyStreamXml::commit() {
    // Streams opened in read mode refuse to commit.
    if (mode_ == ModeRead)
        throw KyException("The stream %s was opened for reading and cannot be written", path_);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        throw KyException("Could not write the file %s: %s", path_, f.errorString());
    QXmlStreamWriter w(&f);
    // Parsing drops the indentation text again, so repeated commits do not pile it up.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    w.writeAttribute(QLatin1String("version"), kVersion);
    for (const auto& c : root_->children) elemSerialize(w, *c);
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError()) {
        // Discards the temporary file, so the target file is left untouched.
        f.cancelWriting();
        throw KyException("Could not write the file %s: %s", path_, f.errorString());
    }
    if (!f.commit()) throw KyException("Could not write the file %s: %s", path_, f.errorString());
    // Cleared only after a successful commit, so a failed one still leads to the destructor's
    // warning.
    modified_ = false;
}
