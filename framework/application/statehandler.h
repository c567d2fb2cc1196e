#ifndef TOLL_APPLICATION_STATEHANDLER_H
#define TOLL_APPLICATION_STATEHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::StateHandler
    Runs one state of the application's state machine. The application
    finds a handler by its state name, calls OnStateEnter when the state
    begins, OnFrame once per frame while it is current (the answer names the
    state that should follow) and OnStateLeave when it ends. The base does
    nothing and answers the empty name; every kind of state derives from it.

    A handler gets its state name from its owner before it is added to the
    application, which attaches it then and removes it at Close.
*/
#include "foundation/refcounted.h"
#include "util/kstring.h"

class kScriptServer;

namespace Application
{

class App;

class StateHandler : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    StateHandler();
    /// Asserts that the handler is not attached.
    virtual ~StateHandler();

    /// Remembers the application.
    virtual void OnAttachToApplication(App* app);
    /// Forgets the application.
    virtual void OnRemoveFromApplication();
    /// The state begins; prevState is the state that was current.
    virtual void OnStateEnter(const kString& prevState);
    /// The state ends; nextState is the state that follows.
    virtual void OnStateLeave(const kString& nextState);
    /// One frame of the state; the name of the state that should follow.
    virtual kString OnFrame();

    void SetName(const kString& name);
    const kString& GetName() const;
    /// The application while attached, else null.
    App* GetApplication() const;

protected:
    /// The script server at "/sys/servers/script" (asserted).
    static kScriptServer* ScriptServer();

    kString stateName;
    App* application;
};

//------------------------------------------------------------------------------
inline void
StateHandler::SetName(const kString& name)
{
    this->stateName = name;
}

inline const kString&
StateHandler::GetName() const
{
    return this->stateName;
}

inline App*
StateHandler::GetApplication() const
{
    return this->application;
}

} // namespace Application

#endif
