#ifndef K_SHADOWSERVER2_H
#define K_SHADOWSERVER2_H
//------------------------------------------------------------------------------
/**
    @class kShadowServer2
    Renders the stencil shadows of the scene's shadow casters for the scene
    server: Open and Close with the scene server; per frame BeginScene, and
    for each shadow light BeginLight ... EndLight, then EndScene.

    No shadows are drawn yet: the frame brackets only keep their state.
    BeginScene answers false when the display has no stencil buffer.

    Singleton at "/sys/servers/shadow" (script class "kshadowserver2").
*/
#include "gfx2/klight.h"
#include "kernel/kroot.h"

class kShadowServer2 : public kRoot
{
public:
    kShadowServer2();
    ~kShadowServer2() override;
    /// The server (asserts that it exists).
    static kShadowServer2* Instance();

    /// Asserts a closed server; true.
    bool Open();
    /// Asserts an open server.
    void Close();
    bool IsOpen() const;
    /// False when there are no shadows this frame.
    bool BeginScene();
    void BeginLight(const kLight& light);
    void EndLight();
    void EndScene();

    static const kClassModule Module;

private:
    static kShadowServer2* Singleton;
    bool isOpen;
    bool inBeginScene;
    bool inBeginLight;
};

#endif
