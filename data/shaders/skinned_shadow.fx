#kfx 1
//------------------------------------------------------------------------------
//  skinned_shadow.fx
//
//  skinned.fx that also takes the light's screen-space shadow: the render
//  path's multi-light shadow pass leaves, per light, its shadow in one
//  channel of ShadowMap and ShadowIndex picks that channel.
//------------------------------------------------------------------------------
#define SKINNED_SHADOW 1
#include "skinned.fx"
