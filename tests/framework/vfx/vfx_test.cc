/*
 * Tests the visual effects server and its effect bank. It covers loading the bank from a
 * spreadsheet and playing effects by call or by PlayVisualEffect message. It also checks timing
 * effects out, fading shakes, and flushing or closing. A recording graphics factory writes each
 * attach, update and remove into graphicsCalls with the transform's x translation, so tests
 * compare call sequences. Frame sets the time and runs BeginScene then EndScene, and the death
 * tests check the fatal messages for broken tables and misuse.
 */
#include "foundation/ptr.h"
#include "common/ktestobjects.h"
#include "kernel/kfileserver2.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/server.h"
#include "vfx/server.h"
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kspreadsheetwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

/// What the effects asked of the graphics side, one line per call.
std::vector<std::string> graphicsCalls;

/// Notes every call; "x" is the transform's x translation.
class RecordingGraphics : public VFX::EffectGraphics
{
public:
    void Attach(const kString& resourceName, const matrix44& transform) override
    {
        Note("attach " + std::string(resourceName.Get()), transform.m[3][0]);
    }
    void Update(double animTime, const matrix44& transform) override
    {
        char t[32];
        snprintf(t, sizeof(t), "update %.2f", animTime);
        Note(t, transform.m[3][0]);
    }
    void Remove() override { graphicsCalls.push_back("remove"); }

    static VFX::EffectGraphics* New() { return kNew(RecordingGraphics); }

private:
    static void Note(const std::string& what, float x)
    {
        char pos[32];
        // %g prints 2.0 as "2", so lines read "attach effects/explosion x=2".
        snprintf(pos, sizeof(pos), " x=%g", double(x));
        graphicsCalls.push_back(what + pos);
    }
};

using Calls = std::vector<std::string>;

// Translation along x only, which the recorder reads back from m[3][0].
matrix44 At(float x)
{
    matrix44 m;
    m.Translate(vector3(x, 0.0f, 0.0f));
    return m;
}

/// A kernel, an open message server, an open effects server and the
/// recording graphics; Bank writes "effects.xml" and opens it.
class VfxTest : public ::testing::Test
{
protected:
    VfxTest()
    {
        this->kernel.log.Mute();
        graphicsCalls.clear();
        // Installed before the server is created and cleared in the destructor, so effects in each
        // test use the recorder.
        VFX::EffectGraphics::SetFactory(RecordingGraphics::New);
        this->msgServer.Create();
        this->msgServer->Open(kNew(Message::MsgFactory));
        this->server.Create();
        this->server->Open();
    }
    ~VfxTest() override
    {
        // The effects server goes before the message server closes.
        this->server = 0;
        this->msgServer->Close();
        this->msgServer = 0;
        VFX::EffectGraphics::SetFactory(nullptr);
    }

    /// The rows below the title row "Name", "File", "Timeout".
    std::string Table(const std::vector<std::vector<std::string>>& rows)
    {
        kSpreadsheetWriter w;
        // Title row first; each following row is name, file and timeout as text.
        w.Sheet("Effects").Row({"Name", "File", "Timeout"});
        for (const auto& r : rows) {
            w.Row(r);
        }
        const std::string path = this->dir / "effects.xml";
        // EXPECT rather than ASSERT because this returns a value; the path is returned even if
        // saving failed.
        EXPECT_TRUE(w.Save(path));
        return path;
    }
    void UseBank(const std::vector<std::vector<std::string>>& rows)
    {
        Ptr<VFX::Bank> bank = kNew(VFX::Bank);
        bank->SetFilename(this->Table(rows).c_str());
        ASSERT_TRUE(bank->Open());
        // The bank is closed before it is handed over, yet still holds its effects, as the first
        // test's count of 2 shows.
        bank->Close();
        this->server->SetEffectBank(bank);
    }
    /// One frame: messages and shakes, rendering, effects.
    void Frame(double time)
    {
        this->server->SetTime(time);
        this->server->BeginScene();
        // Effects update and time out during this pair of calls, as the timeout test's graphics
        // calls show.
        this->server->EndScene();
    }
    void BroadcastEffect(const char* name, const matrix44& m)
    {
        Ptr<Message::Msg> msg = this->msgServer->GetMsgFactory()->Create(Message::PlayVisualEffect);
        // Argument 0 is the effect name, argument 1 its transform.
        msg->SetString(0, name);
        msg->SetMatrix(1, m);
        this->msgServer->Broadcast(msg);
    }

    kTestKernel kernel;
    kTestTempDir dir;
    Ptr<Message::Server> msgServer;
    Ptr<VFX::Server> server;
};

TEST_F(VfxTest, BankHandsOutInactiveCopiesOfItsTemplates)
{
    this->UseBank({{"Explosion", "effects/explosion", "0.5"}, {"Smoke", "effects/smoke", "2"}});
    VFX::Bank* bank = this->server->GetEffectBank();
    ASSERT_EQ(2, bank->GetNumEffects());
    // Lookup is case-sensitive, because "explosion" is not found while "Explosion" is loaded; an
    // unknown name gives null from CreateEffect too.
    EXPECT_EQ(nullptr, bank->FindEffect("explosion"));
    EXPECT_EQ(nullptr, bank->CreateEffect("Fire", At(1.0f)));

    Ptr<VFX::Effect> effect = bank->CreateEffect("Smoke", At(3.0f));
    ASSERT_TRUE(effect.isvalid());
    // A separate copy, not the template itself.
    EXPECT_NE(bank->FindEffect("Smoke"), effect.get());
    EXPECT_FALSE(effect->IsActive());
    EXPECT_STREQ("Smoke", effect->GetName().Get());
    EXPECT_STREQ("effects/smoke", effect->GetResourceName().Get());
    EXPECT_DOUBLE_EQ(2.0, effect->GetDuration());
    EXPECT_FLOAT_EQ(3.0f, effect->GetTransform().m[3][0]);
    // The template keeps its own transform.
    EXPECT_FLOAT_EQ(0.0f, bank->FindEffect("Smoke")->GetTransform().m[3][0]);
    // Creating an effect from the bank makes no graphics calls; only playing it attaches.
    EXPECT_TRUE(graphicsCalls.empty());
}

TEST_F(VfxTest, EffectRunsUntilTheFirstFrameAfterItsTimeout)
{
    this->UseBank({{"Explosion", "effects/explosion", "0.5"}});
    this->server->SetTime(10.0);
    this->server->PlayVisualEffect("Explosion", At(2.0f));
    EXPECT_TRUE(this->kernel.log.Contains("Activating effect 'Explosion'\n"));
    ASSERT_EQ(1, this->server->GetNumEffects());
    EXPECT_TRUE(this->server->GetEffectAt(0)->IsActive());
    struct Step
    {
        double time;
        int running;
    };
    // Timeout 0.5 from start 10.0: at 10.5 the elapsed time equals the timeout and the effect
    // still runs. At 10.51 it gets a last update at 0.51 and is removed in the same frame.
    const Step steps[] = {{10.2, 1}, {10.5, 1}, {10.51, 0}, {11.0, 0}};
    for (const Step& s : steps) {
        this->Frame(s.time);
        EXPECT_EQ(s.running, this->server->GetNumEffects()) << "at " << s.time;
        // The watched counter follows the effect count frame by frame.
        EXPECT_EQ(s.running, kTestWatched("vfxNumEffects")) << "at " << s.time;
    }
    // Update times are elapsed since start, for example 10.2 - 10.0 = 0.20.
    EXPECT_EQ((Calls{"attach effects/explosion x=2", "update 0.20 x=2", "update 0.50 x=2", "update 0.51 x=2",
                     "remove"}),
              graphicsCalls);
}

TEST_F(VfxTest, EffectMessagesPlayAndEveryMessageIsDrained)
{
    this->UseBank({{"Spark", "effects/spark", "0.1"}});
    // More messages than one pool holds: only draining lets later frames
    // have messages at all.
    for (int frame = 0; frame < 3; frame++) {
        this->BroadcastEffect("Spark", At(float(frame)));
        // An unknown name in a message plays nothing.
        this->BroadcastEffect("NoSuchEffect", At(9.0f));
        for (int i = 0; i < 128; i++) {
            Ptr<Message::Msg> msg = this->msgServer->GetMsgFactory()->Create(Message::MoveForward);
            msg->SetFloat(0, 1.0f);
            this->msgServer->Broadcast(msg);
        }
        this->Frame(double(frame));
    }
    // In frame 1 the new spark is attached before the old one updates. The old one, at elapsed
    // 1.00, exceeds its 0.1 timeout and is removed, and the new one updates at 0.00; frame 2
    // repeats this.
    EXPECT_EQ((Calls{"attach effects/spark x=0", "update 0.00 x=0", "attach effects/spark x=1", "update 1.00 x=0",
                     "remove", "update 0.00 x=1", "attach effects/spark x=2", "update 1.00 x=1", "remove",
                     "update 0.00 x=2"}),
              graphicsCalls);
}

TEST_F(VfxTest, ShakesFadeOverTheirDuration)
{
    struct Step
    {
        double time;
        float intensity;
        bool playing;
        int shakes;
    };
    // Intensity falls linearly from 0.0006 at time 0 to 0 at the 1.0 duration, so 0.0003 at 0.5.
    // At 1.01 the shake stops playing, and EndScene removes it.
    const Step steps[] = {
        {0.0, 0.0006f, true, 1}, {0.5, 0.0003f, true, 1}, {1.0, 0.0f, true, 1}, {1.01, 0.0f, false, 0},
    };
    this->server->SetTime(0.0);
    // Arguments are position, range, duration and intensity, as the getters and steps confirm.
    this->server->AddShakeEffect(vector3(1.0f, 2.0f, 3.0f), 5.0f, 1.0f, 0.0006f);
    Ptr<VFX::ShakeEffect> shake = this->server->GetShakeEffectAt(0);
    EXPECT_FLOAT_EQ(5.0f, shake->GetRange());
    EXPECT_EQ(vector3(1.0f, 2.0f, 3.0f), shake->GetPosition());
    // Released so only the server holds the shake while frames run.
    shake = 0;
    for (const Step& s : steps) {
        this->server->SetTime(s.time);
        this->server->BeginScene();
        ASSERT_EQ(1, this->server->GetNumShakeEffects());
        // A raw pointer, so the loop adds no reference.
        VFX::ShakeEffect* sh = this->server->GetShakeEffectAt(0);
        EXPECT_NEAR(s.intensity, sh->GetCurrentIntensity(), 1e-9) << "at " << s.time;
        EXPECT_EQ(s.playing, sh->IsPlaying()) << "at " << s.time;
        this->server->EndScene();
        EXPECT_EQ(s.shakes, this->server->GetNumShakeEffects()) << "at " << s.time;
        EXPECT_EQ(s.shakes, kTestWatched("vfxNumShakeEffects")) << "at " << s.time;
    }

    // A shake without duration still lasts a moment.
    this->server->AddShakeEffect(vector3(), 1.0f, 0.0f, 1.0f);
    // A zero duration becomes 0.001.
    EXPECT_DOUBLE_EQ(0.001, this->server->GetShakeEffectAt(0)->GetDuration());
}

TEST_F(VfxTest, WithoutBankNothingPlaysAndNothingStops)
{
    this->server->PlayVisualEffect("Explosion", At(0.0f));
    this->BroadcastEffect("Explosion", At(0.0f));
    this->Frame(1.0);
    this->BroadcastEffect("Smoke", At(0.0f));
    this->Frame(2.0);
    EXPECT_EQ(0, this->server->GetNumEffects());
    EXPECT_TRUE(graphicsCalls.empty());
    const std::string& log = this->kernel.log.GetText();
    const std::string line = "no effect table";
    ASSERT_NE(std::string::npos, log.find(line));
    // Searching again past the first hit must fail, so three attempts log the line once.
    EXPECT_EQ(std::string::npos, log.find(line, log.find(line) + 1)) << "told once";
}

TEST_F(VfxTest, FlushAndCloseReleaseEffectsAndShakes)
{
    this->UseBank({{"Smoke", "effects/smoke", "5"}});
    // Round 0 flushes and round 1 closes; both release every effect and shake and remove each
    // effect's graphics.
    for (int round = 0; round < 2; round++) {
        graphicsCalls.clear();
        this->server->PlayVisualEffect("Smoke", At(0.0f));
        this->server->PlayVisualEffect("Smoke", At(1.0f));
        this->server->AddShakeEffect(vector3(), 1.0f, 1.0f, 1.0f);
        if (0 == round) {
            // Flushing leaves the server open, so round 1 can still play.
            this->server->FlushEffects();
        } else {
            this->server->Close();
            EXPECT_FALSE(this->server->IsOpen());
        }
        EXPECT_EQ(0, this->server->GetNumEffects());
        EXPECT_EQ(0, this->server->GetNumShakeEffects());
        // Two attaches, then two removes; the shake makes no graphics calls.
        EXPECT_EQ((Calls{"attach effects/smoke x=0", "attach effects/smoke x=1", "remove", "remove"}),
                  graphicsCalls);
    }
}

TEST_F(VfxTest, EffectsWithoutGraphicsModuleStillRunOnTime)
{
    // With no graphics factory, the effect still plays and still times out: a 0.1 timeout is past
    // by time 0.2.
    VFX::EffectGraphics::SetFactory(nullptr);
    this->UseBank({{"Spark", "effects/spark", "0.1"}});
    this->server->PlayVisualEffect("Spark", At(0.0f));
    EXPECT_TRUE(this->server->GetEffectAt(0)->IsActive());
    this->Frame(0.2);
    EXPECT_EQ(0, this->server->GetNumEffects());
}

//------------------------------------------------------------------------------
using VfxDeathTest = VfxTest;

TEST_F(VfxDeathTest, BrokenTablesAreFatalNamingTheFile)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<std::string>> rows;
        const char* message;
    };
    // Each broken table is fatal with a message naming the file; row numbers count data rows from
    // 1 below the title row.
    const Case cases[] = {
        {"name given twice", {{"Smoke", "a", "1"}, {"Smoke", "b", "2"}}, "effects.xml' names the effect 'Smoke' twice"},
        {"no timeout", {{"Smoke", "a", "0"}}, "effects.xml': the effect 'Smoke' has no positive Timeout"},
        {"no file", {{"Smoke", "", "1"}}, "effects.xml': row 1 lacks its name or file"},
    };
    for (const Case& c : cases) {
        Ptr<VFX::Bank> bank = kNew(VFX::Bank);
        bank->SetFilename(this->Table(c.rows).c_str());
        // The death check runs Open in a child process, so the loop goes on to the next case.
        EXPECT_DEATH(bank->Open(), c.message) << c.what;
    }
    Ptr<VFX::Bank> bank = kNew(VFX::Bank);
    // Parentheses are escaped because the expected message is a regular expression.
    EXPECT_DEATH(bank->SetFilename(""), "VFX::Bank::SetFilename\\(\\): got no filename!");
    bank->SetFilename((this->dir / "missing.xml").c_str());
    EXPECT_DEATH(bank->Open(), "missing.xml");
}

TEST_F(VfxDeathTest, MisuseIsFatal)
{
    EXPECT_DEATH(kNew(VFX::Server), "0 == Singleton");
    // The fixture already opened this server.
    EXPECT_DEATH(this->server->Open(), "!this->isOpen");
    Ptr<VFX::Bank> bank = kNew(VFX::Bank);
    bank->AddEffect("Smoke", "effects/smoke", 1.0);
    // A duplicate name fails the FindEffect assert.
    EXPECT_DEATH(bank->AddEffect("Smoke", "effects/other", 1.0), "FindEffect");
    EXPECT_DEATH(bank->AddEffect("Fire", "effects/fire", 0.0), "duration > 0.0");
    this->server->SetEffectBank(bank);
    this->server->SetTime(0.0);
    this->server->PlayVisualEffect("Smoke", At(0.0f));
    // A running effect that someone else still holds cannot simply go.
    Ptr<VFX::Effect> held = this->server->GetEffectAt(0);
    this->server->SetTime(2.0);
    // Smoke lasts 1.0 from time 0, so at 2.0 it has timed out. Removing it asserts because held
    // keeps a second reference.
    EXPECT_DEATH(this->server->EndScene(), "1 == effect->GetRefCount\\(\\)");
}

} // namespace
