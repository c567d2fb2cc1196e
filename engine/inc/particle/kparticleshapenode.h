#ifndef K_PARTICLESHAPENODE_H
#define K_PARTICLESHAPENODE_H
//------------------------------------------------------------------------------
/**
    @class kParticleShapeNode
    A particle effect: eleven envelope curves, a colour curve and a few
    scalars, emitted from the vertices of the node's mesh group. Every
    render context showing the node owns one emitter of the particle
    server, found again through a key kept in the context's local
    variables. The application gives each context the variables "time"
    and "wind" (Float4: direction and strength).

    Particles are drawn in world coordinates, so the node's group gets the
    identity as model transform, and only over the outline of the texture
    DiffMap0, where it shows. Angles in the commands are degrees.

    Script class "kparticleshapenode".
*/
#include "kernel/kautoref.h"
#include "particle/envelopecurve.h"
#include "particle/kparticleemitter.h"
#include "particle/kparticleoutline.h"
#include "particle/vector3envelopecurve.h"
#include "scene/kshapenode.h"
#include "variable/kvariable.h"

class kParticleServer;

class kParticleShapeNode : public kShapeNode
{
public:
    kParticleShapeNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// Loads the textures and takes the outline of DiffMap0.
    bool LoadResources() override;
    /// Creates the context's emitter and keeps its key in the context.
    void RenderContextCreated(kRenderContext* renderContext) override;
    /// Hands the effect and the world matrix to the context's emitter.
    bool RenderTransform(kSceneServer* sceneServer, kRenderContext* renderContext,
                         const matrix44& parentMatrix) override;
    /// The particles bring their own vertices: nothing to bind.
    bool ApplyGeometry(kSceneServer* sceneServer) override;
    /// Moves, emits and draws the context's particles at its "time".
    bool RenderGeometry(kSceneServer* sceneServer, kRenderContext* renderContext) override;

    /// The emitter of a render context, or null.
    kParticleEmitter* GetEmitter(kRenderContext* renderContext);

    void SetEmissionDuration(double d);
    double GetEmissionDuration() const;
    void SetLoop(bool b);
    bool GetLoop() const;
    void SetActivityDistance(float d);
    float GetActivityDistance() const;
    /// Degrees.
    void SetSpreadAngle(float a);
    float GetSpreadAngle() const;
    void SetBirthDelay(float d);
    float GetBirthDelay() const;
    /// Radians.
    void SetStartRotation(float r);
    float GetStartRotation() const;
    void SetRenderOldestFirst(bool b);
    bool GetRenderOldestFirst() const;
    /// A curve by type (asserts 0..10); rotation velocity in radians.
    void SetCurve(kParticleEmitter::CurveType type, const envelopecurve& curve);
    const envelopecurve& GetCurve(kParticleEmitter::CurveType type) const;
    void SetRGBCurve(const vector3envelopecurve& curve);
    const vector3envelopecurve& GetRGBCurve() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    /// The context's emitter, made anew (and its key stored) when missing.
    kParticleEmitter* FindOrMakeEmitter(kRenderContext* renderContext);

    kAutoRef<kParticleServer> refParticleServer;
    /// A copy of the server's outline of DiffMap0, so that it lives with the node.
    kParticleOutline outline;
    bool hasOutline;
    int emitterVarIndex;
    double emissionDuration;
    bool loop;
    float activityDistance;
    float spreadAngle;
    float birthDelay;
    float startRotation;
    bool renderOldestFirst;
    envelopecurve curves[kParticleEmitter::CurveTypeCount];
    vector3envelopecurve rgbCurve;
    kVariable::Handle timeHandle;
    kVariable::Handle windHandle;
};

#endif
