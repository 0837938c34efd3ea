/*
 * Tags a labelled value view and its parts with binding texts, then has the view create its links
 * from them. Both overloads tag the view with the live class before tagging the parts, and they
 * call linksAutoCreate last, so the links see every tag.
 */
#include "coregui/meter/KyMeterBind.h"

#include <QLabel>

#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "kycore_gui/KyControl.h"

namespace {

// A negative index leaves the part's tag as it was. Property "valStr" with index 2 gives
// "valStr[2]".
void partBind(QObject* part, const KyString& property, int index) {
    if (index >= 0) KyControl::tagStringSet(part, KyString::format("%s[%d]", property, index));
}

}  // namespace

namespace KyMeterBind {

void valueBind(TFmeLabelledValueView* view, const KyString& liveClass, const KyString& property,
               int val, int mul, int unit) {
    KyControl::tagStringSet(view, liveClass);
    partBind(view->val_, property, val);
    partBind(view->mul_, property, mul);
    partBind(view->unit_, property, unit);
    view->linksAutoCreate();
}

void valueBind(TFmeLabelledValueViewSimple* view, const KyString& liveClass,
               const KyString& property, int val) {
    KyControl::tagStringSet(view, liveClass);
    partBind(view->val_, property, val);
    view->linksAutoCreate();
}

}  // namespace KyMeterBind
