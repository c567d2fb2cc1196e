/*
 * Generates procedural skeletal animation for art rigs and the commands that set up their skinned
 * animator. A kArtRig holds joints in the order they were added, root first, each with a pivot, a
 * parent, a motion kind, an axis and an amount. kArtPoseAt evaluates one joint's local pose at a
 * time within a state, with BodyMotion for Body joints and PartMotion for the rest. kArtAnimation
 * samples every joint at every key for each state in kArtStates order and packs the results into
 * animation groups. kArtSkinAnimator and kArtSkinFragments write the joints, states, clips, events
 * and joint palette into an object node, using the same state indices as the groups.
 */
#include "kartrig.h"
#include "content/kgameartlist.h"
#include "kernel/ktypes.h"

#include <cmath>
#include <cstring>

// Twenty keys per second.
const float kArtKeyTime = 0.05f;

namespace
{

const float Pi = 3.14159265f;
const float DegToRad = Pi / 180.0f;

// Each value is the index of the same state in kArtStates, so the two lists must stay in the same
// order: Shoot is 6 and kArtStates()[6] is "shoot".
enum StateIndex
{
    Idle,
    Idle2,
    Test,
    Death,
    Hit,
    Hit2,
    Shoot,
    Ready,
    ReadyEnd,
    Bow,
    Crossbow,
    Axe,
};

/// When the shot leaves in "shoot".
const float ShotTime = 0.2f;

// Smoothstep after clamping: 0.25 gives 0.15625 and 0.5 gives 0.5.
float Smooth(float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

/// A kick at time at: up fast, down over width seconds.
float Pulse(float t, float at, float width)
{
    if (t < at - 0.04f) {
        return 0.0f;
    }
    if (t < at) {
        return (t - (at - 0.04f)) / 0.04f;
    }
    const float d = (t - at) / width;
    return d > 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
}

/// A bump that rises and settles over the whole state.
float Bump(float u)
{
    // Zero at both ends of the state; at u 0.5 it is 0.75, and its peak comes a little before the
    // middle.
    return std::sin(Pi * u) * (1.0f - 0.5f * u);
}

// Normalises the axis and converts degrees to radians; an axis shorter than 1e-6 returns the
// default-constructed quaternion.
quaternion AxisAngle(const vector3& axis, float degrees)
{
    quaternion q;
    vector3 a = axis;
    const float len = a.Len();
    if (len < 1e-6f) {
        return q;
    }
    a = a * (1.0f / len);
    q.FromAxisAngle(a, degrees * DegToRad);
    return q;
}

/// Whole cycles of a loop state, so that its end meets its start.
float Cycles(float perSecond, float duration)
{
    return std::fmax(1.0f, std::round(perSecond * duration));
}

struct Motion
{
    // Added to the joint's rest translation.
    vector3 offset;
    quaternion rotate;
    vector3 scale = vector3(1.0f, 1.0f, 1.0f);
};

// s scales every offset to the rig's size; f multiplies each forward offset and pitch, so its sign
// sets the direction they take. Flyers and ground rigs get their own idle, test and death moves;
// other styles move only in the states that ignore style.
Motion BodyMotion(const kArtRig& rig, int state, float t, float d)
{
    Motion m;
    const float s = rig.Size();
    const float f = rig.Facing();
    const float u = t / d;
    const float w = 2.0f * Pi * t / d;
    const bool flyer = rig.Style() == kArtStyle::Flyer;
    const bool ground = rig.Style() == kArtStyle::Ground;
    switch (state) {
    case Idle:
        if (flyer) {
            m.offset.y = 0.04f * s * std::sin(w);
            m.rotate = kArtEuler(2.5f * std::sin(w + 1.0f), 0.0f, 2.0f * std::sin(w));
        } else if (ground) {
            // A fast shiver: over the 2.0 s idle, Cycles gives 8 cycles.
            m.offset.y = 0.008f * s * std::sin(w * Cycles(4.0f, d));
        }
        break;
    case Idle2:
        if (flyer) {
            m.offset.y = 0.07f * s * std::sin(w);
            m.rotate = kArtEuler(0.0f, 10.0f * std::sin(w), 7.0f * std::sin(w + 0.7f));
        } else {
            m.rotate = kArtEuler(0.0f, 6.0f * std::sin(w), 0.0f);
        }
        break;
    case Test:
        // The player's steady flight under everything else: a gentle bob
        // and rock that keep the heading.
        if (flyer) {
            const float c = w * Cycles(0.5f, d);
            m.offset.y = 0.03f * s * std::sin(c);
            m.rotate = kArtEuler(1.5f * std::sin(c + 1.0f), 0.0f, 2.0f * std::sin(c));
        } else if (ground) {
            m.offset.y = 0.008f * s * std::sin(w * Cycles(4.0f, d));
        }
        break;
    case Death:
        if (flyer) {
            // Falls 1.5 size units by the end, quadratically, while rolling 220 degrees; the pitch
            // finishes at u = 2/3 because Smooth clamps u * 1.5, and the model shrinks to 75
            // percent.
            m.offset.y = -1.5f * s * u * u;
            m.offset.z = f * 0.5f * s * u;
            m.rotate = kArtEuler(f * 75.0f * Smooth(u * 1.5f), 0.0f, 220.0f * u);
            m.scale = vector3(1.0f, 1.0f, 1.0f) * (1.0f - 0.25f * u);
        } else if (ground) {
            m.offset.y = -0.2f * s * Smooth(u);
            m.rotate = kArtEuler(0.0f, 0.0f, 85.0f * Smooth(u * 1.4f));
        } else {
            m.offset.y = -0.15f * s * Smooth(u);
            m.rotate = kArtEuler(0.0f, 0.0f, 18.0f * Smooth(u));
            m.scale = vector3(1.0f + 0.1f * Smooth(u), 1.0f - 0.45f * Smooth(u), 1.0f + 0.1f * Smooth(u));
        }
        break;
    case Hit: {
        const float e = Bump(u);
        // Knocked back, opposite to the facing.
        m.offset.z = -f * 0.12f * s * e;
        m.rotate = kArtEuler(-f * 12.0f * e, 0.0f, 0.0f);
        m.scale = vector3(1.0f, 1.0f, 1.0f) * (1.0f + 0.1f * e);
        break;
    }
    case Hit2: {
        const float e = Bump(u);
        m.offset.y = 0.12f * s * e;
        m.rotate = kArtEuler(0.0f, 0.0f, 25.0f * e * std::sin(3.0f * Pi * u));
        m.scale = vector3(1.0f, 1.0f, 1.0f) * (1.0f + 0.08f * e);
        break;
    }
    case Shoot: {
        // The recoil peaks at ShotTime, the same time as the "start" event written by
        // kArtSkinAnimator.
        const float r = Pulse(t, ShotTime, 0.25f);
        m.offset.z = -f * 0.05f * s * r;
        m.rotate = kArtEuler(-f * 5.0f * r, 0.0f, 0.0f);
        break;
    }
    case Ready:
        // Squashes: x and z grow while y shrinks by the same bump; ReadyEnd does the opposite.
        m.scale = vector3(1.0f + 0.04f * Bump(u), 1.0f - 0.04f * Bump(u), 1.0f + 0.04f * Bump(u));
        break;
    case ReadyEnd:
        m.scale = vector3(1.0f - 0.03f * Bump(u), 1.0f + 0.03f * Bump(u), 1.0f - 0.03f * Bump(u));
        break;
    case Bow:
        m.rotate = kArtEuler(-f * 8.0f * Bump(u), 0.0f, 0.0f);
        break;
    case Crossbow: {
        const float r = Pulse(t, 0.25f, 0.2f);
        m.offset.z = -f * 0.04f * s * r;
        break;
    }
    case Axe:
        m.offset.z = f * 0.08f * s * Bump(u);
        m.rotate = kArtEuler(f * 10.0f * Bump(u), 0.0f, 0.0f);
        break;
    default:
        break;
    }
    return m;
}

/// An arm's swing in degrees about its axis.
float ArmAngle(int state, float t, float d, float amount)
{
    const float u = t / d;
    const float w = 2.0f * Pi * t / d;
    switch (state) {
    case Idle: return 0.08f * amount * std::sin(w);
    case Idle2: return 0.15f * amount * std::sin(w + 1.0f);
    case Bow:
        // Drawn back until 0.6 of the state, loosed, settling.
        return u < 0.6f ? -0.6f * amount * Smooth(u / 0.6f) : 0.1f * amount * (1.0f - Smooth((u - 0.6f) / 0.4f));
    // Drawn fully by a quarter of the state, with a small kick at 0.25 s.
    case Crossbow:
        return -0.8f * amount * Smooth(u * 4.0f) + 0.15f * amount * Pulse(t, 0.25f, 0.15f);
    case Axe:
        if (u < 0.45f) {
            return -1.1f * amount * Smooth(u / 0.45f);
        }
        return -1.1f * amount + 1.7f * amount * Smooth((u - 0.45f) / 0.15f) - 0.6f * amount * Smooth((u - 0.6f) / 0.4f);
    case Shoot: return -0.4f * amount * Pulse(t, ShotTime, 0.3f);
    case Hit:
    case Hit2: return 0.3f * amount * Bump(u);
    case Death: return 0.9f * amount * Smooth(u);
    default: return 0.0f;
    }
}

Motion PartMotion(const kArtRig& rig, const kArtJoint& j, int state, float t, float d)
{
    Motion m;
    const float u = t / d;
    const float w = 2.0f * Pi * t / d;
    // Whether the state loops decides whether motions are fitted to whole cycles.
    const bool loop = kArtStates()[size_t(state)].loop;
    switch (j.motion) {
    case kArtMotion::Spin: {
        // Loops turn whole times round; a dying rotor runs down.
        float turns = loop ? Cycles(j.amount, d) * u : j.amount * t;
        if (state == Death) {
            // Speed falls linearly to zero at the end: at t = d the rotor has made amount * d / 2
            // turns.
            turns = j.amount * (t - 0.5f * t * t / d);
        }
        m.rotate = AxisAngle(j.axis, 360.0f * turns);
        break;
    }
    case kArtMotion::Flap: {
        float angle = 0.0f;
        if (state == Death) {
            angle = -0.8f * j.amount * Smooth(u);
        } else if (loop) {
            // Idle2 flaps three times per second, other loops twice; states that do not loop flap
            // at 3 Hz without fitting.
            angle = j.amount * std::sin(w * Cycles(state == Idle2 ? 3.0f : 2.0f, d));
        } else {
            angle = j.amount * std::sin(2.0f * Pi * 3.0f * t);
        }
        m.rotate = AxisAngle(j.axis, angle);
        break;
    }
    case kArtMotion::Sway:
        m.rotate = AxisAngle(j.axis, j.amount * (loop ? std::sin(w * Cycles(1.0f, d)) : std::sin(2.0f * Pi * t)));
        break;
    case kArtMotion::Gun: {
        // Recoil moves the gun back against its axis by amount.
        const vector3 back = j.axis * (-j.amount);
        if (state == Shoot) {
            m.offset = back * Pulse(t, ShotTime, 0.3f);
        } else if (state == Crossbow) {
            m.offset = back * Pulse(t, 0.25f, 0.2f);
        } else if (state == Ready) {
            // Ready raises the gun 15 degrees about x, the axis multiplied by facing, and ReadyEnd
            // lowers it again.
            m.rotate = AxisAngle(vector3(rig.Facing(), 0.0f, 0.0f), -15.0f * Smooth(u));
        } else if (state == ReadyEnd) {
            m.rotate = AxisAngle(vector3(rig.Facing(), 0.0f, 0.0f), -15.0f * (1.0f - Smooth(u)));
        } else if (state == Idle || state == Idle2) {
            m.rotate = AxisAngle(vector3(1.0f, 0.0f, 0.0f), 3.0f * std::sin(w));
        }
        break;
    }
    case kArtMotion::Arm:
        m.rotate = AxisAngle(j.axis, ArmAngle(state, t, d, j.amount));
        break;
    case kArtMotion::Hatch: {
        float open = 0.0f;
        if (state == Ready) {
            open = Smooth(u);
        } else if (state == ReadyEnd) {
            open = 1.0f - Smooth(u);
        } else if (state == Shoot) {
            // In shoot, the hatch opens by 0.15 s and closes between 0.4 and 0.6 s.
            open = Smooth(t / 0.15f) * (1.0f - Smooth((t - 0.4f) / 0.2f));
        } else if (state == Death) {
            // Overshoots to 1.3 times amount as the hatch breaks open.
            open = 1.3f * Smooth(u);
        }
        m.rotate = AxisAngle(j.axis, j.amount * open);
        break;
    }
    case kArtMotion::Head: {
        float angle = 0.0f;
        if (state == Idle) {
            angle = 0.5f * j.amount * std::sin(w);
        } else if (state == Idle2) {
            angle = j.amount * std::sin(w * 2.0f);
        } else if (state == Hit || state == Hit2) {
            // Three shakes over the state, fading to zero at its end.
            angle = 0.6f * j.amount * std::sin(6.0f * Pi * u) * (1.0f - u);
        } else if (state == Death) {
            angle = 1.5f * j.amount * Smooth(u);
        }
        m.rotate = AxisAngle(j.axis, angle);
        break;
    }
    case kArtMotion::Debris:
        if (state == Death) {
            // Flies out along its axis, fully out at u = 1/1.2, while falling 0.6 size units
            // quadratically.
            m.offset = j.axis * (j.amount * Smooth(u * 1.2f)) + vector3(0.0f, -0.6f * rig.Size() * u * u, 0.0f);
            // The tumble axis always has y = 1, so it never reaches AxisAngle's zero-length case.
            m.rotate = AxisAngle(vector3(j.axis.z + 0.3f, 1.0f, -j.axis.x + 0.2f), 260.0f * u);
        } else if (loop) {
            // Loose pieces rattle.
            m.rotate = AxisAngle(vector3(1.0f, 0.0f, 0.0f), 3.0f * std::sin(w * Cycles(3.0f, d)));
        }
        break;
    default:
        break;
    }
    return m;
}

bool SamePose(const vector4& a, const vector4& b)
{
    // Two poses match when every component differs by less than 1e-6.
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f &&
           std::fabs(a.w - b.w) < 1e-6f;
}

int NumFrames(const kArtStateInfo& s)
{
    // lround absorbs float error in the division; hit at 0.45 s gives 9.
    const int frames = int(std::lround(s.duration / kArtKeyTime));
    // A held state needs its last pose as a key of its own.
    return s.loop ? frames : frames + 1;
}

} // namespace

//------------------------------------------------------------------------------
kArtRig::kArtRig(kArtStyle s, float sz, float f) : style(s), size(sz), facing(f)
{
    // The root is always joint 0, at the origin, moved by BodyMotion.
    this->Add("root", -1, vector3(0.0f, 0.0f, 0.0f), kArtMotion::Body);
}

int kArtRig::Add(const std::string& name, int parent, const vector3& pivot, kArtMotion motion, const vector3& axis,
                 float amount)
{
    // A parent must already exist, so parents always come before their children; only the first
    // joint may have -1.
    k_assert(parent < int(this->joints.size()));
    k_assert(this->joints.empty() || parent >= 0);
    this->joints.push_back({ name, parent, pivot, motion, axis, amount });
    return int(this->joints.size()) - 1;
}

// Linear search; returns the first joint with the name, or -1.
int kArtRig::Find(const std::string& name) const
{
    for (size_t i = 0; i < this->joints.size(); i++) {
        if (this->joints[i].name == name) {
            return int(i);
        }
    }
    return -1;
}

const std::vector<kArtStateInfo>& kArtStates()
{
    // Built once. Each entry gives the name, length in seconds, whether it loops, and the fade-in
    // passed to setstate.
    static const std::vector<kArtStateInfo> states = {
        { "idle", 2.0f, true, 0.2f },          { "idle2", 2.4f, true, 0.3f },     { "test", 4.0f, true, 0.2f },
        { "death", 1.6f, false, 0.1f },        { "hit", 0.45f, false, 0.05f },    { "hit2", 0.55f, false, 0.05f },
        { "shoot", 0.6f, false, 0.05f },       { "ready", 0.5f, false, 0.1f },    { "readyend", 0.5f, false, 0.1f },
        { "bogen", 0.9f, false, 0.1f },        { "armbrust_kurz", 0.5f, false, 0.05f },
        { "axtr_messer", 0.8f, false, 0.1f },
    };
    return states;
}

quaternion kArtEuler(float x, float y, float z)
{
    // Row vectors apply x first; as quaternions that is z * y * x.
    return AxisAngle(vector3(0, 0, 1), z) * AxisAngle(vector3(0, 1, 0), y) * AxisAngle(vector3(1, 0, 0), x);
}

// The translation is the pivot measured from the parent's pivot, plus the motion's offset; with no
// motion it equals the rest translation kArtSkinAnimator writes. The root measures from the
// origin.
kArtPose kArtPoseAt(const kArtRig& rig, int joint, int state, float time)
{
    const kArtJoint& j = rig.Joints()[size_t(joint)];
    const float d = kArtStates()[size_t(state)].duration;
    const Motion m = (j.motion == kArtMotion::Body) ? BodyMotion(rig, state, time, d) : PartMotion(rig, j, state, time, d);
    kArtPose pose;
    const vector3 parentPivot = j.parent >= 0 ? rig.Joints()[size_t(j.parent)].pivot : vector3(0.0f, 0.0f, 0.0f);
    pose.translate = j.pivot - parentPivot + m.offset;
    pose.rotate = m.rotate;
    pose.scale = m.scale;
    return pose;
}

// Writes one group per state, in kArtStates order, with three curves per joint: translation,
// rotation (quaternion interpolation) and scale.
kAnimWriter kArtAnimation(const kArtRig& rig)
{
    kAnimWriter anim;
    const int numJoints = int(rig.Joints().size());
    for (int s = 0; s < int(kArtStates().size()); s++) {
        const kArtStateInfo& info = kArtStates()[size_t(s)];
        const int frames = NumFrames(info);
        // values[curve][frame], three curves per joint.
        std::vector<std::vector<vector4>> values(size_t(numJoints) * 3);
        for (int j = 0; j < numJoints; j++) {
            for (int k = 0; k < frames; k++) {
                const kArtPose p = kArtPoseAt(rig, j, s, float(k) * kArtKeyTime);
                values[size_t(j) * 3 + 0].push_back(vector4(p.translate.x, p.translate.y, p.translate.z, 0.0f));
                values[size_t(j) * 3 + 1].push_back(vector4(p.rotate.x, p.rotate.y, p.rotate.z, p.rotate.w));
                values[size_t(j) * 3 + 2].push_back(vector4(p.scale.x, p.scale.y, p.scale.z, 0.0f));
            }
        }
        kAnimWriter::Group g;
        g.numKeys = frames;
        g.keyTime = kArtKeyTime;
        g.loopType = info.loop ? kAnimWriter::Repeat : kAnimWriter::Clamp;
        std::vector<size_t> keyed;
        // A curve that never changes keeps only its value; a changing one gets firstKeyIndex equal
        // to the keys already written plus its rank among this group's keyed curves.
        for (size_t c = 0; c < values.size(); c++) {
            kAnimWriter::Curve curve;
            curve.ipolType = (c % 3 == 1) ? kAnimWriter::Quat : kAnimWriter::Linear;
            bool constant = true;
            for (const vector4& v : values[c]) {
                constant = constant && SamePose(v, values[c][0]);
            }
            if (constant) {
                curve.constValue = values[c][0];
            } else {
                curve.firstKeyIndex = int(anim.keys.size()) + int(keyed.size());
                keyed.push_back(c);
            }
            g.curves.push_back(curve);
        }
        g.keyStride = int(keyed.size());
        // Keys are interleaved by frame, keyStride apart. Example: with 100 keys already written
        // and curves 1 and 4 keyed, their first indices are 100 and 101, and frame 3 of curve 4
        // lands at 101 + 3 * 2 = 107. With nothing keyed, the group has stride 0 and no keys.
        for (int k = 0; k < frames && !keyed.empty(); k++) {
            for (size_t c : keyed) {
                anim.keys.push_back(values[c][size_t(k)]);
            }
        }
        anim.groups.push_back(g);
    }
    return anim;
}

void kArtSkinAnimator(kObjectNode& node, const kArtRig& rig, const std::string& animFile)
{
    const std::vector<kArtJoint>& joints = rig.Joints();
    node.Cmd("setanim").S(animFile);
    node.Cmd("beginjoints").I(int(joints.size()));
    for (size_t i = 0; i < joints.size(); i++) {
        const kArtJoint& j = joints[i];
        const vector3 parent = j.parent >= 0 ? joints[size_t(j.parent)].pivot : vector3(0.0f, 0.0f, 0.0f);
        const vector3 t = j.pivot - parent;
        // Each joint's rest translation is its pivot measured from its parent's, the same value
        // kArtPoseAt starts from.
        node.Cmd("setjoint").I(int(i)).I(j.parent).F(t.x).F(t.y).F(t.z).F(0).F(0).F(0).F(1).F(1).F(1).F(1).S(j.name);
    }
    node.Cmd("endjoints");
    node.Cmd("setstatechannel").S("chnCharState");
    const std::vector<kArtStateInfo>& states = kArtStates();
    node.Cmd("beginstates").I(int(states.size()));
    for (size_t s = 0; s < states.size(); s++) {
        // State s plays animation group s, the group kArtAnimation wrote for it.
        node.Cmd("setstate").I(int(s)).I(int(s)).F(states[s].fadeIn);
        node.Cmd("setstatename").I(int(s)).S(states[s].name);
        node.Cmd("beginclips").I(int(s)).I(1);
        // The graphics entities hold "one" at 1 in every render context.
        node.Cmd("setclip").I(int(s)).I(0).S("one");
        node.Cmd("endclips").I(int(s));
    }
    node.Cmd("endstates");

    struct Event
    {
        const char* track;
        float time;
        vector3 at;
    };
    // Every rig given here must have a joint named "muzzle".
    const int muzzle = rig.Find("muzzle");
    k_assert(muzzle >= 0);
    // The event's frame is turned half round about y before the entity's
    // transform applies (the framework's handler), so the muzzle is given
    // turned back.
    const vector3 m = joints[size_t(muzzle)].pivot;
    // Negating x and z is the half turn about y.
    const vector3 muzzleAt(-m.x, m.y, -m.z);
    for (int s = 0; s < int(states.size()); s++) {
        std::vector<Event> events;
        if (s == Shoot) {
            // The shot starts at ShotTime, with the recoil, and stops 0.1 s before the state ends,
            // at 0.5 s.
            events = { { "start", ShotTime, muzzleAt }, { "stop", states[size_t(s)].duration - 0.1f, vector3() } };
        } else if (s == Death) {
            if (rig.IsHeavy()) {
                // Only heavy rigs shake, at 0.1 s into the death.
                events.push_back({ "shake", 0.1f, vector3() });
            }
            events.push_back({ "stop", states[size_t(s)].duration - 0.1f, vector3() });
        }
        if (events.empty()) {
            // States without events write no tracks at all.
            continue;
        }
        node.Cmd("beginanimeventtracks").I(s).I(0).I(int(events.size()));
        for (size_t e = 0; e < events.size(); e++) {
            node.Cmd("beginanimeventtrack").I(s).I(0).I(int(e)).S(events[e].track).I(1);
            node.Cmd("setanimeevent")
                .I(s).I(0).I(int(e)).I(0)
                .F(events[e].time)
                .F(events[e].at.x).F(events[e].at.y).F(events[e].at.z)
                .F(0).F(0).F(0).F(1)
                .F(1).F(1).F(1);
            node.Cmd("endanimeventtrack").I(s).I(0).I(int(e));
        }
        node.Cmd("endanimeventtracks").I(s).I(0);
    }
}

void kArtSkinFragments(kObjectNode& node, const kArtRig& rig)
{
    const int n = int(rig.Joints().size());
    k_assert(n <= 72);
    // One fragment whose joint palette lists every joint in rig order.
    node.Cmd("beginfragments").I(1);
    node.Cmd("setfraggroupindex").I(0).I(0);
    node.Cmd("beginjointpalette").I(0).I(n);
    // Indices go in commands of eight, and the last command is padded with 0. Example: ten joints
    // give 0..7, then 8, 9 and six zeros.
    for (int p = 0; p < n; p += 8) {
        kObjectNode::Command& c = node.Cmd("setjointindices").I(0).I(p);
        for (int k = 0; k < 8; k++) {
            c.I(p + k < n ? p + k : 0);
        }
    }
    node.Cmd("endjointpalette").I(0);
    node.Cmd("endfragments");
}
