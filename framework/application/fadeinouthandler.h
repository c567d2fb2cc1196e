#ifndef TOLL_APPLICATION_FADEINOUTHANDLER_H
#define TOLL_APPLICATION_FADEINOUTHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::FadeInOutHandler
    A state that shows a full-screen picture: it fades in from black, does
    its one piece of work (OnFadeInDone), waits while it is busy, fades out
    and answers its next state. The picture (texPath, which must be set) is
    shown centred at its own pixel size through "shaders:gui.fx"; the fade
    scales its colour from 0 to 1 and back. Times are the application's
    state time; a fade time of 0 skips that fade.

    Subclasses do their work in OnFadeInDone and may hold the picture with
    IsBusy or choose the state that follows with GetNextState.
*/
#include "application/statehandler.h"
#include "kernel/kref.h"

class kMesh2;
class kShader2;
class kTexture2;

namespace Application
{

class FadeInOutHandler : public StateHandler
{
public:
    TOLL_DECLARE_RTTI

    FadeInOutHandler();
    /// Lets go of the picture when the state never ended.
    virtual ~FadeInOutHandler();

    /// Makes the quad and loads the picture and the shader; either failing
    /// to load is fatal.
    void OnStateEnter(const kString& prevState) override;
    /// Lets go of the quad, the picture and the shader.
    void OnStateLeave(const kString& nextState) override;
    /// One frame of the fade; the next state once the fade-out is over,
    /// "Exit" when the script or the window asks to quit.
    kString OnFrame() override;

    /// Called once, when the fade-in is over; nothing here.
    virtual void OnFadeInDone();
    /// While true the fade-out waits; false here.
    virtual bool IsBusy() const;
    /// The state after the fade-out; the one set here.
    virtual kString GetNextState() const;

    void SetTexture(const kString& path);
    const kString& GetTexture() const;
    void SetNextState(const kString& state);
    /// Seconds; 1 by default.
    void SetFadeInTime(double t);
    double GetFadeInTime() const;
    /// Seconds; 0.5 by default.
    void SetFadeOutTime(double t);
    double GetFadeOutTime() const;

    /// The fade's colour factor at state time t, 0 to 1.
    float GetFadeAlpha(double t) const;

protected:
    kRef<kMesh2> refMesh;
    kRef<kTexture2> refTexture;
    kRef<kShader2> refShader;

private:
    /// The four corners of the screen with their texture coordinates.
    void MakeQuad(kMesh2* mesh) const;
    /// The picture centred at its pixel size, and the picture itself.
    void SetShaderParams();
    /// Clears and draws the faded picture; starts the fade-out when due.
    void Render(double t);
    void ReleaseResources();

    kString texPath;
    kString nextState;
    double fadeInTime;
    double fadeOutTime;
    bool fadeInDone;
    bool fadeOutStarted;
    double fadeOutStartTime;
};

//------------------------------------------------------------------------------
inline void
FadeInOutHandler::SetTexture(const kString& path)
{
    this->texPath = path;
}

inline const kString&
FadeInOutHandler::GetTexture() const
{
    return this->texPath;
}

inline void
FadeInOutHandler::SetNextState(const kString& state)
{
    this->nextState = state;
}

inline void
FadeInOutHandler::SetFadeInTime(double t)
{
    this->fadeInTime = t;
}

inline double
FadeInOutHandler::GetFadeInTime() const
{
    return this->fadeInTime;
}

inline void
FadeInOutHandler::SetFadeOutTime(double t)
{
    this->fadeOutTime = t;
}

inline double
FadeInOutHandler::GetFadeOutTime() const
{
    return this->fadeOutTime;
}

} // namespace Application

#endif
