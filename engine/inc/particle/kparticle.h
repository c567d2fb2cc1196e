#ifndef K_PARTICLE_H
#define K_PARTICLE_H
//------------------------------------------------------------------------------
/**
    @class kParticle
    One particle of the server's pool: Unborn until its birth time, Living
    until its age reaches its lifetime, then Dead until its emitter gives it
    back. Positions are world coordinates.
*/
#include "mathlib/vector3.h"

class kParticle
{
public:
    enum State
    {
        Unborn = 0,
        Living = 1,
        Dead = 2,
    };

    kParticle();

    /// Starts the particle Unborn.
    void Initialize(const vector3& pos, const vector3& vel, float birth, float life, float rot);

    vector3 velocity;
    vector3 position;
    State state;
    float birthTime;
    float lifeTime;
    float rotation;
};

//------------------------------------------------------------------------------
inline kParticle::kParticle() :
    state(Unborn),
    birthTime(0.0f),
    lifeTime(0.0f),
    rotation(0.0f)
{
}

inline void kParticle::Initialize(const vector3& pos, const vector3& vel, float birth, float life,
                                  float rot)
{
    this->position = pos;
    this->velocity = vel;
    this->birthTime = birth;
    this->lifeTime = life;
    this->rotation = rot;
    this->state = Unborn;
}

#endif
