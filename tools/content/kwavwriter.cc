/*
 * Encodes float samples as a PCM WAVE with a 44-byte header in memory, then hands the whole buffer
 * to kContentFile. The file is opened, written and committed in that order, stopping at the first
 * failure.
 */
#include "tools/content/kwavwriter.h"
#include "tools/content/kcontentfile.h"

#include <cmath>
#include <vector>

namespace
{

void Put16(std::vector<unsigned char>& out, uint v)
{
    out.push_back(uchar(v & 0xff));
    out.push_back(uchar((v >> 8) & 0xff));
}

// The low 16 bits go first, which keeps the value little-endian.
void Put32(std::vector<unsigned char>& out, uint v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

short kWavWriter::ToPcm16(float sample)
{
    // Rounds half up, then clamps: 1.0 gives 32767, -1.0 gives -32767, 0.5 gives 16384, and -2.0
    // clamps to -32768.
    const float v = std::floor(sample * 32767.0f + 0.5f);
    return short(v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v));
}

bool kWavWriter::Write(const kString& fileName, const float* samples, int numFrames, int channels, int rate)
{
    k_assert(channels > 0 && rate > 0 && numFrames >= 0);
    const uint dataBytes = uint(numFrames) * uint(channels) * 2u;
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The RIFF size counts everything after its own tag and size field; for example, 100 stereo
    // frames give 400 data bytes plus 36, which is 436.
    Put32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, uint(channels));
    Put32(bytes, uint(rate));
    Put32(bytes, uint(rate * channels * 2));
    Put16(bytes, uint(channels * 2));
    Put16(bytes, 16);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    const int count = numFrames * channels;
    for (int i = 0; i < count; i++) {
        // Casting through ushort writes a negative sample as two's complement, so -1 becomes FF
        // FF.
        Put16(bytes, uint(ushort(ToPcm16(samples[i]))));
    }
    kContentFile file;
    return file.Open(fileName) && file.Write(bytes.data(), int(bytes.size())) && file.Commit();
}
