#ifndef SC_GAME_SCPARTICLEENTITY_H
#define SC_GAME_SCPARTICLEENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::ScParticleEntity
    An entity whose graphics is a particle effect (category "Particle"). It
    switches every particle emitter of its effect off and on; after a stop
    its particles live on for the fade time (at least 1 s after a stop, at
    least 2 s once an emitter was started; never lowered), and IsAlive says
    whether they may still be seen. Its owner removes it once it is not
    alive.
*/
#include "game/entity.h"

class kClass;
class kRenderContext;
class kSceneNode;

namespace Game
{

class ScParticleEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    ScParticleEntity();
    ~ScParticleEntity() override;

    void CreateGraphicsEntities() override;
    /// Keeps the graphics where the entity is.
    void CreateGraphicsController() override;

    bool IsEmitting() const;
    /// Emitting, or no more than the fade time since the stop.
    bool IsAlive() const;
    void StartEmitting();
    /// Nothing without a graphics entity.
    void StopEmitting();
    float GetFadeTime() const;

    /// Every particle shape node below the node (not the node itself),
    /// each before its children.
    void StartNodes(kSceneNode* node, kRenderContext* context);
    void StopNodes(kSceneNode* node, kRenderContext* context);
    void StartNode(kSceneNode* node, kRenderContext* context);
    void StopNode(kSceneNode* node, kRenderContext* context);

private:
    /// The walk shared by StartNodes and StopNodes.
    void WalkNodes(kSceneNode* node, kRenderContext* context, void (ScParticleEntity::*visit)(kSceneNode*, kRenderContext*));
    /// Switches the context's emitter of a particle shape node; false when
    /// the node has none.
    static bool SetEmitter(kSceneNode* node, kRenderContext* context, bool on);

    bool emitting;
    float fadeTime;
    double stopTime;
    /// Looked up per entity: a class outlives no kernel server.
    kClass* particleShapeClass;
};

//------------------------------------------------------------------------------
inline bool
ScParticleEntity::IsEmitting() const
{
    return this->emitting;
}

inline float
ScParticleEntity::GetFadeTime() const
{
    return this->fadeTime;
}

} // namespace Game

#endif
