#include "coregui/meter/KyMeterI18n.h"

#include "kycore/KyStringI18n.h"

namespace KyMeterI18n {

KyString translate(const KyString& text, const KyString& domain) {
    for (const KyString& d :
         {domain, KyString(sharedDomain), KyString(KyStringI18n::defaultDomain)}) {
        const KyString t = KyStringI18n::translate(text, d);
        if (t != text) return t;
    }
    return text;
}

}  // namespace KyMeterI18n
