/*
 * Registers the interceptor class under its ID; the behaviour is inline.
 */
#include "plugin/drawing/KivraCommandInterceptor.h"

#include "plugin/NorlaFactoryList.h"

NORLA_REGISTER_IMPLEMENTATION(KivraCommandInterceptor, 0x18620D)
