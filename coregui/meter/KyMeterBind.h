#pragma once
// Binds the labelled values of a meter's data frame to its live object: the
// value's own binding text is the live-data class, each part's the item of
// an indexed string property ("valStrMulti[1]"); -1 leaves a part unbound.
#include "kycore/KyString.h"

class TFmeLabelledValueView;
class TFmeLabelledValueViewSimple;

namespace KyMeterBind {

void valueBind(TFmeLabelledValueView* view, const KyString& liveClass, const KyString& property,
               int val, int mul, int unit);
void valueBind(TFmeLabelledValueViewSimple* view, const KyString& liveClass,
               const KyString& property, int val);

}  // namespace KyMeterBind
