/*
 * Tests joints as ODE sees them. Each test builds joints from the physics server, binds them to
 * box bodies, and attaches them by wrapping the bodies and joints in a composite entity; only then
 * are the ODE joints read back through ODE's own getters. The tests cover world-space anchors and
 * axes, per-axis parameters, default axes, the angular motor, collision between jointed bodies,
 * and the fatal errors for joints ODE cannot take.
 */
#include "physicsfixture.h"
#include "physics/amotor.h"
#include "physics/balljoint.h"
#include "physics/hinge2joint.h"
#include "physics/hingejoint.h"
#include "physics/odeutil.h"
#include "physics/sliderjoint.h"
#include "physics/universaljoint.h"
#include "common/ktestmath.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using JointTest = PhysicsFixture;
using JointDeathTest = PhysicsFixture;

const float HalfPi = 1.5707963f;

/// Distinct values for every parameter of one axis.
Physics::AxisParams Params(float base, bool stops)
{
    // Every field is derived from base, so a value that lands on the wrong parameter or axis shows
    // up: base 0.5 gives stops of ±0.5, velocity 1.5, fmax 2.5 and a bounce of 0.005.
    Physics::AxisParams p;
    p.loStopEnabled = stops;
    p.hiStopEnabled = stops;
    p.loStop = -base;
    p.hiStop = base;
    p.velocity = base + 1.0f;
    p.fmax = base + 2.0f;
    p.fudgeFactor = base * 0.1f;
    p.bounce = base * 0.01f;
    p.cfm = base * 0.001f;
    p.stopErp = base * 0.02f;
    p.stopCfm = base * 0.003f;
    return p;
}

TEST_F(JointTest, HingeFollowsTheCompositeTransform)
{
    Ptr<Physics::HingeJoint> hinge = physics->CreateHingeJoint();
    Ptr<Physics::RigidBody> lower = BoxBodyAt("lower", matrix44());
    Ptr<Physics::RigidBody> upper = BoxBodyAt("upper", At(0, 2, 0));
    hinge->SetBodies(lower, upper);
    // The anchor is given in the composite's frame, halfway between the two boxes.
    hinge->SetAnchor(vector3(0, 1, 0));
    matrix44 m;
    m.RotateY(HalfPi);
    m.Translate(vector3(5, 0, 0));
    // Turned a quarter turn about y and moved to x 5, the anchor (0, 1, 0) lands at (5, 1, 0); the
    // default y axis is unchanged by a turn about y.
    Ptr<Physics::Entity> e = EntityOf(CompositeOf({lower, upper}, {hinge}), m);

    dVector3 anchor;
    dVector3 axis;
    dJointGetHingeAnchor(hinge->GetJointId(), anchor);
    dJointGetHingeAxis(hinge->GetJointId(), axis);
    EXPECT_TRUE(Near(Physics::OdeToVector(anchor), vector3(5, 1, 0), 1e-5f));
    EXPECT_TRUE(Near(Physics::OdeToVector(axis), vector3(0, 1, 0), 1e-5f));

    // Placed anew, the composite carries the joint along.
    e->GetComposite()->SetTransform(At(0, 0, -3));
    dJointGetHingeAnchor(hinge->GetJointId(), anchor);
    // Only the new transform counts: the anchor goes to (0, 1, -3) with no trace of the earlier
    // turn.
    EXPECT_TRUE(Near(Physics::OdeToVector(anchor), vector3(0, 1, -3), 1e-5f));
}

TEST_F(JointTest, ParametersReachOdeAxisByAxis)
{
    // Matches ODE's per-kind parameter getters such as dJointGetHingeParam.
    typedef dReal (*Getter)(dJointID, int);
    struct Case
    {
        const char* what;
        std::function<Physics::Joint*(bool stops)> make;
        Getter get;
        int numAxes;
    };
    const Case cases[] = {
        {"hinge",
         [](bool stops) {
             Physics::HingeJoint* j = Physics::Server::Instance()->CreateHingeJoint();
             j->SetAxisParams(Params(0.5f, stops));
             return j;
         },
         dJointGetHingeParam, 1},
        {"slider",
         [](bool stops) {
             Physics::SliderJoint* j = Physics::Server::Instance()->CreateSliderJoint();
             j->SetAxisParams(Params(0.5f, stops));
             return j;
         },
         dJointGetSliderParam, 1},
        {"universal",
         [](bool stops) {
             Physics::UniversalJoint* j = Physics::Server::Instance()->CreateUniversalJoint();
             j->SetAxisParams(0, Params(0.5f, stops));
             Physics::AxisParams p = Params(0.75f, stops);
             // The second axis is set to x so that it differs from the first.
             p.axis.Set(1, 0, 0);
             j->SetAxisParams(1, p);
             return j;
         },
         dJointGetUniversalParam, 2},
        {"hinge-2",
         [](bool stops) {
             Physics::Hinge2Joint* j = Physics::Server::Instance()->CreateHinge2Joint();
             j->SetAxisParams(0, Params(0.5f, stops));
             Physics::AxisParams p = Params(0.75f, stops);
             p.axis.Set(1, 0, 0);
             j->SetAxisParams(1, p);
             j->SetSuspensionErp(0.4f);
             j->SetSuspensionCfm(0.05f);
             return j;
         },
         dJointGetHinge2Param, 2},
        {"angular motor",
         [](bool stops) {
             Physics::AMotor* j = Physics::Server::Instance()->CreateAMotor();
             // Two axes set by hand, each with its own angle, which is read back below.
             j->SetNumAxes(2);
             Physics::AxisParams p = Params(0.5f, stops);
             p.axis.Set(1, 0, 0);
             p.angle = 0.125f;
             j->SetAxisParams(0, p);
             p = Params(0.75f, stops);
             p.axis.Set(0, 0, 1);
             p.angle = 0.25f;
             j->SetAxisParams(1, p);
             return j;
         },
         dJointGetAMotorParam, 2},
    };
    for (const Case& c : cases) {
        // Each kind is built once with stops on and once with them off.
        for (const bool stops : {true, false}) {
            Ptr<Physics::RigidBody> a = BoxBodyAt("a", matrix44());
            Ptr<Physics::RigidBody> b = BoxBodyAt("b", At(0, 2, 0));
            // Parameters are set on the joint before it gets its bodies and before the composite
            // is attached, and must still arrive in ODE.
            Ptr<Physics::Joint> joint = c.make(stops);
            joint->SetBodies(a, b);
            Ptr<Physics::Entity> e = EntityOf(CompositeOf({a, b}, {joint}));
            const dJointID id = joint->GetJointId();
            for (int axis = 0; axis < c.numAxes; axis++) {
                // Expected values are built with stops on; when stops are off, only the stop
                // values differ, being ODE's infinities.
                const Physics::AxisParams p = Params(axis == 0 ? 0.5f : 0.75f, true);
                // ODE numbers the parameters of the second axis one dParamGroup past the first;
                // for example, dParamLoStop2 is dParamLoStop + dParamGroup.
                const int g = dParamGroup * axis;
                if (stops) {
                    EXPECT_NEAR(p.loStop, c.get(id, dParamLoStop + g), 1e-6) << c.what << axis;
                    EXPECT_NEAR(p.hiStop, c.get(id, dParamHiStop + g), 1e-6) << c.what << axis;
                } else {
                    // Stops that are off stay ODE's "none".
                    EXPECT_EQ(-dInfinity, c.get(id, dParamLoStop + g)) << c.what << axis;
                    EXPECT_EQ(dInfinity, c.get(id, dParamHiStop + g)) << c.what << axis;
                }
                EXPECT_NEAR(p.velocity, c.get(id, dParamVel + g), 1e-6) << c.what << axis;
                EXPECT_NEAR(p.fmax, c.get(id, dParamFMax + g), 1e-6) << c.what << axis;
                EXPECT_NEAR(p.fudgeFactor, c.get(id, dParamFudgeFactor + g), 1e-6) << c.what << axis;
                EXPECT_NEAR(p.bounce, c.get(id, dParamBounce + g), 1e-6) << c.what << axis;
                EXPECT_NEAR(p.cfm, c.get(id, dParamCFM + g), 1e-6) << c.what << axis;
                EXPECT_NEAR(p.stopErp, c.get(id, dParamStopERP + g), 1e-6) << c.what << axis;
                EXPECT_NEAR(p.stopCfm, c.get(id, dParamStopCFM + g), 1e-6) << c.what << axis;
            }
            if (joint->GetType() == Physics::Joint::Hinge2) {
                // A hinge-2 also passes its suspension ERP and CFM on to ODE.
                EXPECT_NEAR(0.4, dJointGetHinge2Param(id, dParamSuspensionERP), 1e-6);
                EXPECT_NEAR(0.05, dJointGetHinge2Param(id, dParamSuspensionCFM), 1e-6);
            }
            if (joint->GetType() == Physics::Joint::AngularMotor) {
                // Axes set by hand put the motor in ODE's user mode.
                EXPECT_EQ(dAMotorUser, dJointGetAMotorMode(id));
                EXPECT_NEAR(0.125, dJointGetAMotorAngle(id, 0), 1e-6);
                EXPECT_NEAR(0.25, dJointGetAMotorAngle(id, 1), 1e-6);
            }
            // Removed so that each run attaches only its own pair of bodies.
            PhysicsLevel()->RemoveEntity(e);
        }
    }
}

TEST_F(JointTest, FactoryJointsHaveTheirDefaultAxes)
{
    struct Case
    {
        Physics::Joint* joint;
        vector3 axis1;
        vector3 axis2;
    };
    const Case cases[] = {
        {physics->CreateHingeJoint(), vector3(0, 1, 0), vector3()},
        {physics->CreateSliderJoint(), vector3(1, 0, 0), vector3()},
        {physics->CreateUniversalJoint(), vector3(0, 0, 1), vector3(0, 1, 0)},
        {physics->CreateHinge2Joint(), vector3(0, 1, 0), vector3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        Ptr<Physics::Joint> joint = c.joint;
        Ptr<Physics::RigidBody> a = BoxBodyAt("a", matrix44());
        Ptr<Physics::RigidBody> b = BoxBodyAt("b", At(0, 2, 0));
        joint->SetBodies(a, b);
        Ptr<Physics::Entity> e = EntityOf(CompositeOf({a, b}, {joint}));
        dVector3 axis1;
        // Zeroed so that the one-axis kinds, which fill only axis1, compare against the zero
        // vector.
        dVector3 axis2 = {0, 0, 0, 0};
        const dJointID id = joint->GetJointId();
        switch (joint->GetType()) {
            case Physics::Joint::Hinge:
                dJointGetHingeAxis(id, axis1);
                break;
            case Physics::Joint::Slider:
                dJointGetSliderAxis(id, axis1);
                break;
            case Physics::Joint::Universal:
                dJointGetUniversalAxis1(id, axis1);
                dJointGetUniversalAxis2(id, axis2);
                break;
            // The only case left is the hinge-2.
            default:
                dJointGetHinge2Axis1(id, axis1);
                dJointGetHinge2Axis2(id, axis2);
                break;
        }
        // The failure output names the joint's class.
        EXPECT_TRUE(Near(Physics::OdeToVector(axis1), c.axis1, 1e-5f)) << joint->GetRtti()->GetName().Get();
        EXPECT_TRUE(Near(Physics::OdeToVector(axis2), c.axis2, 1e-5f)) << joint->GetRtti()->GetName().Get();
        PhysicsLevel()->RemoveEntity(e);
    }
}

TEST_F(JointTest, AngularMotorHoldsItsAxesAndLeavesTheOthersFree)
{
    Ptr<Physics::RigidBody> body = BoxBodyAt("body", matrix44());
    Ptr<Physics::AMotor> motor = physics->CreateAMotor();
    motor->SetBodies(body, 0);
    motor->SetNumAxes(2);
    Physics::AxisParams p;
    // A large fmax lets the motor stop the spin about its two axes within five steps.
    p.fmax = 100000.0f;
    p.axis.Set(1, 0, 0);
    motor->SetAxisParams(0, p);
    p.axis.Set(0, 0, 1);
    motor->SetAxisParams(1, p);
    Ptr<Physics::Entity> e = EntityOf(CompositeOf({body}, {motor}));
    // With damping off, the free spin of 3 about y keeps its size.
    body->SetAngularDamping(0.0f);
    dBodySetAngularVel(body->GetOdeBodyId(), 3.0, 3.0, 3.0);
    for (int i = 0; i < 5; i++) {
        StepOnce();
    }
    const vector3 w = Physics::OdeToVector(dBodyGetAngularVel(body->GetOdeBodyId()));
    EXPECT_NEAR(0.0f, w.x, 0.05f);
    EXPECT_NEAR(0.0f, w.z, 0.05f);
    EXPECT_NEAR(3.0f, w.y, 0.05f);
}

TEST_F(JointTest, AngularMotorAxesResetOnlyWhenTheirNumberChanges)
{
    Ptr<Physics::AMotor> motor = physics->CreateAMotor();
    // A new motor has no axes.
    EXPECT_EQ(0, motor->GetNumAxes());
    motor->SetNumAxes(2);
    Physics::AxisParams p;
    p.fmax = 7.0f;
    motor->SetAxisParams(1, p);
    // Setting the same count again keeps the axes' values.
    motor->SetNumAxes(2);
    EXPECT_EQ(7.0f, motor->GetAxisParams(1).fmax);
    // A new count resets every axis: the fmax of 7 is back to 0, and the fudge factor starts at 1.
    motor->SetNumAxes(3);
    EXPECT_EQ(0.0f, motor->GetAxisParams(1).fmax);
    EXPECT_EQ(1.0f, motor->GetAxisParams(2).fudgeFactor);
}

TEST_F(JointTest, JointedBodiesCollideOnlyWhenBothAllowIt)
{
    struct Case
    {
        bool collide1;
        bool collide2;
        bool touching;
    };
    // Only the case where both bodies allow it expects contacts.
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        Ptr<Physics::RigidBody> a = BoxBodyAt("a", matrix44());
        // The boxes sit 0.5 apart and are joined halfway; one step shows whether their shapes made
        // contact.
        Ptr<Physics::RigidBody> b = BoxBodyAt("b", At(0.5f, 0, 0));
        a->SetJointCollide(c.collide1);
        b->SetJointCollide(c.collide2);
        Ptr<Physics::BallJoint> ball = physics->CreateBallJoint();
        ball->SetBodies(a, b);
        ball->SetAnchor(vector3(0.25f, 0, 0));
        Ptr<Physics::Entity> e = EntityOf(CompositeOf({a, b}, {ball}));
        StepOnce();
        EXPECT_EQ(c.touching, a->GetShapeAt(0)->GetNumCollisions() > 0) << c.collide1 << c.collide2;
        PhysicsLevel()->RemoveEntity(e);
    }
}

TEST_F(JointDeathTest, WhatOdeCannotTakeIsFatalAndNamesTheJoint)
{
    Ptr<Physics::RigidBody> a = BoxBodyAt("a", matrix44());
    Ptr<Physics::RigidBody> b = BoxBodyAt("b", At(0, 2, 0));
    {
        Ptr<Physics::HingeJoint> hinge = physics->CreateHingeJoint();
        Physics::AxisParams p;
        // A zero axis; the message names the joint's class and its link name.
        p.axis.Set(0, 0, 0);
        hinge->SetAxisParams(p);
        hinge->SetBodies(a, b);
        hinge->SetLinkName("knee");
        Ptr<Physics::Composite> c = CompositeOf({a, b}, {hinge});
        // The death comes at attach, when the joint is handed to ODE.
        EXPECT_DEATH(EntityOf(c), "Physics::HingeJoint 'knee': an axis is zero");
    }
    {
        Ptr<Physics::BallJoint> ball = physics->CreateBallJoint();
        ball->SetBodies(a, a);
        Ptr<Physics::Composite> c = CompositeOf({a, b}, {ball});
        EXPECT_DEATH(EntityOf(c), "both ends are the same body");
    }
    {
        Ptr<Physics::Hinge2Joint> wheel = physics->CreateHinge2Joint();
        wheel->SetBodies(a, 0);
        Ptr<Physics::Composite> c = CompositeOf({a, b}, {wheel});
        EXPECT_DEATH(EntityOf(c), "needs two bodies");
    }
    {
        Ptr<Physics::UniversalJoint> universal = physics->CreateUniversalJoint();
        Physics::AxisParams p;
        // (0, 2, 0) is not unit length, but it is parallel to the default second axis (0, 1, 0).
        p.axis.Set(0, 2, 0);
        universal->SetAxisParams(0, p);
        universal->SetBodies(a, b);
        Ptr<Physics::Composite> c = CompositeOf({a, b}, {universal});
        EXPECT_DEATH(EntityOf(c), "parallel");
    }
    Ptr<Physics::AMotor> motor = physics->CreateAMotor();
    // An angular motor takes at most three axes.
    EXPECT_DEATH(motor->SetNumAxes(4), "num <= 3");
    Ptr<Physics::HingeJoint> detached = physics->CreateHingeJoint();
    // Detaching a joint that was never attached is fatal.
    EXPECT_DEATH(detached->Detach(), "IsAttached");
}

} // namespace
