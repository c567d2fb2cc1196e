/*
 * Holds the table of title cards and writes each as a clip. WriteTitleCard encodes under a
 * ".partial" name beside the target and renames only when everything succeeded. EncodeCard renders
 * the card's whole sound first with ScoreCard, then for each picture redraws the one shared Canvas
 * at t = i / 25 and hands the encoder that picture and then its slice of the sound. Each card
 * pairs a draw function on the Canvas with a score function that mixes kPatch notes into a
 * kSynthBuffer. A card also fails when any Text call met a character the font lacks.
 */
#include "titlecards.h"
#include "canvas.h"
#include "kernel/ktypes.h"
#include "platform/os/osfile.h"
#include "platform/video/videncoder.h"
#include "tools/content/kwavwriter.h"
#include "tools/synth/kpatch.h"
#include "tools/synth/ksynthbuffer.h"

#include <algorithm>
#include <cmath>

namespace mkvideo
{

namespace
{

const int FramesPerSecond = 25;
// Integer division; the track is cut to pictures times this, so every picture gets an equal slice
// and any remainder is dropped.
const int SamplesPerPicture = vid::AudioRate / FramesPerSecond;

float Ramp(double t, double from, double length)
{
    // Ramp(t, 0.3, 0.7) is 0 until 0.3 s, 0.5 at 0.65 s and 1 from 1.0 s.
    return float(std::clamp((t - from) / length, 0.0, 1.0));
}

/// One note of a patch into the track.
void Note(kSynthBuffer& track, const kPatch& patch, double start, double hz, double held, float gain,
          float pan)
{
    // Renders the patch at velocity 1 for held seconds and mixes it in at the frame of start with
    // the given gain and pan.
    track.MixMono(patch.Render(hz, 1.0f, held, track.Rate()), track.FrameAt(start), gain, pan, false);
}

/// A soft tone with a touch of its octave, swelling in over attack.
kPatch Pad(double attack)
{
    kPatch p;
    p.wave = kOscillator::Sine;
    p.wave2 = kOscillator::Sine;
    p.wave2Ratio = 2.0;
    p.wave2Level = 0.3;
    // With sustain 1 the decay falls from 1 toward 1, so the level holds flat after the attack
    // until the 0.4 s release.
    p.amp = kEnvelope(attack, 0.5, 1.0, 0.4);
    return p;
}

/// A struck bell: bright at first, ringing down.
kPatch Bell()
{
    kPatch p;
    p.wave = kOscillator::Sine;
    p.fmRatio = 3.5;
    p.fmIndex = 2.0;
    p.fmDecay = 0.3;
    // Sustain 0: the note dies by itself; held 0.8 gives a length of min(0.8 + 6.9 * 0.3, 0.002 +
    // 6.9 * 0.6), about 2.87 s.
    p.amp = kEnvelope(0.002, 0.6, 0.0, 0.3);
    return p;
}

/// A low drum whose pitch falls an octave.
kPatch Drum()
{
    kPatch p;
    p.wave = kOscillator::Sine;
    p.pitchDrop = 12.0;
    p.pitchDropTime = 0.08;
    p.amp = kEnvelope(0.001, 0.12, 0.0, 0.05);
    return p;
}

/// Filtered noise that rises and falls like a gust.
kPatch Wind(double length)
{
    kPatch p;
    p.toneLevel = 0.0;
    p.noiseLevel = 1.0;
    p.filter = kFilter::LowPass;
    p.cutoff = 500.0;
    p.resonance = 0.4;
    // The gust rises over 40% of its length and releases with a time constant of 15% of it.
    p.amp = kEnvelope(length * 0.4, 1.0, 1.0, length * 0.15);
    return p;
}

/// Fades in over the first half second and out over the last.
float FadeInOut(double t, double seconds)
{
    // 0 at both ends, 0.5 at t = 0.25 s, 1 in between.
    return float(std::min({ 1.0, t / 0.5, (seconds - t) / 0.5 }));
}

//--- the publisher: golden rings open behind the name -------------------------
void DrawPublisher(Canvas& c, double t, double seconds)
{
    const float w = float(c.Width());
    const float h = float(c.Height());
    c.Gradient({ 0.02f, 0.03f, 0.12f }, { 0.08f, 0.10f, 0.30f });
    const Color gold = { 1.0f, 0.82f, 0.35f };
    for (int k = 0; k < 3; k++) {
        // A new ring starts every 0.4 s, grows 110 pixels a second from radius 30, and fades to
        // nothing after seconds of age.
        const double age = t - 0.4 * k;
        if (age > 0.0) {
            c.Ring(w * 0.5f, h * 0.45f, float(30.0 + 110.0 * age), 5.0f, gold,
                   float(0.6 * std::max(0.0, 1.0 - age / seconds)));
        }
    }
    c.Text("VERIDANE", w * 0.5f, h * 0.45f, 9, gold, Ramp(t, 0.3, 0.7));
    c.Text("PRESENTS", w * 0.5f, h * 0.62f, 4, { 0.9f, 0.9f, 1.0f }, Ramp(t, 1.0, 0.6));
    c.Fade(FadeInOut(t, seconds));
}

void ScorePublisher(kSynthBuffer& s)
{
    // A major chord swells, a high A shimmers over it.
    const kPatch pad = Pad(1.2);
    Note(s, pad, 0.1, 220.00, 2.4, 0.20f, -0.4f);
    Note(s, pad, 0.1, 277.18, 2.4, 0.16f, 0.0f);
    Note(s, pad, 0.1, 329.63, 2.4, 0.16f, 0.4f);
    Note(s, Pad(0.6), 1.0, 880.00, 1.5, 0.05f, 0.2f);
}

//--- the developer: a turning copper gear -------------------------------------
void DrawDeveloper(Canvas& c, double t, double seconds)
{
    const float w = float(c.Width());
    const float h = float(c.Height());
    c.Gradient({ 0.12f, 0.05f, 0.02f }, { 0.30f, 0.14f, 0.05f });
    const Color copper = { 0.85f, 0.50f, 0.25f };
    const float cx = w * 0.5f;
    const float cy = h * 0.40f;
    c.Ring(cx, cy, 90.0f, 18.0f, copper, 1.0f);
    for (int k = 0; k < 10; k++) {
        // Ten teeth a tenth of a turn apart, turning 1.2 radians a second, just outside the
        // 90-pixel rim.
        const double a = t * 1.2 + k * 2.0 * 3.14159265358979 / 10.0;
        c.Disc(cx + float(112.0 * std::cos(a)), cy + float(112.0 * std::sin(a)), 14.0f, copper, 1.0f);
    }
    c.Disc(cx, cy, 30.0f, copper, 1.0f);
    c.Text("TAMBERWORKS", w * 0.5f, h * 0.78f, 6, { 1.0f, 0.9f, 0.7f }, Ramp(t, 0.5, 0.6));
    c.Fade(FadeInOut(t, seconds));
}

void ScoreDeveloper(kSynthBuffer& s)
{
    // Three hits on the beat and a low one, then two bell tones.
    const kPatch drum = Drum();
    for (double beat : { 0.3, 0.8, 1.3 }) {
        Note(s, drum, beat, 110.0, 0.2, 0.5f, 0.0f);
    }
    Note(s, drum, 1.55, 80.0, 0.2, 0.6f, 0.0f);
    Note(s, Bell(), 1.8, 659.26, 0.8, 0.15f, -0.3f);
    Note(s, Bell(), 2.05, 987.77, 0.7, 0.10f, 0.3f);
}

//--- the game: a plane crosses a sky of drifting clouds ------------------------
void DrawGame(Canvas& c, double t, double seconds)
{
    const float w = float(c.Width());
    const float h = float(c.Height());
    c.Gradient({ 0.35f, 0.60f, 0.95f }, { 0.98f, 0.75f, 0.45f });
    const Color cloud = { 1.0f, 1.0f, 1.0f };
    for (int k = 0; k < 5; k++) {
        // fmod wraps each cloud across w + 200 so it re-enters from off the left; odd clouds move
        // 80 pixels a second, even ones 40. For k = 1 at t = 0 on the 800-wide card, fmod(1190,
        // 1000) - 100 = 90.
        const double x = std::fmod(k * 190.0 + 1000.0 - t * 40.0 * (1 + k % 2), double(w) + 200.0) - 100.0;
        const float y = float(h * 0.2 + 50.0 * (k % 3));
        c.Disc(float(x), y, 40.0f, cloud, 0.7f);
        c.Disc(float(x) + 45.0f, y + 10.0f, 32.0f, cloud, 0.7f);
        c.Disc(float(x) - 40.0f, y + 12.0f, 28.0f, cloud, 0.7f);
    }
    const Color hull = { 0.25f, 0.25f, 0.30f };
    // From x = -80 at the start to w + 80 at the end, so the plane enters and leaves fully
    // off-screen.
    const float px = float(-80.0 + (w + 160.0) * t / seconds);
    const float py = float(h * 0.62 + 20.0 * std::sin(t * 3.0));
    c.Box(px - 40.0f, py - 8.0f, px + 40.0f, py + 8.0f, hull, 1.0f);
    c.Box(px - 10.0f, py - 30.0f, px + 10.0f, py + 30.0f, hull, 1.0f);
    c.Box(px - 40.0f, py - 20.0f, px - 30.0f, py, hull, 1.0f);
    const Color red = { 0.55f, 0.08f, 0.08f };
    const float fade = Ramp(t, 0.4, 0.8);
    // The shadow goes first, 4 pixels down and right at half alpha, so the red title covers it.
    c.Text("PENNYROYAL", w * 0.5f + 4.0f, h * 0.30f + 4.0f, 10, { 0.2f, 0.1f, 0.1f }, 0.5f * fade);
    c.Text("PENNYROYAL", w * 0.5f, h * 0.30f, 10, red, fade);
    c.Text("GALE RIGS", w * 0.5f, h * 0.45f, 6, { 1.0f, 1.0f, 0.9f }, Ramp(t, 1.2, 0.6));
    c.Fade(FadeInOut(t, seconds));
}

void ScoreGame(kSynthBuffer& s)
{
    // Frequency 0, as the wind patch has no tone, only noise.
    Note(s, Wind(3.4), 0.0, 0.0, 3.4, 0.25f, 0.2f);
    const kPatch pluck = Pad(0.01);
    const double notes[] = { 293.66, 369.99, 440.00, 587.33, 880.00 };
    for (int k = 0; k < 5; k++) {
        // Five rising notes 0.3 s apart, panned from -0.5 to 0.5.
        Note(s, pluck, 0.6 + 0.3 * k, notes[k], 0.25, 0.12f, float(-0.5 + 0.25 * k));
    }
    const kPatch pad = Pad(0.2);
    Note(s, pad, 2.3, 293.66, 1.2, 0.10f, -0.3f);
    Note(s, pad, 2.3, 440.00, 1.2, 0.08f, 0.3f);
    Note(s, pad, 2.3, 587.33, 1.2, 0.06f, 0.0f);
}

/// The card's sound, as long as its pictures.
kSynthBuffer ScoreCard(const TitleCard& card, int pictures)
{
    // The same noise on every run, so the same card makes the same file.
    kSeedRand(20050713u);
    kSynthBuffer track = kSynthBuffer::OfSeconds(vid::AudioChannels, vid::AudioRate, card.seconds);
    card.score(track);
    // Cut or padded to the pictures' length so that EncodeCard's per-picture slices stay inside
    // the buffer.
    track.Resize(pictures * SamplesPerPicture);
    return track;
}

bool EncodeCard(const TitleCard& card, const std::string& path, std::string& outError)
{
    vid::EncoderSettings settings;
    settings.width = card.width;
    settings.height = card.height;
    settings.framesPerSecond = FramesPerSecond;
    settings.videoBitRate = card.videoBitRate;
    settings.withAudio = true;
    vid::Encoder encoder;
    // A failed Open skips the loop, but Close is still called below.
    bool ok = encoder.Open(path.c_str(), settings, outError);
    // 3.0 seconds makes 75 pictures, 4.0 makes 100.
    const int pictures = int(std::lround(card.seconds * FramesPerSecond));
    const kSynthBuffer track = ScoreCard(card, pictures);
    Canvas canvas(card.width, card.height);
    std::vector<int16_t> sound(size_t(SamplesPerPicture) * vid::AudioChannels);
    for (int i = 0; ok && i < pictures; i++) {
        card.draw(canvas, double(i) / FramesPerSecond, card.seconds);
        // Each picture's slice starts sound.size() samples after the previous one.
        const float* from = track.Data() + sound.size() * size_t(i);
        for (size_t k = 0; k < sound.size(); k++) {
            sound[k] = kWavWriter::ToPcm16(from[k]);
        }
        // Picture first, then its sound; the loop stops at the first failure, keeping that error.
        ok = encoder.WritePicture(canvas.Pixels().data(), canvas.Pitch(), outError) &&
             encoder.WriteAudio(sound.data(), SamplesPerPicture, outError);
    }
    // Close runs even after a failure; only a successful run can have its error set by Close.
    ok = encoder.Close(outError) && ok;
    // Checked after Close, so the clip is complete but still reported as failed and deleted.
    if (ok && !canvas.GetMissingGlyphs().empty()) {
        outError = "the font has no glyph for '" + canvas.GetMissingGlyphs() + "'";
        ok = false;
    }
    return ok;
}

} // namespace

// Ended by an entry with a null fileName, where main stops.
const TitleCard TitleCards[] = {
    { "Veri_Vorspann2005.avi", 640, 480, 3.0, 500000,
      DrawPublisher, ScorePublisher },
    { "tamberworks.avi", 640, 480, 3.0, 500000,
      DrawDeveloper, ScoreDeveloper },
    { "VozirAvodor800x600.mpg", 800, 600, 4.0, 900000,
      DrawGame, ScoreGame },
    { nullptr, 0, 0, 0.0, 0, nullptr, nullptr },
};

bool WriteTitleCard(const TitleCard& card, const std::string& folder, std::string& outError)
{
    const std::string target = folder + "/" + card.fileName;
    // Written under another name first: a broken run leaves no clip that
    // looks finished. The extension stays, it picks the container.
    const std::string name = card.fileName;
    const size_t dot = name.rfind('.');
    // "tamberworks.avi" is encoded as "tamberworks.partial.avi".
    const std::string partial = folder + "/" + name.substr(0, dot) + ".partial" + name.substr(dot);
    bool ok = EncodeCard(card, partial, outError);
    if (ok && !os::RenameFile(partial.c_str(), target.c_str())) {
        outError = "cannot be renamed to " + target;
        ok = false;
    }
    if (!ok) {
        // Removes whatever the failed encode or rename left behind.
        os::DeleteFile(partial.c_str());
    }
    return ok;
}

} // namespace mkvideo
