/*
 * The factory the plug-in registers for the MU-01's micro view.
 */
#include "plugins/mu01_plg/TFmeNodeDataViewMuMicro.h"

TFrame* TFmeNodeDataViewMuMicro::create(TComponent* owner) {
    return new TFmeNodeDataViewMuMicro(owner);
}
