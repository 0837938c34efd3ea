#pragma once
// Text translation. Domains are Qt translation contexts; the i18n manager
// installs the translators. A text with no translation translates to itself.
#include <initializer_list>

#include "kycore/KyString.h"

class KyStringI18n {
public:
    static constexpr const char* defaultDomain = "trovik";
    static KyString translate(const KyString& text, const KyString& domain = defaultDomain);
    // The text translated in the first of domains that has it (a plug-in's own
    // domain before the shared ones); the text itself when none has.
    static KyString translateFirstOf(const KyString& text,
                                     std::initializer_list<KyString> domains);
};
