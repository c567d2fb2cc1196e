#ifndef MKVIDEO_TITLECARDS_H
#define MKVIDEO_TITLECARDS_H
//------------------------------------------------------------------------------
/**
    The intro videos of the game, each a title card drawn by code and
    scored on the project's synthesizer: the publisher's, the developer's
    and the game's own.
*/
#include <string>

class kSynthBuffer;

namespace mkvideo
{

class Canvas;

struct TitleCard
{
    /// The file name the game plays it under (its container by extension).
    const char* fileName;
    int width;
    int height;
    double seconds;
    int videoBitRate;
    /// Draws the picture at t seconds.
    void (*draw)(Canvas& canvas, double t, double seconds);
    /// Mixes the card's sound into a stereo buffer of its length.
    void (*score)(kSynthBuffer& track);
};

/// The cards, ended by one without a file name.
extern const TitleCard TitleCards[];

/// Writes a card's clip into a folder; false with the reason.
bool WriteTitleCard(const TitleCard& card, const std::string& folder, std::string& outError);

} // namespace mkvideo
#endif
