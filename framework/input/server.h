#ifndef TOLL_INPUT_SERVER_H
#define TOLL_INPUT_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Input::Server
    The framework's input server singleton: once per frame it triggers the
    engine's input server, reads a fixed table of named input states (the
    mappings the start-up script's "OnMapInput" sets up at Open) and
    broadcasts one framework message per active state, in the table's
    order, so that the entity with the input focus can react.

    Game input is held back while the mouse is over a GUI window (unless
    SetGuiBlocksInput was given false), while the system GUI is shown and,
    for the buttons, while the GUI's drag box drags. Whatever happens, the
    GUI server is triggered afterwards, so the GUI always gets its events,
    and the frame's engine events are flushed.

    A left click is sent on "lmbDown", or, when the GUI has a drag box, on
    the "lmbUp" that ends the press ("shiftPressed" turns it into the
    shifted click).
*/
#include "foundation/refcounted.h"
#include "mathlib/vector2.h"

namespace Input
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton (asserts that there is none).
    Server();
    /// Asserts that the server is closed; clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Runs "OnMapInput"; true.
    virtual bool Open();
    virtual void Close();
    /// The time the engine input server is triggered with.
    virtual void SetTime(double t);
    /// One frame of input; game messages only when gameInput is true.
    virtual void Trigger(bool gameInput);
    /// The engine's slider of the named state (0 when there is none).
    virtual float GetSlider(const char* name) const;
    /// The engine's button of the named state (false when there is none).
    virtual bool GetButton(const char* name) const;
    /// The engine's mouse position, 0 to 1 across the window.
    virtual vector2 GetMousePos() const;
    /// Whether the mouse over a GUI window holds game input back.
    virtual void SetGuiBlocksInput(bool b);

    bool GetGuiBlocksInput() const;
    bool IsOpen() const;
    double GetTime() const;

private:
    /// The button states of the table, lmbDown to ScrollUp.
    void SendButtons(bool shift, bool hasDragBox);
    /// One message for the last mouse0 move of the frame, if any.
    void SendMouseMove();
    void SendSliders();
    void SendDebugKeys();

    static Server* Singleton;

    bool isOpen;
    bool guiBlocksInput;
    double time;
    /// Set by "lmbDown", cleared by the click on its "lmbUp".
    bool lmbDown;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Server::Singleton);
    return Server::Singleton;
}

inline bool
Server::GetGuiBlocksInput() const
{
    return this->guiBlocksInput;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline double
Server::GetTime() const
{
    return this->time;
}

} // namespace Input

#endif
