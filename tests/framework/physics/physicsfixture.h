#ifndef TOLL_TEST_PHYSICS_PHYSICSFIXTURE_H
#define TOLL_TEST_PHYSICS_PHYSICSFIXTURE_H
//------------------------------------------------------------------------------
/**
    The physics tests' world: a kernel whose "data:" is a temporary folder
    with a generated material table, an open message server with a port
    that captures every broadcast, an open game server with a level (for
    the game time and the entity index) and an open physics server.
    Composite files go to "physics:", the folder "physics" in the temporary
    folder.

    BodyEntity is a physics entity that owns rigid bodies built in code and
    runs them through the level's hooks, so bodies can be stepped without
    composites. The materials:

        Metal 2, Wood 0.7, Character 1, Soil 1.6, Ice 1, Rubber 0.5
        Metal/Soil: friction 1, sound "thud";  Metal/Metal: friction 0.5,
        sound "clang";  Ice/Soil: friction 0;  Rubber/Soil: friction 0.5,
        bounce 1;  every other pair: friction 0, bounce 0, no sound.
*/
#include "physics/boxshape.h"
#include "physics/composite.h"
#include "physics/entity.h"
#include "physics/level.h"
#include "physics/materialtable.h"
#include "physics/rigidbody.h"
#include "physics/server.h"
#include "physics/sphereshape.h"
#include "foundation/ptr.h"
#include "game/server.h"
#include "kernel/kfileserver2.h"
#include "message/msgfactory.h"
#include "message/port.h"
#include "message/server.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kmaterialtablewriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

/// A physics entity holding bodies built in code.
class BodyEntity : public Physics::Entity
{
public:
    /// A body of one shape, placed at the transform when activated.
    Physics::RigidBody* AddBody(Physics::Shape* shape, const matrix44& transform)
    {
        Ptr<Physics::RigidBody> body = Physics::Server::Instance()->CreateRigidBody();
        body->BeginShapes(1);
        body->AddShape(shape);
        body->EndShapes();
        body->SetTransform(transform);
        body->SetEntity(this);
        this->bodies.push_back(body);
        return body;
    }
    Physics::RigidBody* GetBody(int i = 0) const { return this->bodies[size_t(i)].get(); }

    void OnActivate() override
    {
        Physics::Entity::OnActivate();
        Physics::Server* server = Physics::Server::Instance();
        for (const Ptr<Physics::RigidBody>& b : this->bodies) {
            b->Attach(server->GetOdeWorldId(), server->GetOdeDynamicSpaceId(), b->GetTransform());
        }
    }
    void OnDeactivate() override
    {
        for (const Ptr<Physics::RigidBody>& b : this->bodies) {
            b->Detach();
        }
        Physics::Entity::OnDeactivate();
    }
    void OnFrameBefore() override
    {
        Physics::Entity::OnFrameBefore();
        this->Record("FrameBefore");
        for (const Ptr<Physics::RigidBody>& b : this->bodies) {
            b->OnFrameBefore();
        }
    }
    void OnStepBefore() override
    {
        this->Record("StepBefore");
        for (const Ptr<Physics::RigidBody>& b : this->bodies) {
            b->OnStepBefore();
        }
    }
    void OnStepAfter() override
    {
        this->Record("StepAfter");
        for (const Ptr<Physics::RigidBody>& b : this->bodies) {
            b->OnStepAfter();
        }
    }
    void OnFrameAfter() override { this->Record("FrameAfter"); }
    bool OnCollide(Physics::Shape* shape) override
    {
        this->collideCalls++;
        Physics::Entity::OnCollide(shape);
        return this->allowContacts;
    }
    void RenderDebug() override
    {
        for (const Ptr<Physics::RigidBody>& b : this->bodies) {
            b->RenderDebug();
        }
    }

    /// The hooks run, in order.
    std::vector<std::string> hooks;
    bool recordHooks = false;
    bool allowContacts = true;
    int collideCalls = 0;

private:
    void Record(const char* hook)
    {
        if (this->recordHooks) {
            this->hooks.push_back(hook);
        }
    }

    std::vector<Ptr<Physics::RigidBody>> bodies;
};

class PhysicsFixture : public ::testing::Test
{
protected:
    PhysicsFixture()
    {
        this->kernel.log.Mute();
        kFileServer2::Instance()->SetAssign("data", this->dir.Path().c_str());
        kMaterialTableWriter materials;
        materials.Material("Metal", 2.0f).Material("Wood", 0.7f).Material("Character", 1.0f);
        materials.Material("Soil", 1.6f).Material("Ice", 1.0f).Material("Rubber", 0.5f);
        materials.Pair("Metal", "Soil", 1.0f, 0.0f, "thud").Pair("Metal", "Metal", 0.5f, 0.0f, "clang");
        materials.Pair("Ice", "Soil", 0.0f, 0.0f).Pair("Rubber", "Soil", 0.5f, 1.0f);
        this->dir.MakeDir("tables");
        EXPECT_TRUE(materials.Save(this->dir / "tables/materials.xml"));
        this->dir.MakeDir("physics");
        kFileServer2::Instance()->SetAssign("physics", (this->dir / "physics").c_str());

        this->msgServer.Create();
        this->msgServer->Open(kNew(Message::MsgFactory));
        this->port.Create();
        this->msgServer->RegisterPort(this->port);
        this->gameServer.Create();
        this->gameServer->Open();
        this->gameServer->SetCurrentLevel(this->gameServer->CreateLevel());
        this->physics.Create();
        this->physics->Open();
    }
    ~PhysicsFixture() override
    {
        this->physics->Close();
        this->physics = 0;
        this->gameServer->Close();
        this->gameServer = 0;
        this->port->DiscardMsgs();
        this->msgServer->UnregisterPort(this->port);
        this->port = 0;
        this->msgServer->Close();
        this->msgServer = 0;
    }

    Physics::Level* PhysicsLevel() const { return this->physics->GetLevel(); }

    static int Mat(const char* name)
    {
        const int m = Physics::MaterialTable::StringToMaterial(name);
        EXPECT_NE(-1, m) << name;
        return m;
    }
    static matrix44 At(float x, float y, float z)
    {
        matrix44 m;
        m.Translate(vector3(x, y, z));
        return m;
    }
    /// A static box of the material attached to the level.
    Physics::BoxShape* StaticBox(const matrix44& m, const char* material, const vector3& size)
    {
        Physics::BoxShape* box = this->physics->CreateBoxShape(m, Mat(material), size);
        PhysicsLevel()->AttachShape(box);
        return box;
    }
    /// The floor: a 20 x 1 x 20 box of Soil whose top is at y = 0.
    Physics::BoxShape* Floor() { return StaticBox(At(0, -0.5f, 0), "Soil", vector3(20, 1, 20)); }
    /// A new entity with one box body, attached to the level.
    Ptr<BodyEntity> BoxBody(const matrix44& m, const char* material, const vector3& size = vector3(1, 1, 1))
    {
        Ptr<BodyEntity> e = kNew(BodyEntity);
        e->AddBody(this->physics->CreateBoxShape(matrix44(), Mat(material), size), m);
        PhysicsLevel()->AttachEntity(e);
        return e;
    }
    /// A detached body of one box of the material at an initial pose.
    Ptr<Physics::RigidBody> BoxBodyAt(const char* name, const matrix44& initial, const char* material = "Metal",
                                      const vector3& size = vector3(1, 1, 1))
    {
        Ptr<Physics::RigidBody> body = this->physics->CreateRigidBody();
        body->SetName(name);
        body->BeginShapes(1);
        body->AddShape(this->physics->CreateBoxShape(matrix44(), Mat(material), size));
        body->EndShapes();
        body->SetInitialTransform(initial);
        return body;
    }
    /// A physics entity of the composite at the transform, attached to the
    /// level, awake.
    Ptr<Physics::Entity> EntityOf(Physics::Composite* composite, const matrix44& transform = matrix44())
    {
        Ptr<Physics::Entity> e = kNew(Physics::Entity);
        e->SetTransform(transform);
        e->SetComposite(composite);
        PhysicsLevel()->AttachEntity(e);
        e->SetEnabled(true);
        return e;
    }
    /// A detached composite of the bodies and joints.
    static Ptr<Physics::Composite> CompositeOf(const std::vector<Physics::RigidBody*>& bodies,
                                               const std::vector<Physics::Joint*>& joints)
    {
        Ptr<Physics::Composite> c = Physics::Server::Instance()->CreateComposite();
        c->BeginBodies(int(bodies.size()));
        for (Physics::RigidBody* b : bodies) {
            c->AddBody(b);
        }
        c->EndBodies();
        c->BeginJoints(int(joints.size()));
        for (Physics::Joint* j : joints) {
            c->AddJoint(j);
        }
        c->EndJoints();
        return c;
    }
    /// Physics and game time to t, then one trigger.
    void Frame(double t)
    {
        this->gameServer->SetTime(t);
        this->physics->SetTime(t);
        this->physics->Trigger();
    }
    /// Moves the times to t without a step: t must lie more than 0.5 s away
    /// from the simulated time.
    void JumpTo(double t)
    {
        Frame(t);
        EXPECT_EQ(t, PhysicsLevel()->GetSimTime());
    }
    /// One frame that runs exactly one step.
    void StepOnce() { Frame(PhysicsLevel()->GetSimTime() + 0.005); }
    /// Frames of 1/60 s from the current time for the given seconds.
    void Run(double seconds)
    {
        const double start = this->physics->GetTime();
        for (double t = start + 1.0 / 60.0; t <= start + seconds + 1e-9; t += 1.0 / 60.0) {
            Frame(t);
        }
    }
    /// Takes every captured message off the port, calling f for each.
    int TakeMessages(const std::function<void(Message::Msg*)>& f = nullptr)
    {
        const int n = this->port->GetNumMsgs();
        for (int i = 0; i < n; i++) {
            if (f) {
                f(this->port->GetMsgAt(0));
            }
            this->port->PopMsg();
        }
        return n;
    }

    kTestKernel kernel;
    kTestTempDir dir;
    Ptr<Message::Server> msgServer;
    Ptr<Message::Port> port;
    Ptr<Game::Server> gameServer;
    Ptr<Physics::Server> physics;
};

#endif
