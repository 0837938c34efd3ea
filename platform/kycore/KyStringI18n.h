#pragma once
// Text translation. Domains are Qt translation contexts; the i18n manager
// installs the translators. A text with no translation translates to itself.
#include "kycore/KyString.h"

class KyStringI18n {
public:
    static constexpr const char* defaultDomain = "trovik";
    static KyString translate(const KyString& text, const KyString& domain = defaultDomain);
};
