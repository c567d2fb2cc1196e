#ifndef K_DSHOWSERVER_H
#define K_DSHOWSERVER_H
//------------------------------------------------------------------------------
/**
    @class kDShowServer
    The video player (script class "kdshowserver"): decodes the file through
    the video layer and, on every Trigger, draws the picture that is due as
    a textured quad into the back buffer and presents it itself, because
    the application does not render while the graphics server is in dialog
    box mode, which lasts as long as a video plays. The sound plays on a
    device of its own at the volume of the audio server's music category.

    The clip's clock starts at the first Trigger after PlayFile and runs on
    the time server's time, so a locked time step plays a clip frame by
    frame. The video ends when its last picture and its sound are over,
    or when Escape or Space goes down in a later frame than the first.

    A file that cannot be played at all is a fatal error naming the file
    and saying why; a clip that breaks off while playing ends there.
    Everything runs on the main thread.
*/
#include "video/kvideoserver.h"
#include "gfx2/kgfxserver2.h"
#include "kernel/kautoref.h"
#include "util/kstring.h"

class kInputServer;
class kVideoQuad;
class kVideoSound;
namespace vid
{
class Decoder;
}

class kDShowServer : public kVideoServer
{
public:
    /// Where a video lies in the window's client area, in pixels.
    struct Rect
    {
        int left;
        int top;
        int right;
        int bottom;
    };

    /// Key codes that skip a video.
    static const int EscapeKey = 12;
    static const int SpaceKey = 13;

    kDShowServer();
    /// Closes an open server.
    ~kDShowServer() override;

    bool Open() override;
    /// Stops a playing video first.
    void Close() override;
    /// Stops a playing video, blanks the screen, opens the file (assigns
    /// expanded) and enters dialog box mode; a file that cannot be played
    /// is fatal.
    bool PlayFile(const char* filename) override;
    /// Leaves dialog box mode and restores the window.
    void Stop() override;
    /// Draws the due picture, ends a finished video and, from the second
    /// frame of a video on, stops it at Escape or Space.
    void Trigger() override;

    /// The rectangle of a video in a client area: all of it with scaling,
    /// else the video's own size centred (integer halves).
    static Rect ComputeVideoRect(int clientWidth, int clientHeight, int videoWidth,
                                 int videoHeight, bool scaling);
    /// The rectangle of the playing video.
    const Rect& GetVideoRect() const;

    /// The class module of kdshowserver.
    static const kClassModule Module;

private:
    /// Clears the back buffer to black and shows it.
    void BlankScreen();
    /// Seconds since the clip's clock started.
    double ClipTime() const;
    /// True when the picture and sound of the clip are over.
    bool IsComplete(double t) const;
    /// Draws the picture that is due and presents it.
    void DrawFrame();
    /// True at a key-down of Escape or Space among the frame's input events.
    bool SkipKeyPressed();

    kAutoRef<kInputServer> refInputServer;
    vid::Decoder* decoder;
    kVideoQuad* quad;
    kVideoSound* sound;
    bool firstFrame;
    bool clockStarted;
    double startTime;
    Rect videoRect;
    kGfxServer2::CursorVisibility savedCursor;
    kString playingPath;
};

//------------------------------------------------------------------------------
inline const kDShowServer::Rect& kDShowServer::GetVideoRect() const
{
    return this->videoRect;
}

#endif
