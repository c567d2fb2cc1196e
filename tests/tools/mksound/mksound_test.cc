// The files the build made with mksound: each one decodes through the
// engine's readers, sounds clean and, when it loops, has no seam.
#include "tools/content/ksoundlist.h"
#include "audio3/koggfile.h"
#include "audio3/kwavfile.h"
#include "common/ktestaudiodecode.h"
#include "common/ktestkernel.h"
#include "kernel/kfileserver2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{

// Where the build writes the sounds; the tests read the files there and do not generate them.
const std::string SoundDir = KESTREL_SOURCE_DIR "/export/sound";

/// Every file of the list once, with the first entry that names it.
std::vector<const kSoundListEntry*> Files()
{
    std::vector<const kSoundListEntry*> files;
    std::set<std::string> seen;
    for (int i = 0; i < kSoundListSize; i++) {
        // insert's second is true only the first time a file is seen, so a file named by several
        // entries is tested once, with its first entry.
        if (seen.insert(kSoundList[i].file).second) {
            files.push_back(&kSoundList[i]);
        }
    }
    return files;
}

class kGeneratedSoundTest : public kKernelFixture, public ::testing::WithParamInterface<const kSoundListEntry*>
{
protected:
    kGeneratedSoundTest()
    {
        this->kernel.log.Mute();
        // Makes "sound:" names resolve inside SoundDir, so the engine's readers open the built
        // files.
        kFileServer2::Instance()->SetAssign("sound", (SoundDir + "/").c_str());
    }

    /// The decoded samples of the entry's file, with its format.
    std::vector<short> Decode(const kSoundListEntry& e, kWaveFormat& outFormat)
    {
        const std::string name = std::string("sound:") + e.file;
        // Reports a missing file by name and returns no samples, which the caller's empty check
        // turns into a failure.
        if (!std::filesystem::exists(SoundDir + "/" + e.file)) {
            ADD_FAILURE() << e.file << " is missing: the build writes it into " << SoundDir;
            return {};
        }
        std::unique_ptr<kAudioFile> file;
        // Streamed entries are read as Ogg files, the rest as WAV.
        if (e.streamed) {
            file.reset(new kOggFile);
        } else {
            file.reset(new kWavFile);
        }
        if (!file->Open(name.c_str())) {
            ADD_FAILURE() << name << " does not open";
            return {};
        }
        outFormat = file->GetFormat();
        std::vector<short> samples = kTestDecodeAll(*file);
        file->Close();
        return samples;
    }
};

/// One channel of interleaved samples.
std::vector<int> Channel(const std::vector<short>& s, int channels, int c)
{
    std::vector<int> out;
    out.reserve(s.size() / size_t(channels));
    // Starts at the channel's own index and steps by the channel count: in stereo, channel 1 takes
    // samples 1, 3, 5 and so on.
    for (size_t i = size_t(c); i < s.size(); i += size_t(channels)) {
        out.push_back(s[i]);
    }
    return out;
}

/// The step between neighbouring samples that only one in a thousand exceeds.
int TypicalLargeStep(const std::vector<int>& s)
{
    if (s.size() < 2) {
        return 0;
    }
    std::vector<int> steps(s.size() - 1);
    for (size_t i = 1; i < s.size(); i++) {
        steps[i - 1] = std::abs(s[i] - s[i - 1]);
    }
    // Index steps.size() * 999 / 1000: of 10,000 steps, nth_element puts at 9,990 the value that
    // only nine steps exceed; of 500 steps, index 499 is the largest.
    const auto at = steps.begin() + std::ptrdiff_t(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

std::string ParamName(const ::testing::TestParamInfo<const kSoundListEntry*>& info)
{
    std::string name;
    for (const char* c = info.param->file; *c; c++) {
        // Cast to unsigned char because isalnum is undefined for negative values; "fx/explo2.wav"
        // gives the test name "fx_explo2_wav".
        name += std::isalnum(uchar(*c)) ? *c : '_';
    }
    return name;
}

} // namespace

TEST_P(kGeneratedSoundTest, DecodesCleanly)
{
    const kSoundListEntry& e = *GetParam();
    kWaveFormat format;
    const std::vector<short> samples = this->Decode(e, format);
    ASSERT_FALSE(samples.empty()) << e.file;
    // Music is stereo and long before it repeats; effects are mono.
    const int channels = e.streamed ? 2 : 1;
    const uint rate = e.streamed ? 44100 : 22050;
    ASSERT_EQ(channels, format.channels) << e.file;
    EXPECT_EQ(rate, format.samplesPerSec) << e.file;
    // Interleaved samples divided by channels and rate: 2,646,000 stereo samples at 44,100 Hz are
    // 30 seconds.
    const double seconds = double(samples.size()) / channels / rate;
    if (e.streamed) {
        EXPECT_GE(seconds, 30.0) << e.file;
    }

    for (int c = 0; c < channels; c++) {
        const std::vector<int> s = Channel(samples, channels, c);
        int peak = 0;
        double sum = 0.0;
        for (int v : s) {
            peak = std::max(peak, std::abs(v));
            sum += v;
        }
        // A sample at full scale counts as clipping, and so does -32768, whose absolute value is
        // 32768.
        EXPECT_LT(peak, 32767) << e.file << " clips";
        EXPECT_GT(peak, 3000) << e.file << " is hardly audible";
        // The mean sample must stay under 0.5 % of full scale, about 164.
        EXPECT_LT(std::fabs(sum / double(s.size())), 0.005 * 32768) << e.file << " has a DC offset";
        if (e.looping) {
            // The last sample runs into the first like any two neighbours:
            // a click is a step that the sound itself never takes.
            const int seam = std::abs(s.back() - s.front());
            // The seam may be no larger than the 99.9th-percentile step inside the sound itself.
            EXPECT_LE(seam, TypicalLargeStep(s)) << e.file << " clicks where it loops";
        } else {
            // A non-looping sound must start and end within 2 of silence.
            EXPECT_LE(std::abs(s.front()), 2) << e.file << " starts with a click";
            EXPECT_LE(std::abs(s.back()), 2) << e.file << " ends with a click";
        }
    }
}

// One test per file, named by ParamName.
INSTANTIATE_TEST_SUITE_P(Files, kGeneratedSoundTest, ::testing::ValuesIn(Files()), ParamName);

// Uses the parameterised fixture only for its kernel and the sound assign; GetParam is never
// called.
TEST_F(kGeneratedSoundTest, MusicDiffersInKeyAndTempo)
{
    std::set<std::string> keys;
    std::set<std::string> tempos;
    int pieces = 0;
    for (const kSoundListEntry* e : Files()) {
        if (!e->streamed) {
            continue;
        }
        pieces++;
        // Cleared for each piece, so the tags found belong to the file just opened.
        this->kernel.log.Clear();
        kOggFile ogg;
        ASSERT_TRUE(ogg.Open((std::string("sound:") + e->file).c_str())) << e->file;
        ogg.Close();
        // The generator names each piece's key and tempo in its comments.
        const std::string& log = this->kernel.log.GetText();
        // Each tag's value runs from after the tag to the next newline; a value already in the set
        // means two pieces share that key or tempo.
        for (auto [tag, set] : { std::make_pair("COggFile::Open:KEY=", &keys),
                                 std::make_pair("COggFile::Open:BPM=", &tempos) }) {
            const size_t at = log.find(tag);
            ASSERT_NE(std::string::npos, at) << e->file << " lacks " << tag;
            const size_t from = at + strlen(tag);
            EXPECT_TRUE(set->insert(log.substr(from, log.find('\n', from) - from)).second)
                << e->file << " repeats another piece's " << tag;
        }
    }
    // Exactly six streamed pieces are expected.
    EXPECT_EQ(6, pieces);
}

// A plain test with no kernel: it only walks the directory.
TEST(GeneratedSounds, StayWithinTheBudgetAndHoldOnlyTheListedFiles)
{
    std::set<std::string> listed;
    for (const kSoundListEntry* e : Files()) {
        listed.insert(e->file);
    }
    ASSERT_TRUE(std::filesystem::is_directory(SoundDir)) << "the build writes the sounds into " << SoundDir;
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SoundDir)) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
            // Relative path with forward slashes, the form the list's file names are compared in.
            const std::string rel = std::filesystem::relative(entry.path(), SoundDir).generic_string();
            EXPECT_TRUE(listed.count(rel)) << rel << " is no file of the sound list";
        }
    }
    // 30 MiB, 31,457,280 bytes, for all files under SoundDir together.
    EXPECT_LT(bytes, uintmax_t(30) * 1024 * 1024);
}
