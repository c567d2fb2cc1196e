#ifndef K_RIFFWAVE_H
#define K_RIFFWAVE_H
//------------------------------------------------------------------------------
/**
    Finds the format and the samples of a RIFF WAVE file. Chunks are walked
    word-aligned inside the RIFF chunk, unknown ones skipped; the first
    "fmt " and the first "data" chunk count. No size in the file is trusted
    beyond the file's own size: a format chunk or extra format bytes that
    run past their room make the file bad, a data chunk that runs past the
    end of the file is cut to what the file holds.
*/
#include "audio3/kaudiofile.h"

class kFile;

struct kRiffWaveLayout
{
    kWaveFormat format;
    /// File offset of the first data byte.
    int dataOffset = 0;
    /// Data bytes the file holds.
    int dataSize = 0;
    /// Data bytes the chunk header claims.
    uint declaredDataSize = 0;
};

enum kRiffWaveResult
{
    kRiffWaveOk,
    /// No "RIFF" chunk of form "WAVE" at the start.
    kRiffWaveNotRiff,
    /// No "fmt " chunk, or one that is too small or runs past its room.
    kRiffWaveBadFormat,
    /// No "data" chunk.
    kRiffWaveNoData,
};

/// Reads the layout of an open file; the file position is left anywhere.
kRiffWaveResult kReadRiffWave(kFile* file, kRiffWaveLayout& outLayout);

#endif
