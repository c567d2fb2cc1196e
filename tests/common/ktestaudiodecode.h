#ifndef K_TESTAUDIODECODE_H
#define K_TESTAUDIODECODE_H
//------------------------------------------------------------------------------
/**
    Reads an open engine audio file (kWavFile, kOggFile) to its end, as the
    sound layer does, and gives its 16-bit samples, interleaved.
*/
#include "audio3/kaudiofile.h"

#include <gtest/gtest.h>

#include <vector>

inline std::vector<short> kTestDecodeAll(kAudioFile& file)
{
    EXPECT_EQ(16, file.GetFormat().bitsPerSample);
    std::vector<short> samples;
    // Ogg files don't know their size: a minute of stereo is room enough.
    samples.reserve(file.GetSize() > 0 ? size_t(file.GetSize() / 2) : size_t(60 * 44100 * 2));
    std::vector<short> piece(8192);
    for (;;) {
        const int bytes = file.Read(piece.data(), int(piece.size() * sizeof(short)));
        if (bytes <= 0) {
            break;
        }
        samples.insert(samples.end(), piece.begin(), piece.begin() + bytes / 2);
    }
    return samples;
}

#endif
