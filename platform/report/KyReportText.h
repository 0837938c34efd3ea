#pragma once
// Template texts: literal text with items in braces. An item is a name
// ({page}, {sessionId}, a result column) or a call of a report function
// whose arguments are quoted texts or names ({i18nGet('Page')},
// {i18nGet(description)}); a quote inside a quoted text is doubled. A brace
// that opens no valid item stays as it is.
#include <functional>
#include <vector>

#include "kycore/KyString.h"

namespace KyReportText {

using NameGet = std::function<KyString(const KyString& name)>;
using Call = std::function<KyString(const KyString& function, const std::vector<KyString>& args)>;

KyString expand(const KyString& text, const NameGet& name, const Call& call);

}  // namespace KyReportText
