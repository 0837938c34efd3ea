#include "core/data/KySqlFilterParserGrammar.h"

#include <QChar>
#include <array>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_escape_char.hpp>
#include <boost/spirit/include/classic_exceptions.hpp>
#include <boost/spirit/include/classic_symbols.hpp>
#include <new>
#include <string_view>
#include <utility>

#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"

namespace sp = boost::spirit::classic;

namespace {

using Iterator = KySqlFilterParserGrammar::Iterator;
using ErrorIDs = KySqlFilterParserBase::ErrorIDs;

// Character classes by Unicode, so that names read the same whatever the C locale is.
struct NameStart : sp::char_parser<NameStart> {
    template <class CharT>
    bool test(CharT ch) const {
        return ch == '_' || QChar::isLetter(char32_t(ch));
    }
};
struct NamePart : sp::char_parser<NamePart> {
    template <class CharT>
    bool test(CharT ch) const {
        return ch == '_' || QChar::isLetter(char32_t(ch)) || QChar::isDigit(char32_t(ch));
    }
};
struct Digit : sp::char_parser<Digit> {
    template <class CharT>
    bool test(CharT ch) const {
        return ch >= '0' && ch <= '9';
    }
};

// One of a few words, in any letter case (ASCII folding only, so that no locale changes
// what an operator word is), matched as one token: the first that matches, or with
// Longest the longest.
class Words : public sp::parser<Words> {
public:
    using self_t = Words;
    enum Choice { First, Longest };
    Words(std::initializer_list<const wchar_t*> words, Choice choice = First)
        : count_(words.size()), choice_(choice) {
        std::copy(words.begin(), words.end(), words_.begin());
    }

    template <class ScannerT>
    struct result {
        using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
    };

    template <class ScannerT>
    typename sp::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
        using result_t = typename sp::parser_result<self_t, ScannerT>::type;
        return sp::impl::contiguous_parser_parse<result_t>(Raw{this}, scan, scan);
    }

private:
    // The length of word at p, or 0.
    static size_t matchLength(const wchar_t* word, Iterator p, Iterator end) {
        size_t len = 0;
        for (; word[len]; ++len, ++p) {
            if (p == end) return 0;
            wchar_t c = *p;
            if (c >= 'A' && c <= 'Z') c = wchar_t(c + ('a' - 'A'));
            if (c != word[len]) return 0;
        }
        return len;
    }

    struct Raw {
        const Words* self;
        template <class ScannerT>
        typename sp::parser_result<Words, ScannerT>::type parse(const ScannerT& scan) const {
            size_t best = 0;
            for (size_t i = 0; i < self->count_; ++i) {
                const size_t len = matchLength(self->words_[i], scan.first, scan.last);
                if (len > best) best = len;
                if (best && self->choice_ == First) break;
            }
            if (!best) return scan.no_match();
            const Iterator save = scan.first;
            scan.first += best;
            return scan.create_match(best, sp::nil_t(), save, scan.first);
        }
    };

    std::array<const wchar_t*, 8> words_{};
    size_t count_;
    Choice choice_;
};

// A parser that hands its subject to a check, which decides whether and how it is read.
template <class SubjectT, class CheckT>
class Checked : public sp::unary<SubjectT, sp::parser<Checked<SubjectT, CheckT>>> {
public:
    using self_t = Checked<SubjectT, CheckT>;
    using base_t = sp::unary<SubjectT, sp::parser<self_t>>;
    Checked(const SubjectT& s, const CheckT& check) : base_t(s), check_(check) {}

    template <class ScannerT>
    struct result {
        using type = typename sp::parser_result<SubjectT, ScannerT>::type;
    };

    template <class ScannerT>
    typename sp::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
        return check_.parse(this->subject(), scan);
    }

private:
    CheckT check_;
};

// Reads the subject only when the next character (after skipped text) can start it: a
// quick refusal in the places the grammar tries most often. The test is inlined.
template <class TestT>
struct FirstCharCheck {
    TestT test;
    template <class SubjectT, class ScannerT>
    typename sp::parser_result<SubjectT, ScannerT>::type parse(const SubjectT& subject,
                                                               const ScannerT& scan) const {
        if (scan.at_end() || !test(*scan)) return scan.no_match();
        return subject.parse(scan);
    }
};

template <class TestT, class SubjectT>
Checked<SubjectT, FirstCharCheck<TestT>> startingWith(TestT test, const SubjectT& s) {
    return {s, FirstCharCheck<TestT>{test}};
}

bool isIn(wchar_t c, const wchar_t* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// Skips blanks and comments from p on; the position of the next token, or end.
// A "/*" without its "*/" is no comment.
[[gnu::noinline]] Iterator blanksSkipFrom(Iterator p, const Iterator end) {
    while (p != end) {
        const wchar_t c = *p;
        if (c == ' ' || (c >= '\t' && c <= '\r') || (c > 127 && QChar::isSpace(char32_t(c)))) {
            ++p;
        } else if (c != '/' || p + 1 == end) {
            break;
        } else if (p[1] == '/') {
            while (p != end && *p != '\n') ++p;
        } else if (p[1] == '*') {
            const std::wstring_view rest(p + 2, size_t(end - p - 2));
            const size_t close = rest.find(L"*/");
            if (close == std::wstring_view::npos) break;
            p += 2 + close + 2;
        } else {
            break;
        }
    }
    return p;
}

// Whether the character at p surely starts no blank or comment: a printable ASCII one
// but "/", the common case, decided inline.
inline bool isTokenAt(Iterator p, Iterator end) {
    return p != end && *p > ' ' && *p <= 127 && *p != '/';
}

inline Iterator blanksSkip(Iterator p, const Iterator end) {
    return isTokenAt(p, end) ? p : blanksSkipFrom(p, end);
}

// Skips blanks and comments before every token.
// A scanning policy, not a skip parser: the library calls a skip parser in a loop and
// makes and drops a match for each call, at every token the grammar tries. The library
// skips after every character it reads and again before every token it tries, and goes
// back before the blanks when a try fails: the last run of blanks skipped is remembered.
// A scanner (and so this policy) lives for one parse of one text.
struct Skipping : sp::skipper_iteration_policy<> {
    Skipping() = default;
    template <class PolicyT>
    Skipping(const PolicyT& other) : sp::skipper_iteration_policy<>(other) {}

    template <class ScannerT>
    void skip(const ScannerT& scan) const {
        const Iterator p = scan.first;
        if (isTokenAt(p, scan.last)) return;
        if (p != skippedFrom_) {
            skippedFrom_ = p;
            skippedTo_ = blanksSkipFrom(p, scan.last);
        }
        scan.first = skippedTo_;
    }

private:
    mutable Iterator skippedFrom_ = nullptr;
    mutable Iterator skippedTo_ = nullptr;
};

// Nesting depth of the parentheses being read on this thread, and the operators read.
// This library is loaded with the program, so its thread-locals may take the static
// model: read at a fixed offset, instead of a call to find the library's block at every
// token (several percent of a parse).
[[gnu::tls_model("initial-exec")]] thread_local int t_depth = 0;
[[gnu::tls_model("initial-exec")]] thread_local int t_operators = 0;

// Counts one level of parentheses around the subject and refuses a "(" too deep.
struct DepthCheck {
    template <class SubjectT, class ScannerT>
    typename sp::parser_result<SubjectT, ScannerT>::type parse(const SubjectT& subject,
                                                               const ScannerT& scan) const {
        struct Level {
            Level() { ++t_depth; }
            ~Level() { --t_depth; }
        } level;
        if (t_depth > KySqlFilterParserGrammar::maxDepth && !scan.at_end() && *scan == '(')
            sp::throw_(scan.first, KySqlFilterParserBase::errParser);
        return subject.parse(scan);
    }
};

template <class SubjectT>
Checked<SubjectT, DepthCheck> depthGuarded(const SubjectT& s) {
    return {s, DepthCheck{}};
}

// Counts the operators the subject reads and refuses the one too many.
struct OperatorCheck {
    template <class SubjectT, class ScannerT>
    typename sp::parser_result<SubjectT, ScannerT>::type parse(const SubjectT& subject,
                                                               const ScannerT& scan) const {
        if (scan.at_end()) return scan.no_match();
        const Iterator at = scan.first;
        auto hit = subject.parse(scan);
        if (hit && ++t_operators > KySqlFilterParserGrammar::maxOperators)
            sp::throw_(at, KySqlFilterParserBase::errParser);
        return hit;
    }
};

template <class SubjectT>
Checked<SubjectT, OperatorCheck> counted(const SubjectT& s) {
    return {s, OperatorCheck{}};
}

// Refuses a parenthesised list of two or more values at its "(": only the right side of IN
// reads a list (its own rule), and a list anywhere else would be written back as a text
// that reads differently and makes no valid SQL. One value in parentheses is that value.
struct SingleValueCheck {
    template <class SubjectT, class ScannerT>
    typename sp::parser_result<SubjectT, ScannerT>::type parse(const SubjectT& subject,
                                                               const ScannerT& scan) const {
        if (scan.at_end()) return scan.no_match();  // skips up to the "("
        const Iterator at = scan.first;
        auto hit = subject.parse(scan);
        if (hit && hit.trees.size() > 1) sp::throw_(at, KySqlFilterParserBase::errValueList);
        return hit;
    }
};

template <class SubjectT>
Checked<SubjectT, SingleValueCheck> singleValued(const SubjectT& s) {
    return {s, SingleValueCheck{}};
}

using K = KySqlFilterParserGrammar;

// A column reference, read in one pass: a name, or an alias, "." and a name; each written
// plain (no keyword), in brackets or in backquotes. It stands for these rules, with their
// tree (the name nodes of their kinds, under a "." node), errors and positions:
//   name = bracketName | backtickName | (plainName - keywords)
//   field = (name >> root_node_d['.'] >> name) | name
// where a bracketed name is '[' >> lexeme_d[token_node_d[nameStart >> *(namePart | ' ')]]
// >> expect(']'), and a plain one lexeme_d[token_node_d[nameStart >> *namePart]]. The
// library's rules spent a seventh of a parse on the names of a typical filter.
class FieldName : public sp::parser<FieldName> {
public:
    using self_t = FieldName;
    template <class ScannerT>
    struct result {
        using type = typename sp::match_result<ScannerT, sp::nil_t>::type;
    };

    template <class ScannerT>
    typename sp::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
        using result_t = typename sp::parser_result<self_t, ScannerT>::type;
        using Factory = KySqlFilterParserGrammar::Factory::factory<Iterator>;
        scan.skip(scan);
        const Iterator start = scan.first;
        Name left;
        if (!nameRead(start, scan.last, left)) return scan.no_match();
        // An alias: "." and a name after it, each after skipped text.
        const Iterator dot = blanksSkip(left.next, scan.last);
        Name right;
        if (dot == scan.last || *dot != '.' ||
            !nameRead(blanksSkip(dot + 1, scan.last), scan.last, right)) {
            scan.first = left.next;
            result_t m(size_t(left.next - start));
            m.trees.push_back(left.node());
            return m;
        }
        KySqlFilterParserGrammar::Node root(Factory::create_node(dot, dot + 1, false));
        root.value.id(sp::parser_id(K::kQualifiedName));
        root.children.reserve(2);
        root.children.push_back(left.node());
        root.children.push_back(right.node());
        scan.first = right.next;
        result_t m(size_t(right.next - start));
        m.trees.push_back(std::move(root));
        return m;
    }

private:
    struct Name {
        Iterator begin, end;  // the name without brackets or backquotes
        int kind;
        Iterator next;  // where reading goes on
        KySqlFilterParserGrammar::Node node() const {
            KySqlFilterParserGrammar::Node n(
                KySqlFilterParserGrammar::Factory::factory<Iterator>::create_node(begin, end,
                                                                                  true));
            n.value.id(sp::parser_id(kind));
            return n;
        }
    };

    // Whether the name is one of the operator words as the keyword table held them
    // (lower case only: "AND" is a name, "and" is not).
    static bool isKeyword(Iterator p, Iterator end) {
        static const wchar_t* const words[] = {L"lt",  L"gt",   L"eq",   L"ne",   L"le", L"ge",
                                               L"and", L"or",   L"not",  L"is",   L"in", L"like",
                                               L"as",  L"null", L"true", L"false"};
        const std::wstring_view name(p, size_t(end - p));
        for (const wchar_t* w : words)
            if (name == w) return true;
        return false;
    }

    // Reads a name at p (after skipped text). A bracket or backquote without its closing
    // one throws where the closing one should stand.
    static bool nameRead(Iterator p, Iterator end, Name& out) {
        if (p == end) return false;
        const wchar_t open = *p;
        if (open == '[' || open == '`') {
            // Text is skipped after the opening character and before the closing one.
            const Iterator begin = blanksSkip(p + 1, end);
            if (begin == end || !NameStart().test(*begin)) return false;
            Iterator q = begin + 1;
            while (q != end && (NamePart().test(*q) || *q == ' ')) ++q;
            const Iterator close = blanksSkip(q, end);
            const bool bracket = open == '[';
            if (close == end || *close != (bracket ? ']' : '`'))
                sp::throw_(close, bracket ? KySqlFilterParserBase::errBracket
                                          : KySqlFilterParserBase::errBacktick);
            out = {begin, q, bracket ? K::kBracketName : K::kBacktickName,
                   blanksSkip(close + 1, end)};
            return true;
        }
        if (!NameStart().test(open)) return false;
        Iterator q = p + 1;
        while (q != end && NamePart().test(*q)) ++q;
        if (isKeyword(p, q)) return false;
        out = {p, q, K::kPlainName, q};
        return true;
    }
};

using Policies =
    sp::scanner_policies<Skipping,
                         sp::ast_match_policy<Iterator, KySqlFilterParserGrammar::Factory>>;
using Scanner = sp::scanner<Iterator, Policies>;
template <int Kind>
using Rule = sp::rule<Scanner, sp::parser_context<>, sp::parser_tag<Kind>>;

// The rules, built on a thread's first parse and only read after that.
struct Grammar {
    Rule<K::kValue> value;
    Rule<K::kString> stringLiteral;
    Rule<K::kNull> nullLiteral;
    Rule<K::kBool> boolLiteral;
    Rule<K::kHex> hexNumber;
    Rule<K::kInteger> integer;
    Rule<K::kReal> realNumber;
    Rule<K::kValueList> valueList;
    Rule<K::kValueList> inList;
    Rule<K::kLogicalOp> logicalOp;
    Rule<K::kIsOp> isOp;
    Rule<K::kInOp> inOp;
    Rule<K::kLikeOp> likeOp;
    Rule<K::kCompareOp> compareOp;
    Rule<K::kNotOp> notOp;
    Rule<K::kExpression> expression;
    Rule<K::kScope> scope;
    Rule<K::kComparison> comparison;
    Rule<K::kUnary> unary;

    Grammar() {
        using sp::ch_p;
        using sp::lexeme_d;
        using sp::no_node_d;
        using sp::root_node_d;
        using sp::str_p;
        using sp::token_node_d;
        const sp::assertion<ErrorIDs> expectParen(KySqlFilterParserBase::errParen);
        const sp::assertion<ErrorIDs> expectQuote(KySqlFilterParserBase::errQuote);
        const Digit digit;

        // The characters each kind of token can start with.
        const auto valueStart = [](wchar_t c) { return isIn(c, L"'nNtTfF0123456789+-.("); };
        const auto compareStart = [](wchar_t c) { return isIn(c, L"=!<>eEnNlLgGiI"); };
        const auto logicalStart = [](wchar_t c) { return isIn(c, L"oOaA"); };
        const auto inStart = [](wchar_t c) { return isIn(c, L"nNiI"); };
        const auto notStart = [](wchar_t c) { return c == 'n' || c == 'N'; };
        const auto quoteStart = [](wchar_t c) { return c == '\''; };
        const auto boolStart = [](wchar_t c) { return isIn(c, L"tTfF"); };
        const auto numberStart = [](wchar_t c) {
            return (c >= '0' && c <= '9') || isIn(c, L"+-.");
        };
        const auto parenStart = [](wchar_t c) { return c == '('; };

        // Each kind of value is tried only where the next character can start it.
        value = startingWith(valueStart, startingWith(quoteStart, stringLiteral) |
                                             startingWith(notStart, nullLiteral) |
                                             startingWith(boolStart, boolLiteral) |
                                             startingWith(numberStart, realNumber | integer) |
                                             startingWith(parenStart, valueList));
        // A '' inside the text stands for one apostrophe.
        stringLiteral = lexeme_d[token_node_d[ch_p(L'\'') >>
                                              *(str_p(L"''") | (sp::c_escape_ch_p - ch_p(L'\''))) >>
                                              expectQuote(ch_p(L'\''))]];
        nullLiteral = Words{L"null"};
        boolLiteral = Words{L"true", L"false"};
        hexNumber = lexeme_d[no_node_d[Words{L"0x"}] >> sp::uint_parser<unsigned, 16, 1, -1>()];
        integer = hexNumber | sp::int_parser<long long, 10, 1, -1>();
        // A real has a decimal point; the exponent is optional.
        realNumber =
            lexeme_d[token_node_d[!(ch_p(L'+') | L'-') >>
                                  ((+digit >> L'.' >> *digit) | (L'.' >> +digit)) >>
                                  !((ch_p(L'e') | L'E') >> !(ch_p(L'+') | L'-') >> +digit)]];
        valueList = singleValued(depthGuarded(no_node_d[ch_p(L'(')] >> value >>
                                              *(no_node_d[ch_p(L',')] >> value) >>
                                              no_node_d[expectParen(ch_p(L')'))]));
        // The right side of IN: a parenthesised list, also of one value.
        inList =
            depthGuarded(root_node_d[ch_p(L'(')] >> value >> *(no_node_d[ch_p(L',')] >> value) >>
                         no_node_d[expectParen(ch_p(L')'))]);

        const FieldName field;

        logicalOp = startingWith(logicalStart, Words{L"or", L"and"});
        isOp = no_node_d[Words{L"is"}] >> !Words{L"not"};
        inOp = !Words{L"not"} >> no_node_d[Words{L"in"}];
        likeOp = !Words{L"not"} >> no_node_d[Words{L"like"}];
        // Each form is tried only where the next character can start it.
        const auto symbolStart = [](wchar_t c) { return isIn(c, L"=!<>"); };
        const auto wordStart = [](wchar_t c) { return isIn(c, L"eEnNlLgG"); };
        const auto isStart = [](wchar_t c) { return c == 'i' || c == 'I'; };
        const auto likeStart = [](wchar_t c) { return isIn(c, L"nNlL"); };
        compareOp = startingWith(
            compareStart,
            startingWith(symbolStart,
                         Words({L"=", L"!=", L"<>", L"<", L">", L"<=", L">="}, Words::Longest)) |
                startingWith(wordStart, Words{L"eq", L"ne", L"lt", L"gt", L"le", L"ge"}) |
                startingWith(isStart, isOp) | startingWith(inStart, inOp) |
                startingWith(likeStart, likeOp));
        notOp = Words{L"not"};

        expression = comparison >> *(root_node_d[counted(logicalOp)] >> comparison);
        scope = depthGuarded(root_node_d[ch_p(L'(')] >> expression >>
                             no_node_d[expectParen(ch_p(L')'))]);
        comparison = unary >> *((root_node_d[counted(startingWith(inStart, inOp))] >> inList) |
                                (root_node_d[counted(compareOp)] >> unary));
        unary = !root_node_d[counted(startingWith(notStart, notOp))] >> (value | field | scope);
    }
};

}  // namespace

sp::tree_node<sp::node_iter_data<Iterator, KySqlFilterNodeValue>>::~tree_node() = default;

namespace {
// Blocks kept by this thread, by size in steps of kStep bytes (a node's size); a block
// larger than the last step goes back to the heap, and so does one beyond kKept of a size.
// (std::pmr::unsynchronized_pool_resource parsed at about half this rate: its free
// searches for the chunk a block came from.) Trivially destructible, so that reaching the
// thread's object checks no guard: a second object returns the blocks when the thread ends.
class NodeBlocks {
public:
    static constexpr std::size_t kStep = 64, kSizes = 8, kKept = 256;

    static std::size_t sizeIndex(std::size_t bytes) { return (bytes + kStep - 1) / kStep - 1; }

    void* take(std::size_t i) {
        Block* b = free_[i];
        if (!b) return ::operator new((i + 1) * kStep);
        free_[i] = b->next;
        --counts_[i];
        return b;
    }
    void keep(void* p, std::size_t i) {
        if (counts_[i] == kKept || state_ == State::Closed) {
            ::operator delete(p);
            return;
        }
        if (state_ == State::Fresh) open();
        free_[i] = new (p) Block{free_[i]};
        ++counts_[i];
    }
    // Returns the kept blocks to the heap; later ones go straight back.
    void close() {
        state_ = State::Closed;
        for (Block*& b : free_)
            while (b) ::operator delete(std::exchange(b, b->next));
        counts_ = {};
    }

private:
    struct Block {
        Block* next;
    };
    enum class State : unsigned char { Fresh, Open, Closed };
    void open();

    std::array<Block*, kSizes> free_{};
    std::array<std::size_t, kSizes> counts_{};
    State state_ = State::Fresh;
};

[[gnu::tls_model("initial-exec")]] thread_local NodeBlocks t_nodeBlocks;

void NodeBlocks::open() {
    struct Closer {
        ~Closer() { t_nodeBlocks.close(); }
    };
    static thread_local Closer closer;  // made here once a thread, destroyed at its end
    state_ = State::Open;
}
}  // namespace

// A sanitizer must see each node freed, to report a use after the free.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

void* KySqlFilterNodeMemory::allocate(std::size_t bytes) {
    const std::size_t i = NodeBlocks::sizeIndex(bytes);
    if (!kKeepBlocks || i >= NodeBlocks::kSizes) return ::operator new(bytes);
    return t_nodeBlocks.take(i);
}

void KySqlFilterNodeMemory::deallocate(void* p, std::size_t bytes) noexcept {
    const std::size_t i = NodeBlocks::sizeIndex(bytes);
    if (!kKeepBlocks || i >= NodeBlocks::kSizes)
        ::operator delete(p);
    else
        t_nodeBlocks.keep(p, i);
}

KyString KySqlFilterParserBase::errorTextGet(int id) {
    switch (id) {
        case errParser:
            return "parser error";
        case errBracket:
            return "expected ]";
        case errParen:
            return "expected )";
        case errQuote:
            return "expected '";
        case errBacktick:
            return "expected `";
        case errValue:
            return "expected value";
        case errValueList:
            return "value list allowed only after IN";
        default:
            return KyStringI18n::translate("Unknown parser error.");
    }
}

namespace {
[[noreturn]] void errorRaise(int id, long long position) {
    throw KyException::plain(
        KyString::format("Error: '%s', at %d", KySqlFilterParserBase::errorTextGet(id), position));
}
}  // namespace

KySqlFilterParserGrammar::Trees KySqlFilterParserGrammar::parse(const std::wstring& text) {
    static thread_local const Grammar g;
    const Iterator first = text.data();
    const Iterator last = first + text.size();
    t_depth = 0;
    t_operators = 0;
    try {
        Iterator at = first;
        const Scanner scan(at, last);
        auto hit = (g.expression >> sp::end_p).parse(scan);
        if (hit && at == last) return std::move(hit.trees);
        errorRaise(errParser, at - first);
    } catch (const sp::parser_error<ErrorIDs, Iterator>& e) {
        errorRaise(e.descriptor, e.where - first);
    }
}
