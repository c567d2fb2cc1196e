#ifndef PLATFORM_GFX_EFFECT_GFXFXPREPROCESSOR_H
#define PLATFORM_GFX_EFFECT_GFXFXPREPROCESSOR_H
//------------------------------------------------------------------------------
/**
    The preprocessor of kfx files (inside the effect system only): includes,
    object-like macros and conditionals over the whole text. Its output is
    a list of lines without comments, each knowing the file and line it
    came from, so that later errors and the GLSL compiler's messages name
    the right place.
*/
#include "platform/gfx/effect/gfxeffect.h"

#include <string>
#include <vector>

namespace gfx
{
namespace fx
{

struct SourceLine
{
    std::string text;
    /// Index into Source::files.
    uint32_t file;
    /// 1-based line in that file.
    uint32_t line;
};

struct Source
{
    /// The main file first, then each included file as its directive named it.
    std::vector<std::string> files;
    std::vector<SourceLine> lines;

    /// "file:line" of a line of the output (past the end: the last line).
    std::string Where(size_t lineIndex) const;
};

/// Runs the preprocessor over the main file; false with "file:line: why"
/// in outError.
bool Preprocess(const char* text, size_t length, const char* fileName, const EffectMacro* macros,
                EffectInclude* include, Source& outSource, std::string& outError);

} // namespace fx
} // namespace gfx
#endif
