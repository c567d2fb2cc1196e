#ifndef K_SHADER2_H
#define K_SHADER2_H
//------------------------------------------------------------------------------
/**
    @class kShader2
    A shader resource: the effect that draws what the graphics server binds
    (SetShader). The device server's subclass holds the compiled effect.

    Parameters are set by their well-known number (kShaderState). A draw
    follows the protocol Begin (the number of passes), then per pass
    BeginPass, the draws, CommitChanges after parameter changes inside the
    pass, EndPass, and finally End. The base has no effect: it uses no
    parameter, ignores every setting and has no passes.
*/
#include "gfx2/kshaderstate.h"
#include "resource/kresource.h"

class kTexture2;
class matrix44;
class vector3;
class vector4;

class kShader2 : public kResource
{
public:
    //--- parameters -------------------------------------------------------------
    /// True when the effect has the parameter.
    virtual bool IsParameterUsed(kShaderState::Param p);
    virtual void SetBool(kShaderState::Param p, bool val);
    virtual void SetInt(kShaderState::Param p, int val);
    virtual void SetFloat(kShaderState::Param p, float val);
    virtual void SetVector4(kShaderState::Param p, const vector4& val);
    /// Sent with w = 1.
    virtual void SetVector3(kShaderState::Param p, const vector3& val);
    virtual void SetMatrix(kShaderState::Param p, const matrix44& val);
    /// Null sets no texture.
    virtual void SetTexture(kShaderState::Param p, kTexture2* tex);

    //--- drawing protocol -------------------------------------------------------
    /// Starts the technique (saving the device state when asked); the
    /// number of passes.
    virtual int Begin(bool saveState);
    virtual void BeginPass(int pass);
    /// Hands parameters changed inside a pass to the device.
    virtual void CommitChanges();
    virtual void EndPass();
    /// Ends the technique (restoring the saved state).
    virtual void End();

    /// The class module of kshader2.
    static const kClassModule Module;
};

#endif
