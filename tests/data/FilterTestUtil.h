#pragma once
// Small helpers for building filter trees in tests.
#include <gtest/gtest.h>

#include <QLocale>
#include <functional>
#include <ostream>
#include <set>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterField.h"
#include "core/data/KyDbFilterLiteral.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "core/data/KyDbFilterScope.h"
#include "kycore/KyException.h"
#include "kycore/KyLocale.h"
#include "tests/common/TestUtil.h"

namespace filtertest {

// Sets the program's locale for its lifetime: by default one with a comma decimal separator.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& l = QLocale(QLocale::German, QLocale::Germany))
        : saved_(KyLocale::locale()) {
        KyLocale::localeSet(l);
    }
    ~LocaleScope() { KyLocale::localeSet(saved_); }

private:
    QLocale saved_;
};

// A comparison "field op value" created in parent's slot (the root when parent is null).
inline KyDbFilterOperatorBinary* cmp(KyDbFilterBuilder& b, const char* field, const char* op,
                                     const KyVariant& value, KyDbFilterElement* parent = nullptr,
                                     unsigned slot = 0) {
    auto* e = b.opBinaryCreate(op, parent, false, slot);
    b.fieldCreate(field, e, 0);
    b.literalCreate(value, e, 1);
    return e;
}

// testutil::messageOf as a QString, so that failures print as text.
inline QString messageOf(const std::function<void()>& f) {
    return testutil::messageOf(f).qt();
}

inline void elementsCollect(const KyDbFilterElement* e, std::set<const KyDbFilterElement*>& out) {
    if (!e) return;
    out.insert(e);
    for (unsigned i = 0; i < e->childrenCountGet(); ++i) elementsCollect(e->childGet(i), out);
}

}  // namespace filtertest
