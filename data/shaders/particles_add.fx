#kfx 1
//------------------------------------------------------------------------------
//  particles_add.fx
//
//  The particles of particles.fx added to what is behind them (fire,
//  sparks, flashes): the same programs and states, with the destination
//  kept whole instead of faded by the particle's alpha.
//------------------------------------------------------------------------------
#define InvSrcAlpha One
#include "particles.fx"
