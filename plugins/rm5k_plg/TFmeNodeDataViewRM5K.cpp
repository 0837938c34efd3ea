/*
 * Factory that makes the RM-05-K tile for the view registry.
 */
#include "plugins/rm5k_plg/TFmeNodeDataViewRM5K.h"

TFrame* TFmeNodeDataViewRM5K::create(TComponent* owner) {
    return new TFmeNodeDataViewRM5K(owner);
}
