#ifndef TOLL_UI_UISERVER_H
#define TOLL_UI_UISERVER_H
//------------------------------------------------------------------------------
/**
    @class UI::UIServer
    The framework's UI server singleton, which renders the framework's own
    UI windows once per frame. Its windows and light are still to come: it
    only opens and closes.
*/
#include "foundation/refcounted.h"

namespace UI
{

class UIServer : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    UIServer();
    /// Closes an open server and clears the singleton.
    virtual ~UIServer();
    /// The singleton; asserts that it exists.
    static UIServer* Instance();

    /// Asserts that it is closed; true.
    bool Open();
    /// Asserts that it is open.
    void Close();
    bool IsOpen() const;

private:
    static UIServer* Singleton;

    bool isOpen;
};

//------------------------------------------------------------------------------
inline UIServer*
UIServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

inline bool
UIServer::IsOpen() const
{
    return this->isOpen;
}

} // namespace UI

#endif
