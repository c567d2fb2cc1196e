/*
 * Holds a piece's settings, set through chainable calls, and renders it. Render seeds the noise
 * from the title and expands the progression to one chord per sixteenth. Each track turns its
 * patterns into note events, and every note is rendered with its patch and mixed, wrapping, into a
 * stereo loop and mono sends for the echo and room. The effects are then applied as loops, and the
 * result is cleared of DC, normalized, saturated and normalized to the final peak.
 */
#include "tools/synth/ksong.h"
#include "tools/synth/kchord.h"
#include "tools/synth/kecho.h"
#include "tools/synth/kreverb.h"
#include "tools/synth/ksynthbuffer.h"
#include "tools/synth/ksynthmath.h"
#include "kernel/kfileserver2.h"

#include <cstdlib>
#include <sstream>

namespace
{

/// The peak of a finished piece: room for the codec's overshoot, and the
/// music sits under the effects.
const float Peak = 0.7f;

} // namespace

kSong::kSong(const char* title, const char* key, double bpm, int bars) :
    title(title),
    key(key),
    bpm(bpm),
    bars(bars),
    progression("C"),
    swing(0.0),
    roomSize(0.5),
    roomDamping(0.5),
    roomLevel(0.0f),
    echoSteps(3),
    echoFeedback(0.3),
    echoLevel(0.0f)
{
    k_assert(bpm > 0.0 && bars > 0);
}

kSong& kSong::Chords(const char* chords)
{
    this->progression = chords;
    return *this;
}

kSong& kSong::Swing(double amount)
{
    this->swing = amount;
    return *this;
}

kSong& kSong::Room(double size, double damping, float level)
{
    this->roomSize = size;
    this->roomDamping = damping;
    this->roomLevel = level;
    return *this;
}

kSong& kSong::EchoSteps(int sixteenths, double feedback, float level)
{
    this->echoSteps = sixteenths;
    this->echoFeedback = feedback;
    this->echoLevel = level;
    return *this;
}

kTrack& kSong::Add(const kPatch& patch)
{
    // Tracks live in a deque, so the reference returned here stays valid when more tracks are
    // added.
    this->tracks.emplace_back(patch);
    return this->tracks.back();
}

double kSong::Seconds() const
{
    // Four beats a bar; e.g. 8 bars at 120 bpm last 8 * 4 * 60 / 120 = 16 seconds.
    return this->bars * 4 * 60.0 / this->bpm;
}

std::vector<kChord> kSong::ChordPerStep() const
{
    std::vector<kChord> perStep;
    std::istringstream in(this->progression);
    std::string symbol;
    while (in >> symbol) {
        int steps = 16;
        const size_t colon = symbol.find(':');
        if (colon != std::string::npos) {
            // e.g. "Am:8" gives 8 steps and the symbol "Am"; anything after the colon that is not
            // a number gives 0, which is reported below.
            steps = atoi(symbol.c_str() + colon + 1);
            symbol.resize(colon);
        }
        kChord chord;
        if (!kChord::Parse(symbol.c_str(), chord) || steps <= 0) {
            kError("%s: '%s' is no chord", this->title.c_str(), symbol.c_str());
        }
        perStep.insert(perStep.end(), size_t(steps), chord);
    }
    // The chords must fill the piece exactly, sixteen steps a bar.
    if (int(perStep.size()) != this->Steps()) {
        kError("%s: the chords last %d sixteenths, the piece %d", this->title.c_str(), int(perStep.size()),
               this->Steps());
    }
    return perStep;
}

kSynthBuffer kSong::Render(int rate) const
{
    // Each piece has its own run of the generator, whatever was made before.
    kSeedRand(kFileServer2::Crc(this->title.data(), int(this->title.size())));
    const std::vector<kChord> chords = this->ChordPerStep();
    const double stepSeconds = 60.0 / this->bpm / 4.0;
    kSynthBuffer mix = kSynthBuffer::OfSeconds(2, rate, this->Seconds());
    kSynthBuffer roomSend(1, rate, mix.Frames());
    kSynthBuffer echoSend(1, rate, mix.Frames());

    for (const kTrack& track : this->tracks) {
        for (const kNoteEvent& e : track.Notes(chords, this->title.c_str())) {
            double start = e.step * stepSeconds;
            // Step 2 of each beat is the off-beat eighth; swing 0.5 moves it half a sixteenth
            // later.
            if (e.step % 4 == 2) {
                start += this->swing * stepSeconds;
            }
            // A little life in the dynamics.
            const float velocity = float(e.velocity * kRandRange(0.93, 1.0));
            // The sounding time is the notated length scaled by the track's legato fraction.
            const double held = e.steps * stepSeconds * track.GetLegato();
            const std::vector<float> note = track.GetPatch().Render(kMidiToHz(e.note), velocity, held, rate);
            const int at = mix.FrameAt(start);
            mix.MixMono(note, at, track.GetGain(), track.GetPan(), true);
            if (track.GetReverb() > 0.0f) {
                roomSend.MixMono(note, at, track.GetGain() * track.GetReverb(), 0.0f, true);
            }
            if (track.GetEcho() > 0.0f) {
                echoSend.MixMono(note, at, track.GetGain() * track.GetEcho(), 0.0f, true);
            }
        }
    }
    if (this->echoLevel > 0.0f) {
        kEcho echo(rate, this->echoSteps * stepSeconds, this->echoFeedback);
        echo.Apply(echoSend, mix, this->echoLevel, true);
    }
    if (this->roomLevel > 0.0f) {
        kReverb room(rate, this->roomSize, this->roomDamping);
        room.Apply(roomSend, mix, this->roomLevel, true);
    }
    // DC goes first so an offset does not use up headroom, and normalizing to 1 before saturating
    // makes the drive act on the same peak whatever the mix level.
    mix.RemoveDc();
    mix.Normalize(1.0f);
    mix.Saturate(1.2f);
    mix.Normalize(Peak);
    return mix;
}
