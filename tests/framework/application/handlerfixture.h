#ifndef TOLL_TEST_APPLICATION_HANDLERFIXTURE_H
#define TOLL_TEST_APPLICATION_HANDLERFIXTURE_H
//------------------------------------------------------------------------------
/**
    The state handler tests' world: the GUI tests' engine (recording
    graphics server, Tcl, input, GUI, locked time server at 0.05 s a step)
    with a graphics server whose window can be closed and which logs the
    fade quad's draws and the shader's matrices, a scene, video, particle,
    variable, capture and locale server, the framework's graphics server
    (started, with its default level), the framework servers the handlers drive (message,
    input, database, game, physics, navigation, loader, audio,
    visual effects, UI) and an application
    that is never opened. Frame() runs one step of the application's main
    loop; the input mappings name keys for the handlers' input states.
*/
#include "application/app.h"
#include "application/statehandler.h"
#include "audio/server.h"
#include "db/server.h"
#include "game/server.h"
#include "graphics/server.h"
#include "input/server.h"
#include "loader/server.h"
#include "message/msgfactory.h"
#include "message/port.h"
#include "message/server.h"
#include "navigation/server.h"
#include "physics/server.h"
#include "ui/uiserver.h"
#include "vfx/server.h"
#include "locale/klocaleserver.h"
#include "scene/ksceneserver.h"
#include "video/kvideoserver.h"
#include "content/kmaterialtablewriter.h"
#include "common/ktesttempdir.h"
#include "engine/gui/guitestkit.h"

#include <map>
#include <string>
#include <vector>

/// Logs "drawindexed <vertices> <indices>" and "present"; Trigger answers
/// windowOpen; with noShader set it makes no shader.
class kHandlerGfxServer : public kRecordingGfxServer
{
public:
    bool Trigger() override;
    void DrawIndexed(PrimitiveType primType) override;
    void PresentScene() override;
    kShader2* NewShader(const char* rsrcName) override;

    bool windowOpen = true;
    bool noShader = false;
    int triggers = 0;

    static const kClassModule Module;
};

/// The GUI tests' shader with every fade parameter; keeps the matrices.
class kHandlerShader : public kTestShader
{
public:
    bool IsParameterUsed(kShaderState::Param param) override;
    void SetMatrix(kShaderState::Param param, const matrix44& m) override;

    std::map<int, matrix44> matrices;

    static const kClassModule Module;
};

/// Plays any file but one whose name holds "missing"; like the engine's
/// player it stops at a key-down of Escape or Space among the input
/// server's events in a Trigger after the first of a video.
class kHandlerVideoServer : public kVideoServer
{
public:
    bool PlayFile(const char* filename) override;
    void Trigger() override;

    std::vector<std::string> played;
    bool firstFrame = false;

    static const kClassModule Module;
};

class HandlerFixture : public kGuiFixture
{
protected:
    HandlerFixture();
    ~HandlerFixture() override;

    /// Names the handler and adds it to the application.
    template<class TYPE>
    TYPE* Add(TYPE* handler, const char* name)
    {
        handler->SetName(name);
        this->app.AddStateHandler(handler);
        this->handlers.push_back(handler);
        return handler;
    }
    /// One step of the main loop: the clock, the current handler's frame,
    /// a requested state, the switch; the state that is current then.
    std::string Frame();
    /// A key pressed and released within the next frame.
    void Tap(const char* channel);
    /// The messages that reached the port since the last call, by id.
    std::vector<int> Messages();
    /// The fade shader's MatDiffuse values logged so far (the alpha).
    std::vector<float> Alphas() const;

    kHandlerGfxServer* handlerGfx = nullptr;
    kHandlerVideoServer* video = nullptr;
    kSceneServer* scene = nullptr;
    kLocaleServer* locale = nullptr;
    kTestTempDir dir;
    Application::App app;
    Ptr<Graphics::Server> graphics;
    Ptr<Message::Server> messages;
    Ptr<Message::Port> port;
    Ptr<Input::Server> inputServer;
    Ptr<Db::Server> db;
    Ptr<Game::Server> game;
    Ptr<Physics::Server> physics;
    Ptr<Navigation::Server> navigation;
    Ptr<Loader::Server> loader;
    Ptr<Audio::Server> audioServer;
    Ptr<VFX::Server> vfx;
    Ptr<UI::UIServer> ui;
    std::vector<Application::StateHandler*> handlers;
};

#endif
