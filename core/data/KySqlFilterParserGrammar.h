#pragma once
// The grammar of filter criteria texts: Boost Spirit Classic building abstract syntax
// trees over the text's code points (wchar_t holds one on Linux). Used only by
// KySqlFilterParser.
#include <boost/spirit/include/classic_ast.hpp>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "kycore/KyString.h"

// The value syntax tree nodes of filter texts carry: nothing (a node holds its source
// range), but a type of its own, for the tree node of its own below.
struct KySqlFilterNodeValue {};

// Syntax tree nodes of filter texts.
struct KySqlFilterNodeFactory
    : boost::spirit::classic::node_iter_data_factory<KySqlFilterNodeValue> {};

// Memory of syntax tree nodes. A parse makes and drops its trees' sibling lists in bursts
// (hundreds, then all at once), which overflows the heap's own per-thread cache; these
// blocks are kept for reuse by the thread that dropped them.
struct KySqlFilterNodeMemory {
    static void* allocate(std::size_t bytes);
    static void deallocate(void* p, std::size_t bytes) noexcept;
};

template <class T>
struct KySqlFilterNodeAllocator {
    using value_type = T;
    KySqlFilterNodeAllocator() = default;
    template <class U>
    KySqlFilterNodeAllocator(const KySqlFilterNodeAllocator<U>&) {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(KySqlFilterNodeMemory::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        KySqlFilterNodeMemory::deallocate(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const KySqlFilterNodeAllocator<U>&) const {
        return true;
    }
};

namespace boost::spirit::classic {
// The library's tree node, but with the memory above, and destroyed out of line: the
// library's inline destructor unrolls the recursion into every match it drops, and a
// parse drops thousands of matches, nearly all of them without a node.
template <>
struct tree_node<node_iter_data<const wchar_t*, KySqlFilterNodeValue>> {
    using parse_node_t = node_iter_data<const wchar_t*, KySqlFilterNodeValue>;
    using allocator_type = KySqlFilterNodeAllocator<tree_node>;
    using children_t = std::vector<tree_node, allocator_type>;
    using tree_iterator = children_t::iterator;
    using const_tree_iterator = children_t::const_iterator;

    parse_node_t value;
    children_t children;

    tree_node() = default;
    explicit tree_node(const parse_node_t& v) : value(v) {}
    tree_node(const parse_node_t& v, const children_t& c) : value(v), children(c) {}
    tree_node(const tree_node&) = default;
    tree_node(tree_node&&) noexcept = default;
    tree_node& operator=(const tree_node&) = default;
    tree_node& operator=(tree_node&&) noexcept = default;
    ~tree_node();

    void swap(tree_node& x) {
        impl::cp_swap(value, x.value);
        impl::cp_swap(children, x.children);
    }
};

// Matches of filter texts, as the library makes them, but without allocating for matches
// that hold no node (an empty match carries no tree; joining drops empty matches anyway)
// and without reserving room for ten siblings in every leaf.
template <>
struct ast_match_policy<const wchar_t*, KySqlFilterNodeFactory, nil_t>
    : public common_tree_match_policy<
          ast_match_policy<const wchar_t*, KySqlFilterNodeFactory, nil_t>, const wchar_t*,
          KySqlFilterNodeFactory,
          ast_tree_policy<ast_match_policy<const wchar_t*, KySqlFilterNodeFactory, nil_t>,
                          KySqlFilterNodeFactory, nil_t>,
          nil_t> {
    using base_t = common_tree_match_policy<
        ast_match_policy<const wchar_t*, KySqlFilterNodeFactory, nil_t>, const wchar_t*,
        KySqlFilterNodeFactory,
        ast_tree_policy<ast_match_policy<const wchar_t*, KySqlFilterNodeFactory, nil_t>,
                        KySqlFilterNodeFactory, nil_t>,
        nil_t>;
    using node_factory_t = KySqlFilterNodeFactory::factory<const wchar_t*>;

    ast_match_policy() {}
    template <typename PolicyT>
    ast_match_policy(const PolicyT& policies) : base_t(policies) {}

    static const match_t empty_match() { return match_t(0); }

    template <typename AttrT, typename Iterator1T, typename Iterator2T>
    static tree_match<const wchar_t*, KySqlFilterNodeFactory, AttrT> create_match(
        std::size_t length, const AttrT& val, const Iterator1T& first, const Iterator2T& last) {
        tree_match<const wchar_t*, KySqlFilterNodeFactory, AttrT> m(
            length, node_factory_t::create_node(first, last, true));
        if constexpr (!std::is_same_v<AttrT, nil_t>) m.value(val);
        return m;
    }
};

// Tree building for filter texts, as the library does it, except that the subtrees of
// a match that is being joined to another are moved, not copied: the library drops that
// match right after, and deep copies made parsing slow.
template <>
struct ast_tree_policy<ast_match_policy<const wchar_t*, KySqlFilterNodeFactory, nil_t>,
                       KySqlFilterNodeFactory, nil_t>
    : public common_tree_tree_policy<
          ast_match_policy<const wchar_t*, KySqlFilterNodeFactory, nil_t>, KySqlFilterNodeFactory> {
    using match_t = ast_match_policy<const wchar_t*, KySqlFilterNodeFactory, nil_t>::match_t;
    using container_t = match_t::container_t;
    using factory_t = KySqlFilterNodeFactory::factory<const wchar_t*>;

    template <typename MatchAT, typename MatchBT>
    static void concat(MatchAT& a, const MatchBT& b) {
        container_t& from = b.trees;  // mutable: the caller drops b
        if (!from.empty() && from.begin()->value.is_root()) {
            container_t tmp;
            std::swap(a.trees, tmp);
            std::swap(from, a.trees);
            container_t* nonRoot = &a.trees;
            while (!nonRoot->empty() && nonRoot->begin()->value.is_root())
                nonRoot = &nonRoot->begin()->children;
            nonRoot->insert(nonRoot->begin(), std::make_move_iterator(tmp.begin()),
                            std::make_move_iterator(tmp.end()));
        } else {
            container_t& to = !a.trees.empty() && a.trees.begin()->value.is_root()
                                  ? a.trees.begin()->children
                                  : a.trees;
            if (to.empty())
                to.swap(from);  // most joins start empty: take the buffer as it is
            else
                to.insert(to.end(), std::make_move_iterator(from.begin()),
                          std::make_move_iterator(from.end()));
        }
    }

    template <typename MatchT, typename Iterator1T, typename Iterator2T>
    static void group_match(MatchT& m, const parser_id& id, const Iterator1T& first,
                            const Iterator2T& last) {
        if (!m) return;
        if (m.trees.size() == 1) {
            // The rule's kind goes to the top node and down its first children, until
            // a node that already has one.
            container_t* unset = &m.trees;
            while (!unset->empty() && unset->begin()->value.id() == 0) {
                unset->begin()->value.id(id);
                unset = &unset->begin()->children;
            }
            m.trees.begin()->value.is_root(false);
            return;
        }
        match_t grouped(m.length(), m.trees.empty() ? factory_t::empty_node()
                                                    : factory_t::create_node(first, last, false));
        std::swap(grouped.trees.begin()->children, m.trees);
        grouped.trees.begin()->value.id(id);
        m = grouped;
    }

    template <typename FunctorT, typename MatchT>
    static void apply_op_to_match(const FunctorT& op, MatchT& m) {
        op(m);
    }
};
}  // namespace boost::spirit::classic

class KySqlFilterParserBase {
public:
    // The errors the grammar raises; their texts are used as they stand.
    enum ErrorIDs {
        errParser = 0,    // "parser error": the text is not accepted as a whole
        errBracket = 1,   // "expected ]"
        errParen = 2,     // "expected )"
        errQuote = 3,     // "expected '"
        errBacktick = 4,  // "expected `"
        errValue = 5,     // "expected value" (never raised)
        errValueList = 6  // "value list allowed only after IN": a list anywhere else
    };
    static KyString errorTextGet(int id);
};

class KySqlFilterParserGrammar : public KySqlFilterParserBase {
public:
    using Iterator = const wchar_t*;
    using Factory = KySqlFilterNodeFactory;
    using Tree = boost::spirit::classic::tree_match<Iterator, Factory>;
    using Node = Tree::node_t;
    using Trees = Tree::container_t;

    // Node kinds: the grammar rule's number plus 2. The rules that only pass on the
    // node of their alternative (value, number, name, field, expression, logical,
    // primary) never give a node their kind.
    enum Kind {
        kValue = 2,
        kString = 3,
        kNull = 4,
        kBool = 5,
        kNumber = 6,
        kHex = 7,
        kInteger = 8,
        kReal = 9,
        kValueList = 10,
        kPlainName = 11,
        kBracketName = 12,
        kBacktickName = 13,
        kName = 14,
        kQualifiedName = 15,
        kField = 16,
        kLogicalOp = 17,
        kIsOp = 18,
        kInOp = 19,
        kLikeOp = 20,
        kCompareOp = 21,
        kNotOp = 22,
        kExpression = 23,
        kScope = 24,
        kLogical = 25,
        kComparison = 26,
        kUnary = 27,
        kPrimary = 28
    };

    // Parentheses (scopes and value lists) nest at most this deep, and a text holds at
    // most this many operators (each one nests the tree one level deeper): the "(" too
    // deep, or the operator too many, is a parse error at its position. So no text can
    // exhaust the stack.
    static constexpr int maxDepth = 100;
    static constexpr int maxOperators = 1000;

    // Parses the whole text into its syntax trees. Throws KyException
    // "Error: '<message>', at <position>" (position in code points from 0).
    static Trees parse(const std::wstring& text);

    static int kindGet(const Node& n) { return int(n.value.id().to_long()); }
};
