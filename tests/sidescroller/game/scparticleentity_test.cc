// Particle entities: switching emitters and how long they stay alive.
#include "scfixture.h"
#include "game/scparticleentity.h"

namespace
{

// Checks how a particle entity's emitting state, fade time and alive state follow server time
// around StopEmitting and StartEmitting. The fixture adds each entity at a database location and
// renders once before returning it. Each test sets the time with SetTime before the calls it
// measures. The last test uses an entity that was never added or rendered.
class ScParticleTest : public ScFixture
{
protected:
    /// A particle entity at a location, drawn once so its emitters exist.
    Game::ScParticleEntity* AddParticles(const char* location)
    {
        auto* particles = this->Add<Game::ScParticleEntity>("Particle", location, vector3(0, 0, 0));
        Render();
        return particles;
    }
};

} // namespace

TEST_F(ScParticleTest, AliveAfterAStopForTheFadeTime)
{
    // lastAlive is the last time IsAlive still holds after the stop at 10. It equals 10 plus
    // fadeTime, for example 10 + 2 = 12 when started first. The location without particle nodes
    // has fade time 0, so lastAlive is 10.
    struct Case
    {
        const char* what;
        const char* location;
        bool startFirst;
        double lastAlive;
        float fadeTime;
    };
    const Case cases[] = {
        { "stopped", "db:Beam:Firebeam", false, 11.0, 1.0f },
        { "started, then stopped", "db:Beam:Firebeam", true, 12.0, 2.0f },
        { "without particle nodes", "db:Items:Power", true, 10.0, 0.0f },
    };
    for (const Case& c : cases) {
        // Time goes back to 0 for each case because each case adds a fresh entity, and its stop is
        // then made at time 10.
        this->server->SetTime(0.0);
        Game::ScParticleEntity* particles = this->AddParticles(c.location);
        EXPECT_TRUE(particles->IsEmitting()) << c.what;
        if (c.startFirst) {
            particles->StartEmitting();
        }
        this->server->SetTime(10.0);
        particles->StopEmitting();
        EXPECT_FALSE(particles->IsEmitting()) << c.what;
        EXPECT_FLOAT_EQ(c.fadeTime, particles->GetFadeTime()) << c.what;
        this->server->SetTime(c.lastAlive);
        EXPECT_TRUE(particles->IsAlive()) << c.what;
        // One millisecond past lastAlive the entity must be dead, so the end of the fade counts as
        // still alive.
        this->server->SetTime(c.lastAlive + 0.001);
        EXPECT_FALSE(particles->IsAlive()) << c.what;
        // Starting again keeps it alive however long ago the stop was.
        particles->StartEmitting();
        EXPECT_TRUE(particles->IsAlive()) << c.what;
        // Removes this case's entity before the next case adds another.
        this->level->RemoveEntity(particles);
    }
}

// Stopping again after the start-then-stop keeps the fade time at 2 rather than dropping it to the
// 1 that a stop without a start gives.
TEST_F(ScParticleTest, FadeTimeIsNeverLowered)
{
    Game::ScParticleEntity* particles = this->AddParticles("db:Beam:Firebeam");
    particles->StartEmitting();
    particles->StopEmitting();
    particles->StopEmitting();
    EXPECT_FLOAT_EQ(2.0f, particles->GetFadeTime());
}

TEST_F(ScParticleTest, StopWithoutGraphicsChangesNothing)
{
    // Made with kNew and never added or rendered, so it has no graphics when StopEmitting runs.
    Ptr<Game::ScParticleEntity> particles = kNew(Game::ScParticleEntity);
    this->server->SetTime(10.0);
    particles->StopEmitting();
    EXPECT_TRUE(particles->IsEmitting());
    EXPECT_TRUE(particles->IsAlive());
    EXPECT_FLOAT_EQ(0.0f, particles->GetFadeTime());
}
