/*
 * Builds a two-joint skinned figure, writes its mesh and animation files, and then fills an object
 * node with the commands that tie them together. BindPoseGroup gives each state one group of
 * constant curves, so state s and group s share an index in the setstate commands. The skin shape
 * finds the animator through the relative path "../skinanimator", so both stay children of the
 * same root.
 */
#include "content/kwalkerwriter.h"
#include "content/kanimwriter.h"
#include "content/kmeshbuilder.h"
#include "content/kmeshwriter.h"

namespace
{

/// Two joints, each a constant translation, rotation and scale curve.
kAnimWriter::Group BindPoseGroup(int numKeys)
{
    kAnimWriter::Group group;
    group.numKeys = numKeys;
    group.keyTime = 0.5f;
    // Six curves are made, three per joint in translation, rotation and scale order; joint 1 sits
    // 1.2 up to match its setjoint offset in Write, rotations are the identity quaternion, and
    // scales are 1.
    for (int j = 0; j < 2; j++) {
        const vector4 values[] = { j ? vector4(0.0f, 1.2f, 0.0f, 0.0f) : vector4(), vector4(0, 0, 0, 1),
                                   vector4(1, 1, 1, 0) };
        for (int c = 0; c < 3; c++) {
            kAnimWriter::Curve curve;
            curve.ipolType = (1 == c) ? kAnimWriter::Quat : kAnimWriter::Linear;
            curve.constValue = values[c];
            group.curves.push_back(curve);
        }
    }
    return group;
}

void SetBox(kObjectNode& node, const bbox3& box)
{
    const vector3 c = box.Center();
    const vector3 e = box.Extents();
    node.Cmd("setlocalbox").F(c.x).F(c.y).F(c.z).F(e.x).F(e.y).F(e.z);
}

} // namespace

bool kWalkerWriter::Write(const std::string& base, kObjectNode& root, kObjectNode** animatorOut) const
{
    kMeshBuilder mesh(kMeshBuilder::Skinned);
    mesh.SetJoint(0);
    if (this->painted) {
        mesh.SetPaint(0.2f, 0.2f);
    }
    // Joint 0 carries the body and joint 1 the head; each box is placed inside a Push/Pop pair, so
    // its translation does not reach the next part.
    mesh.Push().Translate(0.0f, this->bodyLift, 0.0f);
    mesh.Box(0.6f, 1.2f, 0.4f);
    mesh.Pop();
    mesh.SetJoint(1);
    if (this->painted) {
        mesh.SetPaint(0.8f, 0.8f);
    }
    mesh.Push().Translate(0.0f, 1.45f, 0.0f);
    mesh.Box(0.5f, 0.5f, 0.5f);
    mesh.Pop();
    const bbox3 box = mesh.Box();
    bool saved = kMeshWriter::Save(mesh.Finish(), base + ".kvx2");

    kAnimWriter anim;
    for (const State& s : this->states) {
        anim.groups.push_back(BindPoseGroup(s.numKeys));
    }
    // The animation is saved even when the mesh failed, because the call comes before && saved.
    saved = anim.Save(base + ".kanim2") && saved;

    SetBox(root, box);
    kObjectNode& animator = root.Child("kskinanimator", "skinanimator");
    animator.Cmd("setanim").S(base + ".kanim2");
    animator.Cmd("beginjoints").I(2);
    // Joint 0 has parent -1, meaning no parent; joint 1 has parent 0, with the same 1.2 offset
    // that the animation gives it.
    animator.Cmd("setjoint").I(0).I(-1).F(0).F(0).F(0).F(0).F(0).F(0).F(1).F(1).F(1).F(1).S("root");
    animator.Cmd("setjoint").I(1).I(0).F(0).F(1.2f).F(0).F(0).F(0).F(0).F(1).F(1).F(1).F(1).S(this->headJoint);
    animator.Cmd("endjoints");
    animator.Cmd("setstatechannel").S("chnCharState");
    const int numStates = int(this->states.size());
    animator.Cmd("beginstates").I(numStates);
    for (int s = 0; s < numStates; s++) {
        // State s plays animation group s, the one BindPoseGroup made for states[s].
        animator.Cmd("setstate").I(s).I(s).F(this->states[s].fadeIn);
        animator.Cmd("setstatename").I(s).S(this->states[s].name);
        animator.Cmd("beginclips").I(s).I(1);
        animator.Cmd("setclip").I(s).I(0).S("one");
        animator.Cmd("endclips").I(s);
    }
    animator.Cmd("endstates");
    if (animatorOut) {
        *animatorOut = &animator;
    }

    kObjectNode& skin = root.Child("kskinshapenode", "skin");
    SetBox(skin, box);
    skin.Cmd("setshader").S("skinned");
    if (!this->texture.empty()) {
        skin.Cmd("settexture").S("DiffMap0").S(this->texture);
    }
    if (this->whiteDiffuse) {
        skin.Cmd("setvector").S("MatDiffuse").F(1).F(1).F(1).F(1);
    }
    skin.Cmd("setmesh").S(base + ".kvx2");
    skin.Cmd("setskinanimator").S("../skinanimator");
    skin.Cmd("beginfragments").I(1);
    skin.Cmd("setfraggroupindex").I(0).I(0);
    skin.Cmd("beginjointpalette").I(0).I(2);
    skin.Cmd("setjointindices").I(0).I(0).I(0).I(1).I(0).I(0).I(0).I(0).I(0).I(0);
    skin.Cmd("endjointpalette").I(0);
    skin.Cmd("endfragments");
    return saved;
}
