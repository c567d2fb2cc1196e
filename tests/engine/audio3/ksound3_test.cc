/*
 * Checks kSound3 attributes on instances made by the resource server. The tests cover default
 * values, which setters raise the 3D-properties dirty flag, the range assertion on categories, and
 * CopySoundAttrs. Each setter case clears the dirty flag first, so it sees only that setter's
 * effect.
 */
#include "audiotestkit.h"
#include "audio3/ksound3.h"
#include "audio3/ksoundresource.h"
#include "resource/kresourceserver.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace
{

class kSound3Test : public kAudioFixture
{
protected:
    // Makes an unnamed sound instance through the resource server; the caller releases it.
    kSound3* NewSound()
    {
        return static_cast<kSound3*>(this->rs->NewResource("ksound3", nullptr, kResource::SoundInstance));
    }
};

} // namespace

TEST_F(kSound3Test, Defaults)
{
    kSound3* s = this->NewSound();
    // Fresh sounds start with 5 tracks, full volume, an identity transform, a 10 to 100 distance
    // range and an open 360-degree outer cone.
    EXPECT_EQ(5, s->GetNumTracks());
    EXPECT_FALSE(s->GetAmbient());
    EXPECT_FALSE(s->GetStreaming());
    EXPECT_FALSE(s->GetLooping());
    EXPECT_EQ(0, s->GetPriority());
    EXPECT_EQ(1.0f, s->GetVolume());
    EXPECT_TRUE(s->GetTransform().IsEqual(matrix44(), 0.0f));
    EXPECT_EQ(vector3(), s->GetVelocity());
    EXPECT_EQ(10.0f, s->GetMinDist());
    EXPECT_EQ(100.0f, s->GetMaxDist());
    EXPECT_EQ(0, s->GetInsideConeAngle());
    EXPECT_EQ(360, s->GetOutsideConeAngle());
    EXPECT_EQ(1.0f, s->GetConeOutsideVolume());
    EXPECT_EQ(kAudioServer3::Effect, s->GetCategory());
    // A new sound starts with its 3D properties marked changed.
    EXPECT_TRUE(s->GetProps3DDirty());
    EXPECT_FALSE(s->IsPlaying());
    s->Release();

    // A sound resource named "a.wav" starts with the same track count and flags as an instance.
    kSoundResource* r =
        static_cast<kSoundResource*>(this->rs->NewResource("ksoundresource", "a.wav", kResource::SoundResource));
    EXPECT_EQ(5, r->GetNumTracks());
    EXPECT_FALSE(r->GetAmbient() || r->GetStreaming() || r->GetLooping());
    r->Release();
}

TEST_F(kSound3Test, ThreeDSettingsMarkTheSoundChanged)
{
    kSound3* s = this->NewSound();
    matrix44 m;
    m.SetTranslation(vector3(1.0f, 2.0f, 3.0f));
    struct Case
    {
        const char* what;
        void (*set)(kSound3*, const matrix44&);
        bool dirty;
    };
    // Transform, velocity, distance and cone setters raise the dirty flag; volume, looping and
    // category leave it clear.
    const Case cases[] = {
        { "transform", [](kSound3* o, const matrix44& t) { o->SetTransform(t); }, true },
        { "velocity", [](kSound3* o, const matrix44&) { o->SetVelocity(vector3(1, 0, 0)); }, true },
        { "min", [](kSound3* o, const matrix44&) { o->SetMinDist(2.0f); }, true },
        { "max", [](kSound3* o, const matrix44&) { o->SetMaxDist(20.0f); }, true },
        { "inside", [](kSound3* o, const matrix44&) { o->SetInsideConeAngle(30); }, true },
        { "outside", [](kSound3* o, const matrix44&) { o->SetOutsideConeAngle(90); }, true },
        { "cone volume", [](kSound3* o, const matrix44&) { o->SetConeOutsideVolume(0.5f); }, true },
        { "volume", [](kSound3* o, const matrix44&) { o->SetVolume(0.5f); }, false },
        { "looping", [](kSound3* o, const matrix44&) { o->SetLooping(true); }, false },
        { "category", [](kSound3* o, const matrix44&) { o->SetCategory(kAudioServer3::Speech); }, false },
    };
    for (const Case& c : cases) {
        // The flag is cleared before each case; otherwise an earlier setter would leave it raised.
        s->SetProps3DDirty(false);
        c.set(s, m);
        EXPECT_EQ(c.dirty, s->GetProps3DDirty()) << c.what;
    }
    // NumCategorys is one past the last valid category, and the death message must quote the range
    // assertion.
    EXPECT_DEATH(s->SetCategory(kAudioServer3::NumCategorys), "c >= 0 && c < kAudioServer3::NumCategorys");
    // -1 lies below the range; the empty pattern accepts any death message.
    EXPECT_DEATH(s->SetCategory(-1), "");
    s->Release();
}

TEST_F(kSound3Test, CopySoundAttrsCopiesAllButTheFileName)
{
    kSound3* from = this->NewSound();
    from->SetFilename("snd:a.wav");
    from->SetNumTracks(2);
    from->SetAmbient(true);
    from->SetStreaming(true);
    from->SetLooping(true);
    from->SetPriority(7);
    from->SetVolume(0.25f);
    matrix44 m;
    m.SetTranslation(vector3(4.0f, 5.0f, 6.0f));
    from->SetTransform(m);
    from->SetVelocity(vector3(1.0f, 2.0f, 3.0f));
    from->SetMinDist(3.0f);
    from->SetMaxDist(30.0f);
    from->SetInsideConeAngle(45);
    from->SetOutsideConeAngle(90);
    from->SetConeOutsideVolume(0.5f);
    from->SetCategory(kAudioServer3::Ambient);

    kSound3* to = this->NewSound();
    to->SetFilename("snd:b.wav");
    // The target's flag is cleared first, so the true result further down comes from
    // CopySoundAttrs itself.
    to->SetProps3DDirty(false);
    to->CopySoundAttrs(from);
    // The target keeps its own file name while every other attribute is taken from the source.
    EXPECT_EQ(kString("snd:b.wav"), to->GetFilename());
    EXPECT_EQ(2, to->GetNumTracks());
    EXPECT_TRUE(to->GetAmbient());
    EXPECT_TRUE(to->GetStreaming());
    EXPECT_TRUE(to->GetLooping());
    EXPECT_EQ(7, to->GetPriority());
    EXPECT_EQ(0.25f, to->GetVolume());
    EXPECT_TRUE(to->GetTransform().IsEqual(m, 0.0f));
    EXPECT_EQ(vector3(1.0f, 2.0f, 3.0f), to->GetVelocity());
    EXPECT_EQ(3.0f, to->GetMinDist());
    EXPECT_EQ(30.0f, to->GetMaxDist());
    EXPECT_EQ(45, to->GetInsideConeAngle());
    EXPECT_EQ(90, to->GetOutsideConeAngle());
    EXPECT_EQ(0.5f, to->GetConeOutsideVolume());
    EXPECT_EQ(kAudioServer3::Ambient, to->GetCategory());
    EXPECT_TRUE(to->GetProps3DDirty());
    // A null source ends the process.
    EXPECT_DEATH(to->CopySoundAttrs(nullptr), "");
    from->Release();
    to->Release();
}
