#ifndef TOLL_APPLICATION_SPLASHTEXTHANDLER_H
#define TOLL_APPLICATION_SPLASHTEXTHANDLER_H
//------------------------------------------------------------------------------
/**
    @class Application::SplashTextHandler
    A menu state that shows one text, centred on the screen in white in the
    font "FontLarge": the locale text of its text id, in a text label
    "textLabel" of the GUI's current root window. An empty id shows nothing.
*/
#include "application/menuhandler.h"
#include "kernel/kref.h"

class kGuiTextLabel;

namespace Application
{

class SplashTextHandler : public MenuHandler
{
public:
    TOLL_DECLARE_RTTI

    /// Releases the label when the state never ended.
    virtual ~SplashTextHandler();

    /// Makes and shows the label.
    void OnStateEnter(const kString& prevState) override;
    /// Releases the label.
    void OnStateLeave(const kString& nextState) override;

    /// The locale id of the text.
    void SetText(const kString& id);
    const kString& GetText() const;

private:
    void ReleaseLabel();

    kString text;
    kRef<kGuiTextLabel> refTextLabel;
};

//------------------------------------------------------------------------------
inline void
SplashTextHandler::SetText(const kString& id)
{
    this->text = id;
}

inline const kString&
SplashTextHandler::GetText() const
{
    return this->text;
}

} // namespace Application

#endif
