/*
 * Tests the state handler that plays a video file and then moves to its next state. The fixture's
 * video server records each file it is asked to play, refuses names holding "missing" and stops on
 * an Escape or Space key-down after a video's first frame. VideoTest registers "Intro", playing
 * "video:intro.avi" and followed by "Menu", and its destructor stops any video a test left
 * running. The tests cover a normal end, a failed start, a closed window and keys arriving through
 * the input server's Trigger.
 */
#include "handlerfixture.h"
#include "application/playvideohandler.h"
#include "input/kinputreplay.h"
#include "video/kdshowserver.h"

namespace
{

class VideoTest : public HandlerFixture
{
protected:
    VideoTest()
    {
        Ptr<Application::PlayVideoHandler> handler = kNew(Application::PlayVideoHandler);
        this->player = this->Add(handler.get(), "Intro");
        this->player->SetVideoFileName("video:intro.avi");
        this->player->SetNextState("Menu");
        this->Add(kNew(Application::StateHandler), "Menu");
    }
    ~VideoTest() override
    {
        // A test that ends mid-video would otherwise leave the server playing when the fixture is
        // torn down.
        if (this->video->IsPlaying()) {
            this->video->Stop();
        }
    }

    Application::PlayVideoHandler* player = nullptr;
};

} // namespace

TEST_F(VideoTest, PlaysUntilTheVideoStopsThenMovesOn)
{
    // Scaling is off by default; the handler hands its setting to the video server when the state
    // is entered, as checked after SetState.
    EXPECT_FALSE(this->player->GetEnableScaling());
    this->player->SetEnableScaling(true);
    this->app.SetState("Intro");
    EXPECT_EQ(std::vector<std::string>{ "video:intro.avi" }, this->video->played);
    EXPECT_TRUE(this->video->GetEnableScaling());
    // A key that does not skip; the frame's events are gone after it.
    for (int i = 0; i < 3; i++) {
        // Key 42 is neither Escape nor Space, so each frame stays in Intro while still emptying
        // the input queue.
        PushKey(kInputEvent::KeyDown, 42);
        EXPECT_EQ("Intro", this->Frame());
        EXPECT_EQ(nullptr, this->input->FirstEvent());
    }
    // Stopping the video from outside ends the state at the next frame, which moves to the next
    // state "Menu".
    this->video->Stop();
    EXPECT_EQ("Menu", this->Frame());
}

TEST_F(VideoTest, AVideoThatDoesNotPlayEndsInTheFirstFrame)
{
    // The fixture refuses this name, so the handler never passes scaling on and leaves in its
    // first frame.
    this->player->SetVideoFileName("video:missing.avi");
    this->app.SetState("Intro");
    EXPECT_FALSE(this->video->GetEnableScaling());
    EXPECT_EQ("Menu", this->Frame());
}

TEST_F(VideoTest, AClosedWindowEndsIt)
{
    this->app.SetState("Intro");
    this->handlerGfx->windowOpen = false;
    EXPECT_EQ("Exit", this->Frame());
}

// The keys come through the input server's Trigger, as from a replay or a
// device back end: the video must see them in the same frame.
TEST_F(VideoTest, AKeyFromTheInputServerSkipsTheVideoAfterItsFirstFrame)
{
    // frame is the replay step of the key-down, with the key-up one step later; framesInVideo is
    // how many Frame() calls return "Intro", capped at played.
    struct Case
    {
        const char* what;
        int key;
        int frame;
        int framesInVideo;
    };
    const int played = 5;
    // Tracing escape at step 1: the first Frame() returns Intro (frames becomes 1), the second
    // sees the key after the first video frame and returns Menu, so frames stays 1. A key at step
    // 0 lands in the first frame, which is ignored, so all 5 frames run.
    const Case cases[] = {
        { "escape in the second frame", kDShowServer::EscapeKey, 1, 1 },
        { "space in the second frame", kDShowServer::SpaceKey, 1, 1 },
        { "escape later on", kDShowServer::EscapeKey, 3, 3 },
        { "escape in the first frame is ignored", kDShowServer::EscapeKey, 0, played },
        { "another key does not skip", 42, 1, played },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kInputReplay replay;
        replay.SetStep(0.05);
        replay.AddRecord({ c.frame, kInputEvent::KeyDown, kInputEvent::Keyboard, c.key, 1.0f, 0, 0, 0.0f, 0.0f });
        replay.AddRecord({ c.frame + 1, kInputEvent::KeyUp, kInputEvent::Keyboard, c.key, 0.0f, 0, 0, 0.0f, 0.0f });
        // Each case re-enters Intro and restarts playback; the previous case always ends in Menu
        // with the video stopped.
        this->app.SetState("Intro");
        replay.Play(this->input);
        int frames = 0;
        // frames < played is checked first, so at most 5 frames run even when nothing skips.
        while (frames < played && "Intro" == this->Frame()) {
            frames++;
        }
        replay.Stop();
        EXPECT_EQ(c.framesInVideo, frames);
        EXPECT_EQ(c.framesInVideo < played, !this->video->IsPlaying());
        const bool skipped = c.framesInVideo < played;
        EXPECT_EQ(skipped ? "Menu" : "Intro", std::string(this->app.GetCurrentState().Get()));
        // Unskipped cases stop the video by hand and step once, so the next case starts from Menu
        // with nothing playing.
        if (!skipped) {
            this->video->Stop();
            EXPECT_EQ("Menu", this->Frame());
        }
    }
}
