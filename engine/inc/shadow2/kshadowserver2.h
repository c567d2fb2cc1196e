#ifndef K_SHADOWSERVER2_H
#define K_SHADOWSERVER2_H
//------------------------------------------------------------------------------
/**
    @class kShadowServer2
    Draws stencil shadow volumes for the scene server. One frame's shadows:
    BeginScene, then per shadow-casting light BeginLight, RenderShadowCaster
    for every caster the light reaches, EndLight; then EndScene. The volumes
    are drawn with "shaders:shadow.fx", which counts depth-failing front
    faces down and back faces up in the stencil buffer (two-sided stencil);
    a later pass darkens where the count is not 0.

    BeginScene says no (no shadows this frame) when shadows are switched off
    or the display has no stencil bits. The scene server opens the server
    after the display and closes it before.

    Singleton at "/sys/servers/shadow" (script class "kshadowserver2").
*/
#include "gfx2/klight.h"
#include "kernel/kref.h"
#include "kernel/kroot.h"

class kShader2;
class kShadowCaster2;
class matrix44;

class kShadowServer2 : public kRoot
{
public:
    enum CasterType
    {
        Static = 0,
        Skinned = 1,
    };

    kShadowServer2();
    /// Closes the server when it is open.
    ~kShadowServer2() override;
    /// The server (asserts that it exists).
    static kShadowServer2* Instance();
    /// True when the server exists.
    static bool HasInstance();

    /// Loads the shadow shader (asserts that it loads).
    bool Open();
    void Close();
    bool IsOpen() const;

    /// A new caster resource of a type (a null name makes a new one each
    /// call). The caller releases it.
    kShadowCaster2* NewShadowCaster(CasterType type, const char* rsrcName);
    /// A new caster of a type loaded from a mesh file's group, or null with
    /// a line naming owner when the file cannot be cast from.
    kShadowCaster2* LoadShadowCaster(CasterType type, const char* meshName, int groupIndex,
                                     const char* owner);

    /// Switches shadows on or off for all later frames.
    void SetEnableShadows(bool b);
    bool GetEnableShadows() const;

    //--- one frame -------------------------------------------------------------------
    /// False when no shadows are drawn this frame.
    bool BeginScene();
    /// Starts the volumes of one light. Spot lights cast like point lights.
    void BeginLight(const kLight& light);
    /// Draws the caster's volume for the current light, placed by modelMatrix.
    void RenderShadowCaster(kShadowCaster2* caster, const matrix44& modelMatrix);
    void EndLight();
    void EndScene();

    static const kClassModule Module;

private:
    static kShadowServer2* Singleton;

    kRef<kShader2> refShader;
    bool isOpen;
    bool inBeginScene;
    bool inBeginLight;
    bool enableShadows;
    kLight currentLight;
    int numShaderPasses;
};

#endif
