/*
 * Factory that makes the TQ-470F's hyper-module line for the view registry.
 */
#include "plugins/tq470f_plg/TFmeNodeDataViewTQ470F_Micro.h"

TFrame* TFmeNodeDataViewTQ470F_Micro::create(TComponent* owner) {
    return new TFmeNodeDataViewTQ470F_Micro(owner);
}
