#ifndef TOLL_APPLICATION_PLAYVIDEOHANDLER_H
#define TOLL_APPLICATION_PLAYVIDEOHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::PlayVideoHandler
    A state that plays one video and answers its next state in the first
    frame after the video stopped (at once when it cannot be played). With
    scaling the video fills the window, otherwise it is centred at its own
    size.
*/
#include "application/statehandler.h"

namespace Application
{

class PlayVideoHandler : public StateHandler
{
public:
    TOLL_DECLARE_RTTI

    PlayVideoHandler();

    /// Starts the video (its file name must be set).
    void OnStateEnter(const kString& prevState) override;
    /// The current state while the video plays, then the next state;
    /// "Exit" once the display is closed.
    kString OnFrame() override;

    void SetVideoFileName(const kString& name);
    const kString& GetVideoFileName() const;
    void SetNextState(const kString& state);
    const kString& GetNextState() const;
    /// False by default.
    void SetEnableScaling(bool b);
    bool GetEnableScaling() const;

private:
    kString videoFileName;
    kString nextState;
    bool enableScaling;
};

//------------------------------------------------------------------------------
inline void
PlayVideoHandler::SetVideoFileName(const kString& name)
{
    this->videoFileName = name;
}

inline const kString&
PlayVideoHandler::GetVideoFileName() const
{
    return this->videoFileName;
}

inline void
PlayVideoHandler::SetNextState(const kString& state)
{
    this->nextState = state;
}

inline const kString&
PlayVideoHandler::GetNextState() const
{
    return this->nextState;
}

inline void
PlayVideoHandler::SetEnableScaling(bool b)
{
    this->enableScaling = b;
}

inline bool
PlayVideoHandler::GetEnableScaling() const
{
    return this->enableScaling;
}

} // namespace Application

#endif
