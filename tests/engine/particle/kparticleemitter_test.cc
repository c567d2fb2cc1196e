// Emitters on the Null device: when particles are born, how one moves, the
// activity distance, meshes that cannot emit, the ring growing later, and
// the quads written through the shared dynamic mesh.
#include "particletestkit.h"
#include "common/ktestobjects.h"
#include "common/ktestcall.h"
#include "kernel/kkernelserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

/// The particles in the ring after each Trigger at 0, step, 2 step, ...
std::vector<int> CountsPerFrame(kParticleEmitter* emitter, int frames, double step, double start = 0.0)
{
    std::vector<int> counts;
    for (int i = 0; i < frames; i++) {
        emitter->Trigger(start + i * step);
        counts.push_back(emitter->GetNumParticles());
    }
    return counts;
}

/// What an emitter threw: its particles from the oldest.
std::vector<kParticle> ParticlesOf(const kParticleEmitter* emitter)
{
    std::vector<kParticle> out;
    const kRingBuffer<kParticle*>& ring = emitter->GetParticles();
    for (kParticle** p = ring.GetTail(); p; p = ring.GetNext(p)) {
        out.push_back(**p);
    }
    return out;
}

bool SameParticle(const kParticle& a, const kParticle& b)
{
    return a.position.IsEqual(b.position, 0.0f) && a.velocity.IsEqual(b.velocity, 0.0f) &&
           a.birthTime == b.birthTime && a.rotation == b.rotation;
}

} // namespace

TEST_F(kParticleFixture, FrequencyFourAtEighthSecondFramesEmitsEverySecondFrame)
{
    kParticleEmitter* emitter = MakeEmitter(PointMesh(), 4.0f, 100.0f);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 2, 2, 3}), CountsPerFrame(emitter, 7, 0.125));
}

TEST_F(kParticleFixture, ZeroFrequencyAccumulatesUntilItRises)
{
    kParticleEmitter* emitter = MakeEmitter(PointMesh(), 0.0f, 100.0f);
    CountsPerFrame(emitter, 9, 0.125);
    // No particles asked for: no ring yet.
    EXPECT_EQ(0, emitter->GetCapacity());
    emitter->SetCurve(kParticleEmitter::EmissionFrequency, Constant(4.0f));
    emitter->Trigger(1.125);
    EXPECT_EQ(4, emitter->GetNumParticles());
    EXPECT_GT(emitter->GetCapacity(), 0);
}

TEST_F(kParticleFixture, BeyondTheActivityDistanceParticlesMoveButNoneAreBornNorDue)
{
    kParticleEmitter* emitter = MakeEmitter(PointMesh(), 8.0f, 100.0f);
    emitter->SetCurve(kParticleEmitter::ParticleStartVelocity, Constant(1.0f));
    emitter->SetActivityDistance(10.0f);
    CountsPerFrame(emitter, 3, 0.125);
    ASSERT_EQ(2, emitter->GetNumParticles());
    const vector3 before = (*emitter->GetParticles().GetTail())->position;

    SetViewer(vector3(0, 0, 50));
    EXPECT_EQ((std::vector<int>{2, 2, 2, 2}), CountsPerFrame(emitter, 4, 0.125, 0.375));
    EXPECT_GT((*emitter->GetParticles().GetTail())->position.y, before.y);

    // Back in range: only this frame's time counts, one particle at 8/s.
    SetViewer(vector3(0, 0, 5));
    emitter->Trigger(0.875);
    EXPECT_EQ(3, emitter->GetNumParticles());
}

TEST_F(kParticleFixture, OneParticleMovesAsTheCurvesSay)
{
    kParticleEmitter* emitter = MakeEmitter(PointMesh(), 8.0f, 10.0f);
    matrix44 m;
    m.SetTranslation(vector3(1, 2, 3));
    emitter->SetTransform(m);
    emitter->SetCurve(kParticleEmitter::ParticleStartVelocity, Constant(2.0f));
    emitter->SetCurve(kParticleEmitter::ParticleWeight, Constant(1.0f));
    emitter->SetCurve(kParticleEmitter::ParticleAirResistance, Constant(0.5f));
    emitter->SetCurve(kParticleEmitter::ParticleRotationVelocity, Constant(2.0f));
    // The side velocities take no part in the motion.
    emitter->SetCurve(kParticleEmitter::ParticleSideVelocity1, Constant(50.0f));
    emitter->SetCurve(kParticleEmitter::ParticleSideVelocity2, Constant(-50.0f));
    emitter->SetWind(vector4(1, 0, 0, 2));

    emitter->Trigger(0.0);
    emitter->Trigger(0.125); // born Unborn at 0.125
    ASSERT_EQ(1, emitter->GetNumParticles());
    emitter->SetActive(false);
    kParticle* p = *emitter->GetParticles().GetTail();
    EXPECT_EQ(kParticle::Unborn, p->state);
    EXPECT_TRUE(vector3(1, 2, 3).IsEqual(p->position, 0.0f));
    EXPECT_TRUE(vector3(0, 2, 0).IsEqual(p->velocity, 0.0f));

    emitter->Trigger(0.25); // comes alive without moving
    EXPECT_EQ(kParticle::Living, p->state);
    EXPECT_TRUE(vector3(1, 2, 3).IsEqual(p->position, 0.0f));

    emitter->Trigger(0.375);
    // v = (0, 2, 0) + 0.125 * (0, -1, 0); x += 0.125 * (v + 0.5 * 2 * (1, 0, 0)).
    EXPECT_TRUE(vector3(0, 1.875f, 0).IsEqual(p->velocity, 1e-6f));
    EXPECT_TRUE(vector3(1.125f, 2.234375f, 3).IsEqual(p->position, 1e-6f));
    EXPECT_NEAR(0.25f, p->rotation, 1e-6f);

    // Dead at the end of its life, and back in the pool at the tail.
    const int freeBefore = server->GetNumFreeParticles();
    emitter->Trigger(10.125);
    EXPECT_EQ(kParticle::Dead, p->state);
    emitter->Trigger(10.25);
    EXPECT_EQ(0, emitter->GetNumParticles());
    EXPECT_EQ(freeBefore + 1, server->GetNumFreeParticles());
}

TEST_F(kParticleFixture, MeshesThatCannotEmitWarnOnce)
{
    struct Case
    {
        const char* what;
        std::vector<float> vertices;
        std::vector<ushort> indices;
        int components;
    };
    const Case cases[] = {
        {"no indices", {0, 0, 0, 0, 1, 0}, {}, kMesh2::Coord | kMesh2::Normal},
        {"no normals", {0, 0, 0}, {0, 0, 0}, kMesh2::Coord},
    };
    for (const Case& c : cases) {
        kernel.log.Clear();
        kParticleEmitter* emitter = MakeEmitter(MakeMesh(c.vertices, c.indices, c.components), 8.0f, 10.0f);
        CountsPerFrame(emitter, 5, 0.125);
        EXPECT_EQ(0, emitter->GetNumParticles()) << c.what;
        const std::string& text = kernel.log.GetText();
        size_t first = text.find("nothing is emitted");
        EXPECT_NE(std::string::npos, first) << c.what;
        EXPECT_EQ(std::string::npos, text.find("nothing is emitted", first + 1)) << c.what;
    }
}

TEST_F(kParticleFixture, TimeRunningBackwardsFinishesTheEmitter)
{
    kParticleEmitter* emitter = MakeEmitter(PointMesh(), 8.0f, 10.0f);
    const int key = emitter->GetKey();
    emitter->Trigger(1.0);
    emitter->Trigger(0.5);
    EXPECT_TRUE(emitter->IsFinished());
    server->Trigger();
    EXPECT_EQ(nullptr, server->FindEmitter(key));
}

TEST_F(kParticleFixture, TheServerDeletesEmittersNotTriggeredSinceItsLastTrigger)
{
    kParticleEmitter* drawn = MakeEmitter(PointMesh(), 8.0f, 10.0f);
    kParticleEmitter* forgotten = MakeEmitter(PointMesh(), 8.0f, 10.0f);
    const int forgottenKey = forgotten->GetKey();
    EXPECT_NE(drawn->GetKey(), forgottenKey);
    CountsPerFrame(forgotten, 3, 0.125);
    server->Trigger();
    EXPECT_EQ(2, server->GetNumEmitters());
    drawn->Trigger(0.5);
    const int freeBefore = server->GetNumFreeParticles();
    server->Trigger();
    EXPECT_EQ(drawn, server->FindEmitter(drawn->GetKey()));
    EXPECT_EQ(nullptr, server->FindEmitter(forgottenKey));
    EXPECT_EQ(1, kTestWatched("parNumEmitters"));
    // The deleted emitter's particles went back to the pool.
    EXPECT_EQ(freeBefore + 2, server->GetNumFreeParticles());
}

TEST_F(kParticleFixture, ALoopingEmitterRestartsWithoutEmittingInThatFrame)
{
    kParticleEmitter* emitter = MakeEmitter(PointMesh(), 8.0f, 100.0f);
    emitter->SetEmissionDuration(0.5);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 3, 4}), CountsPerFrame(emitter, 6, 0.125));
    emitter->SetLoop(false);
    emitter->SetEmissionDuration(0.25);
    EXPECT_EQ((std::vector<int>{4, 4, 4}), CountsPerFrame(emitter, 3, 0.125, 0.75));
}

TEST_F(kParticleFixture, RenderWritesSixVerticesPerParticleAndSwapsAtCapacity)
{
    kShader2* shader = LoadParticleShader();
    ASSERT_TRUE(shader->IsLoaded());
    kParticleEmitter* emitter = MakeEmitter(PointMesh(), 20000.0f, 10.0f);
    emitter->SetCurve(kParticleEmitter::ParticleScale, Constant(0.5f));
    emitter->SetCurve(kParticleEmitter::ParticleAlpha, Constant(0.25f));
    emitter->SetRGBCurve(vector3envelopecurve(vector3(1, 0, 0), vector3(1, 0, 0), vector3(1, 0, 0),
                                              vector3(1, 0, 0), 0.2f, 0.8f));
    emitter->Trigger(0.0);
    emitter->Trigger(1.0);
    // The pool limits the birth of the 20000 due.
    ASSERT_EQ(kParticleServer::MaxParticles, emitter->GetNumParticles());
    emitter->Trigger(1.0);

    server->Trigger();
    const std::vector<std::string> draws = DrawsOf(emitter, shader, 1.0);
    // 8192 particles fill the 49152 vertices; 1808 follow.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive(4, 0, 16384)", "DrawPrimitive(4, 0, 3616)"}), draws);
    EXPECT_EQ(10000, kTestWatched("parNumDrawnParticles"));
    EXPECT_EQ(20000, kTestWatched("parNumDrawnPrimitives"));

    // The last quad of the last chunk: corners, rotation and size, colour.
    const float* v = DrawnVertices();
    const std::vector<float> first(v, v + 13);
    const std::vector<float> sixth(v + 5 * 13, v + 6 * 13);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 1, -1, -1, 0, 0.5f, 1, 0, 0, 0.25f}), first);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1, 1, 1, -1, 0, 0.5f, 1, 0, 0, 0.25f}), sixth);
}

TEST_F(kParticleFixture, WithAnOutlineEachParticleIsDrawnOverThePolygonOfItsSizeAndNoneOfNoAlpha)
{
    kShader2* shader = LoadParticleShader();
    ASSERT_TRUE(shader->IsLoaded());
    // Level 0 shows a small square in the middle, level 1 all but a corner.
    std::vector<unsigned char> fine(16 * 16, 0);
    for (int y = 6; y < 10; y++) {
        for (int x = 6; x < 10; x++) {
            fine[size_t(y) * 16 + size_t(x)] = 200;
        }
    }
    std::vector<unsigned char> coarse(8 * 8, 90);
    coarse[0] = coarse[1] = coarse[8] = 0;
    kParticleOutline outline(fine.data(), 16, 16);
    outline.AddLevel(coarse.data(), 8, 8);

    // One particle 0.5 in front of the viewer, one 200 away, and one whose
    // alpha has gone to 0.
    const std::vector<float> points = {0, 0, -0.5f, 0, 1, 0, 0, 0, -200, 0, 1, 0, 0, 0, -1, 0, 1, 0};
    kParticleEmitter* emitter = MakeEmitter(MakeMesh(points, {0, 1, 2}), 3.0f, 10.0f);
    emitter->SetOutline(&outline);
    matrix44 projection;
    projection.PerspFovRh(kDegToRad(60.0f), 1.0f, 0.1f, 1000.0f);
    gfx->SetTransform(kGfxServer2::Projection, projection);
    emitter->Trigger(0.0);
    emitter->Trigger(1.0);
    ASSERT_EQ(3, emitter->GetNumParticles());
    // Born where the table sent them; put them where the case wants them.
    const float depths[3] = {-0.5f, -200.0f, -1.0f};
    int i = 0;
    for (kParticle** p = emitter->GetParticles().GetTail(); p; p = emitter->GetParticles().GetNext(p)) {
        (*p)->position.Set(0.0f, 0.0f, depths[i++]);
        (*p)->state = kParticle::Living;
        (*p)->birthTime = 0.0f;
        (*p)->lifeTime = (i == 3) ? 0.5f : 100.0f;
    }
    // Alpha 1 for ages below 0.9, then falling to 0 at the end of a life.
    emitter->SetCurve(kParticleEmitter::ParticleAlpha, envelopecurve(1, 1, 1, 0, 0.3f, 0.9f, 0, 0, 0));

    const std::vector<std::string> draws = DrawsOf(emitter, shader, 10.0);
    // The near one is large: level 0, cut round the middle square. The far
    // one, under a pixel, samples level 1 and takes its box, the square.
    const kParticleOutline::Polygon& near = outline.GetCut(0);
    const kParticleOutline::Polygon& far = outline.GetBox(1);
    ASSERT_EQ(4, near.numCorners);
    EXPECT_LT(near.area, 0.2f);
    ASSERT_EQ(4, far.numCorners);
    EXPECT_FLOAT_EQ(1.0f, far.area);
    EXPECT_EQ(5, outline.GetCut(1).numCorners);
    // Two triangles each, none for the clear one.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive(4, 0, 4)"}), draws);
    const float* v = DrawnVertices();
    for (int vertex = 0; vertex < 12; vertex++) {
        const float* at = v + vertex * kParticleEmitter::VertexWidth;
        const kParticleOutline::Polygon& polygon = (vertex < 6) ? near : far;
        bool corner = false;
        for (int c = 0; c < polygon.numCorners; c++) {
            corner = corner || polygon.corners[c].IsEqual(vector2(at[3], at[4]), 1e-6f);
        }
        EXPECT_TRUE(corner) << "vertex " << vertex << " at " << at[3] << ", " << at[4];
        // The corner in -1..1 follows the texture coordinate, v downwards.
        EXPECT_FLOAT_EQ(2.0f * at[3] - 1.0f, at[5]) << vertex;
        EXPECT_FLOAT_EQ(1.0f - 2.0f * at[4], at[6]) << vertex;
        EXPECT_FLOAT_EQ((vertex < 6) ? -0.5f : -200.0f, at[2]) << vertex;
    }
}

TEST_F(kParticleFixture, ADisabledServerStopsEveryEmitterUntilEnabledAgain)
{
    kParticleEmitter* emitter = MakeEmitter(PointMesh(), 8.0f, 10.0f);
    for (bool enabled : {false, true, false}) {
        kTestCall set(server, "setenabled");
        set->In()->SetB(enabled);
        set.Run();
        kTestCall get(server, "isenabled");
        get.Run();
        EXPECT_EQ(enabled, get->Out()->GetB());
    }
    // Disabled: the emitter is neither triggered (so not alive) nor emitting.
    server->Trigger();
    CountsPerFrame(emitter, 4, 0.125);
    EXPECT_EQ(0, emitter->GetNumParticles());
    EXPECT_FALSE(emitter->IsAlive());
    server->SetEnabled(true);
    CountsPerFrame(emitter, 4, 0.125, 1.0);
    // The first frame only starts it; then one is due per frame.
    EXPECT_TRUE(emitter->IsAlive());
    EXPECT_EQ(3, emitter->GetNumParticles());
}

TEST_F(kParticleFixture, RandomKeysPastTheSignedRangeStayInTheTables)
{
    // An emitter's key counts up for its whole life and wraps past 2^31.
    for (uint key : {0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(server->RandomInt(key % 511u), server->RandomInt(key));
        EXPECT_EQ(server->RandomFloat(key % 65535u), server->RandomFloat(key));
        EXPECT_GE(server->RandomInt(key), 0);
    }
}

TEST_F(kParticleFixture, EveryServerDrawsTheSameTablesWhateverTheEngineGeneratorGaveBefore)
{
    // A second game opened in one process (or a replay seeding the engine's
    // generator) must see the particles of the first.
    std::vector<int> ints;
    std::vector<float> floats;
    for (uint key = 0; key < 600; key++) {
        ints.push_back(server->RandomInt(key));
        floats.push_back(server->RandomFloat(key));
    }
    server->Release();
    for (uint seed : { 52u, 7u }) {
        SCOPED_TRACE(seed);
        kSeedRand(seed);
        kRand();
        server = static_cast<kParticleServer*>(kernel->New("kparticleserver", "/sys/servers/particle"));
        for (uint key = 0; key < 600; key++) {
            ASSERT_EQ(ints[key], server->RandomInt(key)) << key;
            ASSERT_EQ(floats[key], server->RandomFloat(key)) << key;
        }
        server->Release();
    }
    server = static_cast<kParticleServer*>(kernel->New("kparticleserver", "/sys/servers/particle"));
}

/// Two blasts of one kind made in one frame, or two layers of one effect:
/// emitters alike in all but their keys throw particles of their own, and
/// a server that makes its emitters in the same order (a replay) throws
/// the same ones again.
TEST_F(kParticleFixture, EmittersMadeTogetherThrowParticlesOfTheirOwnThatAReplayRepeats)
{
    // Twelve vertices round a ring, each facing outwards.
    std::vector<float> vertices;
    std::vector<ushort> indices;
    for (int i = 0; i < 12; i++) {
        const float a = float(i) * 2.0f * K_PI / 12.0f;
        for (float f : {std::cos(a), std::sin(a), 0.0f, std::cos(a), std::sin(a), 0.0f}) {
            vertices.push_back(f);
        }
        indices.push_back(ushort(i));
    }
    kMesh2* ring = MakeMesh(vertices, indices);
    auto throwTwo = [&]() {
        std::vector<std::vector<kParticle>> thrown;
        std::vector<kParticleEmitter*> emitters;
        for (int i = 0; i < 2; i++) {
            kParticleEmitter* e = MakeEmitter(ring, 40.0f, 10.0f);
            e->SetCurve(kParticleEmitter::ParticleStartVelocity, Constant(1.0f));
            e->SetSpreadAngle(20.0f);
            e->SetBirthDelay(0.2f);
            e->SetStartRotation(K_PI);
            emitters.push_back(e);
        }
        for (double t : {0.0, 0.25}) {
            for (kParticleEmitter* e : emitters) {
                e->Trigger(t);
            }
        }
        for (kParticleEmitter* e : emitters) {
            thrown.push_back(ParticlesOf(e));
        }
        return thrown;
    };
    const std::vector<std::vector<kParticle>> first = throwTwo();
    ASSERT_EQ(10u, first[0].size());
    ASSERT_EQ(10u, first[1].size());
    int alike = 0;
    for (size_t i = 0; i < first[0].size(); i++) {
        alike += SameParticle(first[0][i], first[1][i]) ? 1 : 0;
    }
    EXPECT_EQ(0, alike) << "the two emitters threw the same particles";

    server->Release();
    server = static_cast<kParticleServer*>(kernel->New("kparticleserver", "/sys/servers/particle"));
    const std::vector<std::vector<kParticle>> again = throwTwo();
    for (size_t e = 0; e < 2; e++) {
        ASSERT_EQ(first[e].size(), again[e].size());
        for (size_t i = 0; i < first[e].size(); i++) {
            EXPECT_TRUE(SameParticle(first[e][i], again[e][i])) << "emitter " << e << ", particle " << i;
        }
    }
}
