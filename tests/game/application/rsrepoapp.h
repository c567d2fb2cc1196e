#ifndef RS_TESTS_RSREPOAPP_H
#define RS_TESTS_RSREPOAPP_H
//------------------------------------------------------------------------------
/**
    The game's application with "home:" at the repository, where the
    generated data lie, noting each state it enters; for tests and
    benchmarks that run the whole game.
*/
#include "game/application/rsapp.h"
#include "kernel/kfileserver2.h"

#include <string>
#include <vector>

class RsRepoApp : public RsApp
{
public:
    void SetupFoundationServer() override
    {
        kFileServer2::Instance()->SetAssign("home", KESTREL_SOURCE_DIR "/");
        RsApp::SetupFoundationServer();
    }

    void DoStateTransition() override
    {
        RsApp::DoStateTransition();
        this->states.push_back(this->GetCurrentState().Get());
    }

    std::vector<std::string> states;
};

#endif
