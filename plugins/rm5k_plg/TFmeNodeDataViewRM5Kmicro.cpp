/*
 * Factory that makes the RM-05-K's hyper-module line for the view registry.
 */
#include "plugins/rm5k_plg/TFmeNodeDataViewRM5Kmicro.h"

TFrame* TFmeNodeDataViewRM5Kmicro::create(TComponent* owner) {
    return new TFmeNodeDataViewRM5Kmicro(owner);
}
