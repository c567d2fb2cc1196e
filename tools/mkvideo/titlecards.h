#ifndef MKVIDEO_TITLECARDS_H
#define MKVIDEO_TITLECARDS_H
//------------------------------------------------------------------------------
/**
    The intro videos of the game, each a title card drawn and scored by
    code: the publisher's, the developer's and the game's own.
*/
#include <string>

namespace mkvideo
{

class Canvas;
class SoundTrack;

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
    /// Writes the card's sound.
    void (*score)(SoundTrack& track);
};

/// The cards, ended by one without a file name.
extern const TitleCard TitleCards[];

/// Writes a card's clip into a folder; false with the reason.
bool WriteTitleCard(const TitleCard& card, const std::string& folder, std::string& outError);

} // namespace mkvideo
#endif
