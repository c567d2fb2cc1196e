#include "graphicsfixture.h"
#include "graphics/animeventhandler.h"
#include "graphics/charentity.h"
#include "game/server.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/port.h"
#include "message/server.h"
#include "character/kcharacter2.h"
#include "variable/kvariableserver.h"

#include <string>
#include <vector>

namespace
{

using Graphics::CharEntity;

const bbox3 WorldBox(vector3(0.0f, 0.0f, 0.0f), vector3(100.0f, 50.0f, 100.0f));

/// Counts the game server's sound hook.
class HookGameServer : public Game::Server
{
public:
    void PlaySound(const char* name) override
    {
        this->sounds.push_back(name);
    }
    std::vector<std::string> sounds;
};

/// A started graphics server with a small level, the character
/// "chars/walker", and the message and game servers the events go to; a
/// port collects every broadcast.
class CharEntityTest : public GraphicsFixture
{
protected:
    CharEntityTest()
    {
        this->WriteCharacter("chars", "walker");
        bbox3 unit(vector3(0.0f, 0.0f, 0.0f), vector3(1.0f, 1.0f, 1.0f));
        this->WriteModel("props", "crate", vector3(0.0f, 0.0f, 0.0f), unit, unit);
        this->messages.Create();
        this->messages->Open(kNew(Message::MsgFactory));
        this->port.Create();
        this->messages->RegisterPort(this->port);
        this->game = Ptr<HookGameServer>(kNew(HookGameServer));
        EXPECT_TRUE(this->server->Startup());
        this->server->SetLevel(this->MakeLevel(4, WorldBox));
    }
    ~CharEntityTest() override
    {
        this->server->Shutdown();
        this->game = 0;
        this->port->DiscardMsgs();
        this->messages->UnregisterPort(this->port);
        this->messages->Close();
        this->messages = 0;
    }
    Ptr<CharEntity> Walker(const matrix44& m = matrix44())
    {
        Ptr<CharEntity> e(kNew(CharEntity));
        e->SetResourceName("chars/walker");
        e->SetTransform(m);
        this->server->GetLevel()->AttachEntity(e);
        return e;
    }
    int Var(CharEntity* e, const char* name)
    {
        kVariableServer* vars = kVariableServer::Instance();
        return e->GetRenderContext().GetVariable(vars->GetVariableHandleByName(name))->GetInt();
    }
    float FloatVar(CharEntity* e, const char* name)
    {
        kVariableServer* vars = kVariableServer::Instance();
        return e->GetRenderContext().GetVariable(vars->GetVariableHandleByName(name))->GetFloat();
    }
    /// The entity at time t, rendered as the camera renders it.
    void RenderAt(CharEntity* e, double t)
    {
        e->SetTime(t);
        e->OnRenderBefore();
        e->UpdateRenderContextVariables();
    }

    Ptr<Message::Server> messages;
    Ptr<Message::Port> port;
    Ptr<HookGameServer> game;
};

TEST_F(CharEntityTest, ActivationBindsTheCharacterAndItsHandlerUntilDeactivation)
{
    Ptr<CharEntity> e = this->Walker();
    kCharacter2* chr = e->GetCharacter();
    ASSERT_TRUE(chr);
    ASSERT_TRUE(e->GetAnimEventHandler());
    EXPECT_EQ(e->GetAnimEventHandler(), chr->GetAnimEventHandler());
    EXPECT_EQ(e.get(), e->GetAnimEventHandler()->GetCharEntity());
    // Held by the entity (the creator's reference) and by the character.
    EXPECT_EQ(1, e->GetAnimEventHandler()->GetRefCount());
    EXPECT_EQ(4, e->GetNumAnimations());
    EXPECT_EQ(1, e->GetJointIndexByName("head"));
    EXPECT_EQ(-1, e->GetJointIndexByName("tail"));
    EXPECT_EQ(0, e->GetBaseAnimationIndex());
    EXPECT_FALSE(e->IsOverlayAnimationActive());

    // Two characters of one model get characters of their own.
    Ptr<CharEntity> other = this->Walker(At(5, 0, 5));
    EXPECT_NE(chr, other->GetCharacter());

    chr->AddRef();
    this->server->GetLevel()->RemoveEntity(e);
    EXPECT_FALSE(e->GetCharacter());
    EXPECT_FALSE(e->GetAnimEventHandler());
    EXPECT_FALSE(chr->GetAnimEventHandler());
    chr->Release();
    this->server->GetLevel()->RemoveEntity(other);
}

TEST_F(CharEntityTest, ResourceWithoutACharacterIsFatalNamingIt)
{
    Ptr<CharEntity> e(kNew(CharEntity));
    e->SetResourceName("props/crate");
    EXPECT_DEATH(this->server->GetLevel()->AttachEntity(e), "'props/crate' has no character");
}

TEST_F(CharEntityTest, DurationsAreStateLengthLessFadeInOverTheTimeFactor)
{
    const struct
    {
        const char* state;
        float timeFactor;
        double duration;
    } cases[] = {
        { "idle", 1.0f, 2.0 },   { "wave", 1.0f, 0.75 },  { "wave", 2.0f, 0.375 },
        { "flinch", 1.0f, 0.0 }, { "flinch", 2.0f, 0.0 }, { "stomp", 0.5f, 2.0 },
    };
    for (const auto& c : cases) {
        Ptr<CharEntity> e = this->Walker();
        e->SetTimeFactor(c.timeFactor);
        e->SetTime(10.0);
        e->SetOverlayAnimation(c.state);
        EXPECT_DOUBLE_EQ(c.duration, e->GetOverlayAnimationDuration()) << c.state << " x" << c.timeFactor;
        const int index = e->GetOverlayAnimationIndex();
        e->SetBaseAnimationIndex(index, true);
        EXPECT_DOUBLE_EQ(c.duration, e->GetBaseAnimationDuration()) << c.state << " x" << c.timeFactor;
        this->server->GetLevel()->RemoveEntity(e);
    }
}

TEST_F(CharEntityTest, BaseAnimationStartsOnceAtItsStartOrOutOfStep)
{
    Ptr<CharEntity> e = this->Walker();
    e->SetTime(3.0);
    e->SetBaseAnimation("wave", false);
    EXPECT_EQ(1, e->GetBaseAnimationIndex());
    const double offset = e->GetBaseAnimationTimeOffset();
    EXPECT_GE(offset, 0.0);
    EXPECT_LE(offset, e->GetBaseAnimationDuration());

    // The animation already playing and unknown names change nothing.
    e->SetTime(4.0);
    e->SetBaseAnimation("wave", true);
    EXPECT_EQ(offset, e->GetBaseAnimationTimeOffset());
    e->SetBaseAnimation("moonwalk", true);
    EXPECT_EQ(1, e->GetBaseAnimationIndex());

    e->SetBaseAnimation("idle", true);
    EXPECT_EQ(0.0, e->GetBaseAnimationTimeOffset());
    this->RenderAt(e, 4.5);
    EXPECT_EQ(0, this->Var(e, "chnCharState"));
    EXPECT_EQ(0, this->Var(e, "chnRestartAnim"));

    // Random offsets come from the engine's generator, which a seed repeats.
    e->SetBaseAnimation("wave", false);
    kSeedRand(7);
    e->SetBaseAnimationIndex(1, false);
    const double first = e->GetBaseAnimationTimeOffset();
    kSeedRand(7);
    e->SetBaseAnimationIndex(1, false);
    EXPECT_EQ(first, e->GetBaseAnimationTimeOffset());
    this->RenderAt(e, 5.0);
    EXPECT_FLOAT_EQ(float(first), this->FloatVar(e, "timeOffset"));
    this->server->GetLevel()->RemoveEntity(e);
}

TEST_F(CharEntityTest, OverlayPlaysOverTheBaseUntilItsTimeIsUp)
{
    Ptr<CharEntity> e = this->Walker();
    e->SetTimeFactor(2.0f);
    e->SetTime(1.0);
    e->SetBaseAnimation("idle", true);
    e->SetOverlayAnimation("wave");
    ASSERT_TRUE(e->IsOverlayAnimationActive());
    EXPECT_EQ("wave", std::string(e->GetOverlayAnimationName().Get()));
    // Started at entity time 1, it lasts (1 - 0.25) / 2 = 0.375 s of entity
    // time, half of what it lasts at factor 1.
    this->RenderAt(e, 1.1);
    EXPECT_EQ(1, this->Var(e, "chnCharState"));
    EXPECT_EQ(1, this->Var(e, "chnRestartAnim")) << "the first frame restarts the state";
    EXPECT_EQ(0.0f, this->FloatVar(e, "timeOffset"));
    this->RenderAt(e, 1.37);
    EXPECT_EQ(1, this->Var(e, "chnCharState"));
    EXPECT_EQ(0, this->Var(e, "chnRestartAnim"));
    this->RenderAt(e, 1.375);
    EXPECT_FALSE(e->IsOverlayAnimationActive());
    EXPECT_TRUE(e->GetOverlayAnimationName().IsEmpty());
    EXPECT_EQ(0, this->Var(e, "chnCharState"));

    // An overlay whose fade-in fills it ends at the next rendered frame.
    e->SetOverlayAnimation("flinch");
    ASSERT_TRUE(e->IsOverlayAnimationActive());
    this->RenderAt(e, 1.375);
    EXPECT_FALSE(e->IsOverlayAnimationActive());

    // Unknown names play nothing; stopping clears the overlay at once.
    e->SetOverlayAnimation("moonwalk");
    EXPECT_FALSE(e->IsOverlayAnimationActive());
    e->SetOverlayAnimation("stomp");
    e->StopOverlayAnimation();
    this->RenderAt(e, 1.4);
    EXPECT_EQ(0, this->Var(e, "chnCharState"));
    EXPECT_EQ(0, this->Var(e, "chnRestartAnim"));
    this->server->GetLevel()->RemoveEntity(e);
}

TEST_F(CharEntityTest, EventsAtOneTimeSendOneSoundAndOneEffectAtTheCharacter)
{
    matrix44 place;
    place.RotateY(K_PI / 2.0f);
    place.Translate(vector3(10.0f, 0.0f, 5.0f));
    Ptr<CharEntity> e = this->Walker(place);
    e->SetTime(1.0);
    e->SetBaseAnimation("stomp", true);
    this->RenderAt(e, 1.0);
    // The skin animator switches the state when it evaluates the character.
    kCharacter2* chr = e->GetCharacter();
    chr->SetActiveState(3, 1.0f, 0.0f);
    // Evaluation weighs the clips, which decides the events that fire.
    e->EvaluateCharacter();
    EXPECT_TRUE(e->HasActiveAnimation());
    this->port->DiscardMsgs();

    // Both tracks fire at 0.5 s into the state.
    e->SetTime(1.6);
    chr->EmitAnimEvents(1.4f, 1.6f);
    ASSERT_EQ(2, this->port->GetNumMsgs());
    Message::Msg* sound = this->port->GetMsgAt(0);
    Message::Msg* effect = this->port->GetMsgAt(1);
    ASSERT_EQ(Message::PlaySound, sound->GetId());
    ASSERT_EQ(Message::PlayVisualEffect, effect->GetId());
    EXPECT_STREQ("step", sound->GetString(0));
    EXPECT_STREQ("step", effect->GetString(0));

    // (1, 2, 3) turned half round y is (-1, 2, -3); the quarter turn of the
    // entity makes it (-3, 2, 1), then (7, 2, 6) at the entity's place.
    matrix44 expected;
    expected.Translate(vector3(1.0f, 2.0f, 3.0f));
    expected.RotateY(K_PI);
    expected *= place;
    const vector3 at = expected.GetTranslation();
    EXPECT_NEAR(7.0f, at.x, 1e-4f);
    EXPECT_NEAR(2.0f, at.y, 1e-4f);
    EXPECT_NEAR(6.0f, at.z, 1e-4f);
    const float want[] = { at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, 1.0f };
    for (int i = 0; i < 7; i++) {
        EXPECT_NEAR(want[i], sound->GetFloat(i + 1), 1e-4f) << "argument " << i + 1;
    }
    EXPECT_EQ(0, sound->GetInt(8));
    const matrix44 m = effect->GetMatrix(1);
    EXPECT_TRUE(m.GetTranslation().IsEqual(at, 1e-4f));
    // The effect matrix keeps the event's orientation too.
    EXPECT_TRUE(vector3(m.m[2][0], m.m[2][1], m.m[2][2]).IsEqual(
        vector3(expected.m[2][0], expected.m[2][1], expected.m[2][2]), 1e-4f));

    // Each event asks the game server's hook twice, sound and effect.
    EXPECT_EQ((std::vector<std::string>{ "step", "step", "dust", "dust" }), this->game->sounds);

    // A later entity time sends again; the same time does not.
    this->port->DiscardMsgs();
    chr->EmitAnimEvents(1.4f, 1.6f);
    EXPECT_EQ(0, this->port->GetNumMsgs());
    e->SetTime(3.6);
    chr->EmitAnimEvents(3.4f, 3.6f);
    EXPECT_EQ(2, this->port->GetNumMsgs());
    this->server->GetLevel()->RemoveEntity(e);
}

} // namespace
