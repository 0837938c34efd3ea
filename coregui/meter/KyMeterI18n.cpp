/*
 * Translates a meter text by trying the plug-in's domain first, then the shared meter domain, then
 * the program's default domain.
 */
#include "coregui/meter/KyMeterI18n.h"

#include "kycore/KyStringI18n.h"

namespace KyMeterI18n {

KyString translate(const KyString& text, const KyString& domain) {
    return KyStringI18n::translateFirstOf(
        text, {domain, KyString(sharedDomain), KyString(KyStringI18n::defaultDomain)});
}

}  // namespace KyMeterI18n
