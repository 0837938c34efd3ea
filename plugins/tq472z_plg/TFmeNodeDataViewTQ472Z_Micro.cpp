/*
 * Only the factory; the line itself is the generic micro meter view.
 */
#include "plugins/tq472z_plg/TFmeNodeDataViewTQ472Z_Micro.h"

TFrame* TFmeNodeDataViewTQ472Z_Micro::create(TComponent* owner) {
    return new TFmeNodeDataViewTQ472Z_Micro(owner);
}
