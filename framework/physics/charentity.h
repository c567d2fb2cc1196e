#ifndef TOLL_PHYSICS_CHARENTITY_H
#define TOLL_PHYSICS_CHARENTITY_H
//------------------------------------------------------------------------------
/**
    @class Physics::CharEntity
    The physics of a walking character: an upright capsule body (material
    "Character") that an angular motor keeps from tipping over. Before each
    step the body is pushed to the desired horizontal velocity and pulled
    onto the ground that a ray finds below the character's foot point.

    Transforms given and returned are foot transforms: the body's centre
    sits radius + hover above the foot point, and the rotation comes from
    the desired look-at direction. A composite name, when set, names a
    ragdoll composite that is loaded at activation but never attached; it
    is bound to the character given by SetCharacter, which must be set by
    then.
*/
#include "physics/entity.h"
#include "physics/filterset.h"
#include "mathlib/vector3.h"

class kCharacter2;

namespace Physics
{

class AMotor;
class Ragdoll;
class RigidBody;

class CharEntity : public Entity
{
public:
    TOLL_DECLARE_RTTI

    CharEntity();
    /// Asserts that the entity was deactivated.
    virtual ~CharEntity();

    /// Builds the capsule body and its motor and attaches them.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Drives the body toward the desired velocity along the ground.
    void OnStepBefore() override;
    /// Records the shape; the contact happens unless the filter set
    /// excludes the shape.
    bool OnCollide(Shape* shape) override;
    /// m is the foot transform; its -z axis becomes the look-at direction.
    void SetTransform(const matrix44& m) override;
    /// The foot transform, facing the look-at direction.
    matrix44 GetTransform() const override;
    /// The desired velocity, not the body's.
    vector3 GetVelocity() const override;

    /// The distance of the foot point above the ground found below it
    /// (negative when sunk in), or 2 x radius without ground within that;
    /// true when there is ground.
    bool CheckGround(float& outDistance);
    /// The velocity each step drives the body to: the desired horizontal
    /// velocity, and a pull onto the ground of 50 per unit of distance.
    vector3 GetTargetVelocity(float groundDistance) const;

    //--- what the motion controller sets -----------------------------------------
    void SetDesiredVelocity(const vector3& v);
    const vector3& GetDesiredVelocity() const;
    /// A direction without a horizontal part keeps the heading there was.
    void SetDesiredLookat(const vector3& v);
    const vector3& GetDesiredLookat() const;
    void SetDesiredVelocitySet(bool b);
    bool GetDesiredVelocitySet() const;

    //--- shape and ground ----------------------------------------------------------
    float GetRadius() const;
    float GetHeight() const;
    float GetHover() const;
    /// The material under the character after the last ground check, or -1.
    int GetGroundMaterial() const;
    /// What the ground ray ignores besides the character itself.
    FilterSet& GetFilterSet();
    /// The capsule body while active.
    RigidBody* GetBaseBody() const;
    /// The ragdoll loaded from the composite name, or null.
    Ragdoll* GetRagdoll() const;
    /// The engine character of the entity's graphics; one reference is
    /// held (null lets go).
    void SetCharacter(kCharacter2* c);
    kCharacter2* GetCharacter() const;

private:
    /// The rotation from the look-at direction, when it gives a heading.
    void UpdateHeading();

    vector3 desiredVelocity;
    vector3 desiredLookat;
    bool desiredVelocitySet;
    Ptr<RigidBody> baseBody;
    Ptr<AMotor> motor;
    Ptr<Composite> defaultComposite;
    Ptr<Ragdoll> ragdollComposite;
    kCharacter2* kesCharacter;
    float radius;
    float height;
    float hover;
    int groundMaterial;
    FilterSet filterSet;
    /// The foot transform's rotation, the identity until a heading is set.
    matrix44 heading;
};

} // namespace Physics

#endif
