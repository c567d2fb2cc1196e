/*
 * Tests loading physics composites from XML. A kCompositeWriter builds the document; the fixture's
 * Load saves it as physics/<name>.xml in the test directory and gives the loader only the bare
 * name, while Read parses raw text and passes it to the loader's Read, which returns either a
 * composite or an error. The tests cover the order of bodies and joints, how each attribute is
 * read (angles in degrees become radians), the joint kinds, a falling ragdoll, composites of loose
 * shapes, and the messages for broken files, both returned and fatal.
 */
#include "physicsfixture.h"
#include "physics/balljoint.h"
#include "physics/capsuleshape.h"
#include "physics/hinge2joint.h"
#include "physics/hingejoint.h"
#include "physics/odeutil.h"
#include "physics/ragdoll.h"
#include "physics/sliderjoint.h"
#include "physics/sphereshape.h"
#include "physics/universaljoint.h"
#include "physics/xmlcompositeloader.h"
#include "mathlib/kmath.h"
#include "common/ktestmath.h"
#include "content/kcompositewriter.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

namespace
{

// Fixture with two ways into the loader: through a saved file, or through text that never touches
// the disk.
class CompositeTest : public PhysicsFixture
{
protected:
    // Saves and then loads under the same name; gtest's fatal assertions need a void function, so
    // a failed save is only recorded here and the load is still tried.
    Ptr<Physics::Composite> Load(const kCompositeWriter& w, const char* name = "test")
    {
        EXPECT_TRUE(w.Save(dir / (std::string("physics/") + name + ".xml")));
        return Physics::XmlCompositeLoader().Load(name);
    }
    /// The reader's verdict on a text: the composite, or null and the error.
    Ptr<Physics::Composite> Read(const std::string& text, kString& error)
    {
        // The result of Parse is not checked: empty text, or text that fails to parse, leaves the
        // document without a root, which the loader reports as not a Composite file.
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        // "broken" is passed as the file name, and every error in
        // BrokenFilesAreRefusedWithTheElement must quote it.
        return Physics::XmlCompositeLoader().Read(doc, "broken", error);
    }
};
using CompositeDeathTest = CompositeTest;

/// A chassis above a wheel on a hinge.
kCompositeWriter Cart()
{
    kCompositeWriter w;
    // The "model" attribute gives the chassis a ModelNode link; neither body has "joint", so the
    // composite has no JointNode link. The wheel keeps its default pose at the origin, 1 below the
    // chassis.
    w.Body({{"name", "chassis"}, {"pos", "0 1 0"}, {"model", "cart/chassis"}});
    w.Shape("BoxShape", {{"size", "2 0.5 1"}, {"mat", "Metal"}});
    w.Body({{"name", "wheel"}, {"jointCollide", "1"}});
    w.Shape("SphereShape", {{"radius", "0.4"}, {"mat", "Rubber"}});
    // The anchor lies halfway between the chassis at y 1 and the wheel at y 0, in the composite's
    // own frame.
    w.Joint("Hinge", {{"body1", "chassis"}, {"body2", "wheel"}, {"anchor", "0 0.5 0"}, {"axis", "0 0 1"}});
    return w;
}

TEST_F(CompositeTest, BodiesComeInDocumentOrderAndTheFirstLeads)
{
    Ptr<Physics::Composite> c = Load(Cart());
    ASSERT_EQ(2, c->GetNumBodies());
    ASSERT_EQ(1, c->GetNumJoints());
    // The first body in the file becomes the master body, and the composite's transform follows
    // its motion.
    EXPECT_EQ(kString("chassis"), c->GetMasterBody()->GetName());
    EXPECT_EQ(kString("wheel"), c->GetBodyAt(1)->GetName());
    EXPECT_TRUE(c->HasLinkType(Physics::RigidBody::ModelNode));
    EXPECT_FALSE(c->HasLinkType(Physics::RigidBody::JointNode));
    EXPECT_TRUE(Near(c->GetMasterBody()->GetInitialTransform(), At(0, 1, 0)));
    EXPECT_FALSE(c->IsAttached());
    // While it is not attached, the composite reports the identity transform rather than its
    // master body's initial pose.
    EXPECT_TRUE(Near(c->GetTransform(), matrix44()));

    // Attaching at x 10 moves each body from its initial pose by that transform, so the chassis
    // goes from (0, 1, 0) to (10, 1, 0).
    Ptr<Physics::Entity> e = EntityOf(c, At(10, 0, 0));
    EXPECT_TRUE(Near(c->GetMasterBody()->GetTransform(), At(10, 1, 0)));
    // Physics moves the master body; the composite follows it.
    Run(0.5);
    const float y = c->GetMasterBody()->GetTransform().GetTranslation().y;
    EXPECT_LT(y, 0.5f);
    // The composite's transform is the master body's pose with the master's initial offset undone:
    // a chassis at y 0.3 puts both the composite and the entity at y -0.7.
    EXPECT_NEAR(y - 1.0f, c->GetTransform().GetTranslation().y, 1e-5f);
    EXPECT_NEAR(y - 1.0f, e->GetTransform().GetTranslation().y, 1e-5f);
    // Placed anew, every body jumps relative to its initial pose.
    c->SetTransform(At(0, 5, 0));
    // The master's initial y of 1 plus the new 5 gives 6; the wheel, which started at the origin,
    // lands at 5.
    EXPECT_TRUE(Near(c->GetMasterBody()->GetTransform(), At(0, 6, 0)));
    EXPECT_TRUE(Near(c->GetBodyAt(1)->GetTransform(), At(0, 5, 0)));
}

TEST_F(CompositeTest, AttributesAreReadAsTheFileFormatSays)
{
    kCompositeWriter w;
    // "jointCollide" is read as a number here: "true" gives false while "1" gives true. The
    // quaternion (0, 0.7071068, 0, 0.7071068) is a quarter turn about y, which matches the
    // RotateY(pi/2) built below.
    w.Body({{"name", "a"}, {"jointCollide", "true"}, {"rot", "0 0.7071068 0 0.7071068"}, {"joint", "hip"}});
    w.Shape("BoxShape", {{"pos", "0 1 0"}, {"rot", "0 0.7071068 0 0.7071068"}, {"euler", "90 0 0"}});
    w.Body({{"name", "b"}, {"jointCollide", "1"}, {"pos", "0 2 0"}});
    w.Shape("CapsuleShape", {{"radius", "0.25"}, {"length", "2"}, {"mat", "Wood"}});
    // Stops and velocity are written in degrees and read as radians, so -45 becomes -pi/4 and 90
    // becomes pi/2; fmax and bounce keep their values. The hinge names no axis and gets (0, 1, 0).
    w.Joint("Hinge", {{"body1", "a"}, {"body2", "b"}, {"lostop0", "-45"}, {"histop0", "45"}, {"vel0", "90"},
                      {"fmax0", "3"}, {"bounce0", "0.5"}});
    // A joint given only body1 has no second body, so GetBody2 returns null below.
    w.Joint("Slider", {{"body1", "b"}, {"axis", "0 1 0"}});
    Ptr<Physics::Composite> c = Load(w);

    Physics::RigidBody* a = c->GetBodyAt(0);
    Physics::RigidBody* b = c->GetBodyAt(1);
    EXPECT_FALSE(a->GetJointCollide());
    EXPECT_TRUE(b->GetJointCollide());
    EXPECT_EQ(kString("hip"), a->GetLinkName(Physics::RigidBody::JointNode));
    matrix44 turned;
    turned.RotateY(K_PI * 0.5f);
    EXPECT_TRUE(Near(a->GetInitialTransform(), turned, 1e-5f));
    // Without "rot" a body is not turned.
    EXPECT_TRUE(Near(b->GetInitialTransform(), At(0, 2, 0)));
    // "euler" turns the box after "rot"; then "pos" moves it.
    matrix44 box = turned;
    box.RotateX(K_PI * 0.5f);
    box.Translate(vector3(0, 1, 0));
    EXPECT_TRUE(Near(a->GetShapeAt(0)->GetTransform(), box, 1e-5f));
    // The box names no material and gets Metal.
    EXPECT_EQ(Mat("Metal"), a->GetShapeAt(0)->GetMaterialType());
    const Physics::CapsuleShape* capsule = static_cast<Physics::CapsuleShape*>(b->GetShapeAt(0));
    EXPECT_EQ(0.25f, capsule->GetRadius());
    EXPECT_EQ(2.0f, capsule->GetLength());

    const Physics::AxisParams& hinge = static_cast<Physics::HingeJoint*>(c->GetJointAt(0))->GetAxisParams();
    EXPECT_TRUE(hinge.loStopEnabled && hinge.hiStopEnabled);
    EXPECT_NEAR(-K_PI / 4.0f, hinge.loStop, 1e-6f);
    EXPECT_NEAR(K_PI / 4.0f, hinge.hiStop, 1e-6f);
    EXPECT_NEAR(K_PI / 2.0f, hinge.velocity, 1e-6f);
    EXPECT_EQ(3.0f, hinge.fmax);
    EXPECT_EQ(0.5f, hinge.bounce);
    EXPECT_TRUE(Near(hinge.axis, vector3(0, 1, 0)));
    // Absent values are 0, the fudge factor and the stop reduction too.
    EXPECT_EQ(0.0f, hinge.fudgeFactor);
    EXPECT_EQ(0.0f, hinge.stopErp);
    const Physics::AxisParams& slider = static_cast<Physics::SliderJoint*>(c->GetJointAt(1))->GetAxisParams();
    EXPECT_FALSE(slider.loStopEnabled || slider.hiStopEnabled);
    EXPECT_TRUE(Near(slider.axis, vector3(0, 1, 0)));
    EXPECT_EQ(nullptr, c->GetJointAt(1)->GetBody2());
}

TEST_F(CompositeTest, JointKindsBuildTheirJoints)
{
    kCompositeWriter w;
    // A "ragdoll" type on the root makes the loader build a Ragdoll instead of a plain composite.
    w.Root({{"type", "ragdoll"}});
    w.Body({{"name", "torso"}});
    w.Shape("BoxShape", {});
    w.Body({{"name", "arm"}, {"pos", "1 0 0"}});
    w.Shape("SphereShape", {{"pos", "0.5 0 0"}, {"radius", "0.3"}});
    w.Joint("BallAndSocket", {{"body1", "torso"}, {"body2", "arm"}, {"anchor", "0.5 0 0"}, {"joint", "shoulder"}});
    // Axis attributes count from 1, while stop attributes count from 0 as lostop0 does, so "axis1"
    // sets the first axis and "histop1" sets the stop of the second. The second axis is not named
    // and defaults to (0, 1, 0).
    w.Joint("UniversalJoint", {{"body1", "torso"}, {"body2", "arm"}, {"axis1", "1 0 0"}, {"histop1", "10"}});
    // This hinge-2 names no axes; its first axis comes out as (0, 0, 1).
    w.Joint("Hinge2", {{"body1", "torso"}, {"body2", "arm"}, {"suspERP", "0.5"}, {"suspCFM", "0.01"}});
    w.Joint("Slider", {{"body1", "torso"}});
    // The log is cleared before loading, so the check for 'test' at the end sees only what this
    // load logged.
    kernel.log.Clear();
    Ptr<Physics::Composite> c = Load(w);
    EXPECT_TRUE(c->IsA(Physics::Ragdoll::RTTI));
    // A shape's transform stays in its body's frame: the arm sits at x 1, yet its sphere reports
    // only its own offset of 0.5.
    EXPECT_TRUE(Near(static_cast<Physics::SphereShape*>(c->GetBodyAt(1)->GetShapeAt(0))->GetTransform(),
                     At(0.5f, 0, 0)));
    ASSERT_EQ(4, c->GetNumJoints());
    EXPECT_EQ(Physics::Joint::Ball, c->GetJointAt(0)->GetType());
    EXPECT_EQ(kString("shoulder"), c->GetJointAt(0)->GetLinkName());
    const Physics::UniversalJoint* universal = static_cast<Physics::UniversalJoint*>(c->GetJointAt(1));
    EXPECT_TRUE(Near(universal->GetAxisParams(0).axis, vector3(1, 0, 0)));
    EXPECT_TRUE(Near(universal->GetAxisParams(1).axis, vector3(0, 1, 0)));
    EXPECT_TRUE(universal->GetAxisParams(1).hiStopEnabled);
    EXPECT_FALSE(universal->GetAxisParams(0).hiStopEnabled);
    const Physics::Hinge2Joint* hinge2 = static_cast<Physics::Hinge2Joint*>(c->GetJointAt(2));
    EXPECT_TRUE(Near(hinge2->GetAxisParams(0).axis, vector3(0, 0, 1)));
    EXPECT_EQ(0.5f, hinge2->GetSuspensionErp());
    EXPECT_EQ(0.01f, hinge2->GetSuspensionCfm());
    // A slider without an axis slides along x, and the file is named.
    const Physics::SliderJoint* slider = static_cast<Physics::SliderJoint*>(c->GetJointAt(3));
    EXPECT_TRUE(Near(slider->GetAxisParams().axis, vector3(1, 0, 0)));
    EXPECT_TRUE(kernel.log.Contains("'test'")) << kernel.log.GetText();

}

TEST_F(CompositeTest, RagdollFallsOntoTheFloorAndHoldsTogether)
{
    kCompositeWriter w;
    w.Root({{"type", "ragdoll"}});
    w.Body({{"name", "torso"}, {"joint", "spine"}});
    w.Shape("CapsuleShape", {{"radius", "0.2"}, {"length", "0.6"}, {"euler", "90 0 0"}});
    for (const char* side : {"left", "right"}) {
        // Only the first letter tells the two sides apart; the left arm and its anchor go to
        // negative x.
        const bool left = side[0] == 'l';
        w.Body({{"name", side}, {"pos", left ? "-0.5 0.2 0" : "0.5 0.2 0"}, {"joint", side}});
        w.Shape("CapsuleShape", {{"radius", "0.1"}, {"length", "0.4"}, {"euler", "0 90 0"}});
        // Each anchor lies halfway between the torso centre and an arm centre, at x ±0.25 and at
        // the arms' height of 0.2.
        w.Joint("BallAndSocket", {{"body1", "torso"}, {"body2", side}, {"anchor", left ? "-0.25 0.2 0" : "0.25 0.2 0"}});
    }
    Ptr<Physics::Composite> c = Load(w);
    ASSERT_TRUE(c->IsA(Physics::Ragdoll::RTTI));
    Floor();
    Ptr<Physics::Entity> e = EntityOf(c, At(0, 2, 0));
    // Thrown down, so that it does not rest in the air at once.
    for (int i = 0; i < c->GetNumBodies(); i++) {
        // Every body gets the same velocity, 3 down and 0.5 sideways, so the bodies start with no
        // motion relative to each other.
        dBodySetLinearVel(c->GetBodyAt(i)->GetOdeBodyId(), 0.5, -3.0, 0.0);
    }
    Run(2.0);
    for (int i = 0; i < c->GetNumBodies(); i++) {
        const vector3 p = c->GetBodyAt(i)->GetTransform().GetTranslation();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        // Each body must be above the floor yet below 1.2: the doll came down from 2 and did not
        // sink through.
        EXPECT_GT(p.y, 0.0f) << i;
        EXPECT_LT(p.y, 1.2f) << i;
    }
    for (int j = 0; j < c->GetNumJoints(); j++) {
        dVector3 anchor1;
        dVector3 anchor2;
        // A ball joint keeps one anchor per body; after the fall the two may be at most 0.02
        // apart, otherwise the doll has come apart.
        dJointGetBallAnchor(c->GetJointAt(j)->GetJointId(), anchor1);
        dJointGetBallAnchor2(c->GetJointAt(j)->GetJointId(), anchor2);
        EXPECT_NEAR(0.0f, Distance(Physics::OdeToVector(anchor1), Physics::OdeToVector(anchor2)), 0.02f) << j;
    }
    // At rest a ragdoll sleeps.
    EXPECT_FALSE(c->IsEnabled());
}

TEST_F(CompositeTest, CompositeOfShapesOnlyAttachesNoJoints)
{
    Ptr<Physics::Composite> c = physics->CreateComposite();
    // These shapes belong to the composite itself rather than to any body.
    c->BeginShapes(1);
    c->AddShape(physics->CreateBoxShape(At(0, 1, 0), Mat("Soil"), vector3(1, 1, 1)));
    c->EndShapes();
    c->BeginJoints(1);
    // A ball joint with no bodies.
    c->AddJoint(physics->CreateBallJoint());
    c->EndJoints();
    Ptr<Physics::Entity> e = EntityOf(c, At(3, 0, 0));
    EXPECT_TRUE(c->GetShapeAt(0)->IsAttached());
    // With no body to carry it, the shape goes into the level's static space.
    EXPECT_EQ(PhysicsLevel()->GetOdeStaticSpaceId(), c->GetShapeAt(0)->GetSpaceId());
    // Extra shapes take the composite's transform as their own.
    EXPECT_TRUE(Near(c->GetShapeAt(0)->GetTransform(), At(3, 0, 0)));
    EXPECT_FALSE(c->GetJointAt(0)->IsAttached());
    // With no bodies, the entity is not enabled and reports zero velocity.
    EXPECT_FALSE(e->IsEnabled());
    EXPECT_EQ(vector3(), e->GetVelocity());
    PhysicsLevel()->RemoveEntity(e);
    EXPECT_FALSE(c->GetShapeAt(0)->IsAttached());
}

TEST_F(CompositeTest, BrokenFilesAreRefusedWithTheElement)
{
    // Each case gives a label for failure output, the text to read, and a phrase the error message
    // must contain.
    struct Case
    {
        const char* what;
        std::string text;
        const char* error;
    };
    // A valid body with one default box, reused by the cases that need a body to be present.
    const std::string body = "<RigidBody name=\"a\" numShapes=\"1\"><BoxShape/></RigidBody>";
    const std::string body2 = "<RigidBody name=\"b\" numShapes=\"1\"><BoxShape/></RigidBody>";
    // Counts are checked both ways: a missing numJoints counts as 0, so a single joint without it
    // is refused. A joint may only name a body that appears earlier in the file.
    const Case cases[] = {
        {"root", "<Compost numBodies=\"0\"/>", "not a Composite xml file 'broken'"},
        {"no root", "", "not a Composite xml file 'broken'"},
        {"missing body", "<Composite numBodies=\"2\">" + body + "</Composite>", "announces 2 bodies"},
        {"body count without bodies", "<Composite numBodies=\"1\"/>", "announces 1 bodies"},
        {"missing shape", "<Composite numBodies=\"1\"><RigidBody numShapes=\"2\"><BoxShape/></RigidBody></Composite>",
         "announces 2 shapes"},
        {"joint count", "<Composite numBodies=\"1\">" + body + "<Hinge body1=\"a\"/></Composite>",
         "announces 1 bodies and 0 joints"},
        {"unknown body",
         "<Composite numBodies=\"1\" numJoints=\"1\">" + body + "<Hinge body1=\"x\"/></Composite>",
         "<Hinge> at line 1: names the body 'x'"},
        {"body named before it comes",
         "<Composite numBodies=\"2\" numJoints=\"1\">" + body + "<Hinge body1=\"a\" body2=\"b\"/>" + body2 +
             "</Composite>",
         "names the body 'b'"},
        {"unknown joint", "<Composite numBodies=\"1\">" + body + "<Glue body1=\"a\"/></Composite>",
         "<Glue> at line 1: is neither a body nor a joint"},
        {"unknown shape", "<Composite numBodies=\"1\"><RigidBody numShapes=\"1\"><PlaneShape/></RigidBody></Composite>",
         "<PlaneShape> at line 1: is not a shape"},
        {"text for a number", "<Composite numBodies=\"one\"/>", "attribute 'numBodies' = 'one' is not an integer"},
        {"short vector",
         "<Composite numBodies=\"1\"><RigidBody numShapes=\"0\" pos=\"1 2\"/></Composite>",
         "attribute 'pos' = '1 2' lacks finite numbers"},
        {"not finite",
         "<Composite numBodies=\"1\"><RigidBody numShapes=\"1\"><SphereShape radius=\"inf\"/></RigidBody></Composite>",
         "<SphereShape> at line 1: attribute 'radius'"},
        {"unknown material",
         "<Composite numBodies=\"1\"><RigidBody numShapes=\"1\"><BoxShape mat=\"Cheese\"/></RigidBody></Composite>",
         "names the unknown material 'Cheese'"},
        {"flat box",
         "<Composite numBodies=\"1\"><RigidBody numShapes=\"1\"><BoxShape size=\"1 0 1\"/></RigidBody></Composite>",
         "has a size that is not positive"},
        {"huge capsule",
         "<Composite numBodies=\"1\"><RigidBody numShapes=\"1\"><CapsuleShape radius=\"8e32\"/></RigidBody></Composite>",
         "has a size larger than 1000000"},
        {"zero rotation",
         "<Composite numBodies=\"1\"><RigidBody numShapes=\"0\" rot=\"0 0 0 0\"/></Composite>", "has a zero rotation"},
        {"zero axis",
         "<Composite numBodies=\"1\" numJoints=\"1\">" + body + "<Hinge body1=\"a\" axis=\"0 0 0\"/></Composite>",
         "has a zero axis"},
        {"parallel axes",
         "<Composite numBodies=\"2\" numJoints=\"1\">" + body + body2 +
             "<UniversalJoint body1=\"a\" body2=\"b\" axis1=\"0 1 0\"/></Composite>",
         "has parallel axes"},
        {"hinge-2 on one body",
         "<Composite numBodies=\"1\" numJoints=\"1\">" + body + "<Hinge2 body1=\"a\"/></Composite>",
         "needs two bodies"},
        {"a body with itself",
         "<Composite numBodies=\"1\" numJoints=\"1\">" + body + "<BallAndSocket body1=\"a\" body2=\"a\"/></Composite>",
         "joins a body with itself"},
    };
    for (const Case& c : cases) {
        kString error;
        EXPECT_FALSE(Read(c.text, error).isvalid()) << c.what;
        // Each error must contain the case's phrase and must also name the file, here 'broken'.
        EXPECT_NE(-1, error.IndexOf(c.error, 0)) << c.what << ": " << error.Get();
        EXPECT_NE(-1, error.IndexOf("'broken'", 0)) << c.what << ": " << error.Get();
    }
    // A good text for comparison.
    kString error;
    // An XML declaration and a comment before the root are accepted, and a missing numJoints is
    // fine when there are no joints.
    EXPECT_TRUE(Read("<?xml version=\"1.0\"?><!-- cart --><Composite numBodies=\"1\">" + body + "</Composite>", error)
                    .isvalid())
        << error.Get();
}

TEST_F(CompositeDeathTest, LoadingABrokenFileStopsWithItsName)
{
    // Load stops the process instead of returning null. The message names the file for a missing
    // file, for text that does not parse (with its line), for a wrong root and for a wrong count.
    EXPECT_DEATH(Physics::XmlCompositeLoader().Load("missing"), "XmlCompositeLoader: error opening 'missing'");
    dir.Write("physics/cut.xml", "<Composite numBodies=\"1\"><RigidBody>");
    EXPECT_DEATH(Physics::XmlCompositeLoader().Load("cut"), "XmlCompositeLoader: error opening 'cut': line");
    dir.Write("physics/foo.xml", "<Foo/>");
    EXPECT_DEATH(Physics::XmlCompositeLoader().Load("foo"), "XmlCompositeLoader: not a Composite xml file 'foo'");
    kCompositeWriter w;
    w.Root({{"numBodies", "3"}});
    w.Body({});
    EXPECT_DEATH(Load(w, "short"), "'short': <Composite> at line 2: announces 3 bodies");
}

} // namespace
