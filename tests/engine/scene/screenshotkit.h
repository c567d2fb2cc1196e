#ifndef K_SCREENSHOTKIT_H
#define K_SCREENSHOTKIT_H
//------------------------------------------------------------------------------
/**
    What the scene screenshot tests share: small PNG textures, the back
    buffer saved as a PNG, PNGs read back, and the comparison with a
    reference image that the first run (or a run without it) writes.
*/
#include "common/ktestpng.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gfx
{
class Device;
}

/// A PNG of 2 x 2 pixels of one colour.
void WriteColourPng(const std::string& path, uint8_t r, uint8_t g, uint8_t b);
/// The back buffer as a PNG file.
void SaveBackBufferPng(gfx::Device* device, const std::string& path);
/// Copies shot into the folder KESTREL_SCENE_SHOTS names, when set.
void KeepShot(const std::string& shot, const char* name);
/// True when the reference image was missing and shot was written as it.
bool WriteMissingReference(const std::string& shot, const char* reference);
/// The channel values of two images of one size that differ by more than
/// 8; -1 (with a failure) when the sizes differ. outValues: the number of
/// channel values of shot.
long CountDifferingValues(const std::string& shot, const std::string& other, size_t* outValues = nullptr);
/// Expects shot to match the reference within 8 per channel on all but
/// 1 % of the values (rasterizer versions may move a few edge pixels).
void ExpectLikeReference(const std::string& shot, const char* reference);

#endif
