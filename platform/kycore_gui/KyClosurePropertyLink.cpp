/*
 * A property link that passes each written value to the setter given at construction; an empty
 * setter ignores writes.
 */
#include "kycore_gui/KyClosurePropertyLink.h"

KyClosurePropertyLink::KyClosurePropertyLink(QObject* owner, const KyString& propertyName,
                                             Setter setter)
    : KyReflectedClassPropertyLink(owner, propertyName), setter_(std::move(setter)) {}

void KyClosurePropertyLink::valueWrite(const KyVariant& value) {
    if (setter_) setter_(value);
}
