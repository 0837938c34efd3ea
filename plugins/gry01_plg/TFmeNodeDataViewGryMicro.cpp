/*
 * Builds the GRY-01's tile line for the view factory's registration.
 */
#include "plugins/gry01_plg/TFmeNodeDataViewGryMicro.h"

TFrame* TFmeNodeDataViewGryMicro::create(TComponent* owner) {
    return new TFmeNodeDataViewGryMicro(owner);
}
