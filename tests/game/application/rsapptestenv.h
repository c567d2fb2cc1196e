#ifndef TESTS_GAME_APPLICATION_RSAPPTESTENV_H
#define TESTS_GAME_APPLICATION_RSAPPTESTENV_H
// The game opened in tests on the repository's generated data, with its
// user folders in a temporary directory, on the OpenGL back end.
#include "game/application/rsapp.h"
#include "kernel/kfileserver2.h"

#include "common/ktestenv.h"
#include "common/ktesttempdir.h"

/// The game with "home:" at the repository, where the generated data lie.
class RsRepoApp : public RsApp
{
public:
    void SetupFoundationServer() override
    {
        kFileServer2::Instance()->SetAssign("home", KESTREL_SOURCE_DIR "/");
        RsApp::SetupFoundationServer();
    }
};

/// A temporary directory holding the user's folders; a base of fixtures,
/// so that it exists before and outlives the application they hold.
class RsAppTestEnv
{
protected:
    RsAppTestEnv() :
        tmp("TMPDIR", dir.Path().c_str()),
        data("XDG_DATA_HOME", (dir / "user/share").c_str()),
        docs("XDG_DOCUMENTS_DIR", (dir / "user/docs").c_str()),
        config("XDG_CONFIG_HOME", (dir / "user/config").c_str()),
        gfx("KESTREL_GFX", "opengl")
    {
    }

    kTestTempDir dir;
    kTestScopedEnv tmp;
    kTestScopedEnv data;
    kTestScopedEnv docs;
    kTestScopedEnv config;
    kTestScopedEnv gfx;
};

#endif
