#include "handlerfixture.h"
#include "application/playvideohandler.h"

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
        if (this->video->IsPlaying()) {
            this->video->Stop();
        }
    }

    Application::PlayVideoHandler* player = nullptr;
};

} // namespace

TEST_F(VideoTest, PlaysUntilTheVideoStopsThenMovesOn)
{
    EXPECT_FALSE(this->player->GetEnableScaling());
    this->player->SetEnableScaling(true);
    this->app.SetState("Intro");
    EXPECT_EQ(std::vector<std::string>{ "video:intro.avi" }, this->video->played);
    EXPECT_TRUE(this->video->GetEnableScaling());
    for (int i = 0; i < 3; i++) {
        PushKey(kInputEvent::KeyDown, 13);
        EXPECT_EQ("Intro", this->Frame());
        EXPECT_EQ(nullptr, this->input->FirstEvent());
    }
    this->video->Stop();
    EXPECT_EQ("Menu", this->Frame());
}

TEST_F(VideoTest, AVideoThatDoesNotPlayEndsInTheFirstFrame)
{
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
