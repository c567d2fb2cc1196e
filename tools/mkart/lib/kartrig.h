#ifndef K_ARTRIG_H
#define K_ARTRIG_H
//------------------------------------------------------------------------------
/**
    The skeletons and animations of the game's characters. A rig is a tree
    of joints at pivots in model space (the bind pose has no rotation), each
    with a motion that says how the states move it: the body bobs, rolls,
    recoils and crashes, rotors spin, wings flap, guns recoil, arms draw a
    bow or throw an axe, hatches open, the pieces of a wreck fly apart.

    Every character carries all states of the art list, in its order, one
    animation group each, with three curves per joint (translation,
    rotation, scale; curves that do not change are constant). Looping
    states repeat their group; the others play once and hold. The state
    "shoot" carries the events "start" (the shot leaves, at the muzzle) and
    "stop"; "death" carries "stop", and "shake" for the large ones.

    The meshes bind each part rigidly to one joint (kMeshBuilder::SetJoint
    with the joint's index), so a joint's motion moves its part about the
    joint's pivot.
*/
#include "content/kanimwriter.h"
#include "content/kobjectscript.h"
#include "mathlib/quaternion.h"
#include "mathlib/vector3.h"

#include <string>
#include <vector>

enum class kArtMotion
{
    /// Follows its parent.
    Fixed,
    /// The whole character: bobs, sways, recoils, crashes.
    Body,
    /// Turns about its axis at amount turns per second.
    Spin,
    /// Swings about its axis by amount degrees (wings).
    Flap,
    /// Sways gently about its axis by amount degrees (tails, flags, antennas).
    Sway,
    /// Recoils by amount units against its axis when shooting, aims up when ready.
    Gun,
    /// An arm swinging about its axis: draws a bow, aims, throws.
    Arm,
    /// Opens by amount degrees about its axis when ready and shooting.
    Hatch,
    /// Looks around by amount degrees about its axis.
    Head,
    /// A piece of a wreck: flies amount units along its axis when dying.
    Debris,
};

/// How the body moves.
enum class kArtStyle
{
    /// Flies: bobs and crashes nose first.
    Flyer,
    /// Stands or drives on the ground: rumbles and tips over.
    Ground,
    /// Sits fixed on a floor or a roof: shakes and crumples.
    Fixed,
};

struct kArtJoint
{
    std::string name;
    int parent;
    /// The pivot in model space.
    vector3 pivot;
    kArtMotion motion;
    vector3 axis;
    float amount;
};

class kArtRig
{
public:
    /// size: the character's largest extent; facing: +1 when its nose
    /// points to +z (the player), -1 to -z (the enemies). The rig starts
    /// with the joint "root" at the origin.
    kArtRig(kArtStyle style, float size, float facing);

    /// Adds a joint and returns its index.
    int Add(const std::string& name, int parent, const vector3& pivot, kArtMotion motion = kArtMotion::Fixed,
            const vector3& axis = vector3(0.0f, 1.0f, 0.0f), float amount = 0.0f);
    /// The index of the joint of that name, -1 when there is none.
    int Find(const std::string& name) const;

    const std::vector<kArtJoint>& Joints() const { return this->joints; }
    kArtStyle Style() const { return this->style; }
    float Size() const { return this->size; }
    float Facing() const { return this->facing; }
    /// A large character's death shakes the camera.
    void SetHeavy(bool heavy) { this->heavy = heavy; }
    bool IsHeavy() const { return this->heavy; }

private:
    kArtStyle style;
    float size;
    float facing;
    bool heavy = false;
    std::vector<kArtJoint> joints;
};

/// One joint's animated values relative to its parent.
struct kArtPose
{
    vector3 translate;
    quaternion rotate;
    vector3 scale = vector3(1.0f, 1.0f, 1.0f);
};

struct kArtStateInfo
{
    const char* name;
    float duration;
    bool loop;
    float fadeIn;
};

/// The states in the art list's order with their timing.
const std::vector<kArtStateInfo>& kArtStates();
/// Seconds per key frame of every group.
extern const float kArtKeyTime;

/// The pose of a joint in a state at a time.
kArtPose kArtPoseAt(const kArtRig& rig, int joint, int state, float time);
/// The rotation of euler angles in degrees, applied about x, then y, then z.
quaternion kArtEuler(float x, float y, float z);

/// The animation: one group per state.
kAnimWriter kArtAnimation(const kArtRig& rig);
/// The skin animator node for the rig, with its animation file, states,
/// clips (weighted by the render context's "one") and event tracks.
void kArtSkinAnimator(kObjectNode& node, const kArtRig& rig, const std::string& animFile);
/// The skin shape node's fragment: mesh group 0 with every joint.
void kArtSkinFragments(kObjectNode& node, const kArtRig& rig);

#endif
