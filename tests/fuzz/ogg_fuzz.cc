// Fuzzes the Ogg Vorbis reader: any bytes either fail to open or decode, in
// pieces, to whole 16-bit frames of the stream's channels with silence after
// them, ending in reads of 0; a reset decodes the same again. Page checksums
// are made good first, so that mutations reach the packets and the decoder
// instead of stopping at libogg's checksum test.
#include "kfuzzsupport.h"
#include "audio3/koggfile.h"
#include "kernel/kkernelserver.h"
#include "kernel/kloghandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

/// Decoded bytes are bounded: a few bytes of Vorbis can stand for a lot of audio.
const size_t MaxDecoded = 8u << 20;
const int Piece = 4096;

/// Recomputes the checksum of every whole page found in the bytes.
void RepairChecksums(std::vector<uint8_t>& bytes)
{
    const size_t size = bytes.size();
    size_t pos = 0;
    while (pos + 27 <= size) {
        if (0 != memcmp(&bytes[pos], "OggS", 4)) {
            pos++;
            continue;
        }
        const size_t headerLen = 27 + size_t(bytes[pos + 26]);
        if (pos + headerLen > size) {
            break;
        }
        size_t bodyLen = 0;
        for (size_t i = 27; i < headerLen; i++) {
            bodyLen += bytes[pos + i];
        }
        if (pos + headerLen + bodyLen > size) {
            break;
        }
        ogg_page og;
        og.header = &bytes[pos];
        og.header_len = long(headerLen);
        og.body = &bytes[pos + headerLen];
        og.body_len = long(bodyLen);
        ogg_page_checksum_set(&og);
        pos += headerLen + bodyLen;
    }
}

/// Decodes on to the end (or the bound); returns what came.
std::string Decode(kOggFile& ogg, int frameBytes)
{
    std::string all;
    std::vector<char> buf(static_cast<size_t>(Piece));
    while (all.size() < MaxDecoded) {
        memset(buf.data(), 0x55, buf.size());
        const int n = ogg.Read(buf.data(), Piece);
        Check(n >= 0 && n <= Piece && 0 == n % frameBytes);
        for (int i = n; i < Piece; i++) {
            Check(0 == buf[size_t(i)]);
        }
        if (0 == n) {
            Check(0 == ogg.Read(buf.data(), Piece));
            break;
        }
        all.append(buf.data(), size_t(n));
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    const kfuzz::FileFuzzer& fz = kfuzz::TheFileFuzzer("ogg_fuzz", ".ogg");
    std::vector<uint8_t> bytes(data, data + size);
    RepairChecksums(bytes);
    fz.Write(bytes.data(), bytes.size());
    kOggFile ogg;
    if (!ogg.Open(fz.fileName.c_str())) {
        Check(!ogg.IsOpen());
        return 0;
    }
    const kWaveFormat& format = ogg.GetFormat();
    Check(format.channels >= 1 && format.bitsPerSample == 16 && format.blockAlign == 2 * format.channels);
    Check(0 == ogg.GetSize());
    const int frameBytes = format.blockAlign;
    const std::string first = Decode(ogg, frameBytes);
    if (ogg.Reset()) {
        const std::string again = Decode(ogg, frameBytes);
        Check(again == first);
    }
    ogg.Close();
    return 0;
}
