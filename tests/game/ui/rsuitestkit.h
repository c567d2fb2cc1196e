#ifndef RS_TESTS_RSUITESTKIT_H
#define RS_TESTS_RSUITESTKIT_H
//------------------------------------------------------------------------------
/**
    The game windows' fixture: the GUI on the recording graphics server
    with the generated system and game skins and the game's fonts, the
    root window "RootWindow", the game's GUI classes, the game's
    application (not opened), whose start level is the current level, and
    the rules server (not opened).
*/
#include "engine/gui/guitestkit.h"
#include "game/application/rsapp.h"
#include "game/application/rsguipackage.h"
#include "game/game/rsserver.h"
#include "gui/kguitextlabel.h"
#include "kernel/ktimeserver.h"

#include <string>
#include <vector>

class RsUiFixture : public kGuiFixture
{
protected:
    /// The rules server, noting the named sounds it is asked to play.
    class Rules : public Game::RsServer
    {
    public:
        void PlayNamedSound(kString name) override
        {
            this->played.push_back(name.Get());
            Game::RsServer::PlayNamedSound(name);
        }
        std::vector<std::string> played;
    };

    static std::string SkinScript()
    {
        return "foreach {font typeface height bold} {\n"
               "    FontRsIngame28 Arial 28 true\n"
               "    FontRsIngame32 Arial 32 true\n"
               "    FontRsIngame42 Arial 42 true\n"
               "} {\n"
               "    /sys/servers/gui.addsystemfont $font $typeface $height $bold false false\n"
               "}\n"
               "source {" KESTREL_SOURCE_DIR "/export/gui/systemskin.tcl}\n"
               "source {" KESTREL_SOURCE_DIR "/export/gui/gameskin.tcl}\n";
    }

    RsUiFixture()
    {
        RsGuiPackage(this->kernel.Get());
        OpenGui(SkinScript());
        this->root = MakeRootWindow();
    }

    /// A shown window of the game class, in the root window.
    template<class TYPE>
    TYPE* Open(const char* className)
    {
        return static_cast<TYPE*>(gui->NewWindow(className, true));
    }

    /// One frame as the game states make it: the clock steps, the GUI
    /// gets its time and triggers; then renders when asked.
    void Step(bool render = false)
    {
        kTimeServer* ts = this->kernel->GetTimeServer();
        ts->Trigger();
        this->gui->SetTime(ts->GetTime());
        this->gui->Trigger();
        this->input->FlushEvents();
        if (render) {
            this->gui->Render();
        }
    }

    static std::string TextOf(const kGuiTextLabel* label)
    {
        return label->GetText() ? label->GetText() : "";
    }

    RsApp app;
    Ptr<Rules> rules = kNew(Rules);
    kGuiWindow* root = nullptr;
};

#endif
