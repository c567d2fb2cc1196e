// The Direct3D 9 server's transforms and lights: what they hand to the
// shared shader's parameters, or to the device's fixed-function lights.
#include "gfx2/kd3d9server.h"
#include "gfx2/kshader2.h"
#include "mathlib/kmath.h"
#include "platform/gfx/gfxdevice.h"

#include <algorithm>

namespace
{

// Returns the translation row of a row-major matrix. On an inverse view or inverse model-view
// matrix, that row is the eye position in world or model space.
vector3 Translation(const matrix44& m)
{
    return vector3(m.m[3][0], m.m[3][1], m.m[3][2]);
}

// Copies r, g, b, a straight across with no scaling, so the device color keeps whatever float
// range the caller used.
gfx::ColorValue DeviceColor(const vector4& c)
{
    return gfx::ColorValue{ c.x, c.y, c.z, c.w };
}

/// The fixed-function lights the device switches.
uint32_t DeviceLightCount(const gfx::Caps& caps)
{
    // With maxActiveLights 4 this gives 4, and with 16 it gives 8. ClearLights therefore switches
    // off at most eight device slots.
    return std::min<uint32_t>(caps.maxActiveLights, 8);
}

} // namespace

// Hands the matrix to the base class first. It then reads entries of this->transform, including
// inverses and products, and copies to the shared shader only those parameters the changed matrix
// touches.
void kD3D9Server::SetTransform(TransformType type, const matrix44& matrix)
{
    kGfxServer2::SetTransform(type, matrix);
    // Without a shared shader, only the base class state changes.
    if (!this->refSharedShader.IsValid()) {
        return;
    }
    kShader2* shared = this->refSharedShader.Get();
    // With the MvpOnly hint set, only the model-view-projection matrix and the model-space eye
    // position go out. View, model, inverse, projection and texture matrices are skipped.
    const bool all = 0 == (this->hints & MvpOnly);
    const matrix44* t = this->transform;
    switch (type) {
        case Model:
            if (all) {
                shared->SetMatrix(kShaderState::Model, t[Model]);
                shared->SetMatrix(kShaderState::InvModel, t[InvModel]);
                shared->SetMatrix(kShaderState::ModelView, t[ModelView]);
                shared->SetMatrix(kShaderState::InvModelView, t[InvModelView]);
            }
            shared->SetMatrix(kShaderState::ModelViewProjection, t[ModelViewProjection]);
            // ModelEyePos is the camera in model space, taken from the inverse model-view. A model
            // change moves it as well, so it is resent here.
            shared->SetVector3(kShaderState::ModelEyePos, Translation(t[InvModelView]));
            break;
        case View:
            if (all) {
                shared->SetMatrix(kShaderState::View, t[View]);
                shared->SetMatrix(kShaderState::InvView, t[InvView]);
                shared->SetMatrix(kShaderState::ModelView, t[ModelView]);
                shared->SetMatrix(kShaderState::InvModelView, t[InvModelView]);
                // EyePos depends on the view alone, so a model change never resends it.
                shared->SetVector3(kShaderState::EyePos, Translation(t[InvView]));
            }
            shared->SetMatrix(kShaderState::ModelViewProjection, t[ModelViewProjection]);
            shared->SetVector3(kShaderState::ModelEyePos, Translation(t[InvModelView]));
            break;
        case Projection:
            if (all) {
                shared->SetMatrix(kShaderState::Projection, t[Projection]);
            }
            // A projection change leaves both eye positions as they were, so only the combined
            // matrix is resent.
            shared->SetMatrix(kShaderState::ModelViewProjection, t[ModelViewProjection]);
            break;
        case Texture0:
        case Texture1:
        case Texture2:
        case Texture3:
            if (all) {
                // Assumes Texture0..Texture3 are consecutive. Texture2 gives stage 2 and parameter
                // TextureTransform0 + 2.
                const int stage = int(type) - int(Texture0);
                shared->SetMatrix(kShaderState::Param(kShaderState::TextureTransform0 + stage), t[type]);
            }
            break;
        default:
            break;
    }
}

//------------------------------------------------------------------------------
void kD3D9Server::ClearLights()
{
    k_assert(this->d3d9Device);
    kGfxServer2::ClearLights();
    // Only fixed-function lighting has device slots to switch off. Under shader lighting the base
    // class reset is all there is.
    if (FFP == this->lightingType) {
        const uint32_t num = DeviceLightCount(this->devCaps);
        for (uint32_t i = 0; i < num; i++) {
            gfx::Result hr = this->d3d9Device->LightEnable(i, false);
            k_assert(gfx::Succeeded(hr));
        }
    }
}

// Clears the base class light, then disables the matching device slot whatever the lighting type.
// A negative index wraps to a large unsigned value and fails the bound check, so no slot is
// touched.
void kD3D9Server::ClearLight(int index)
{
    kGfxServer2::ClearLight(index);
    if (uint32_t(index) < this->devCaps.maxActiveLights) {
        k_assert(this->d3d9Device);
        gfx::Result hr = this->d3d9Device->LightEnable(uint32_t(index), false);
        k_assert(gfx::Succeeded(hr));
    }
}

// The base class returns the light count after adding, so the new light takes device slot
// numLights - 1. For example, the third light goes to slot 2.
int kD3D9Server::AddLight(const kLight& light)
{
    k_assert(light.GetRange() > 0.0f);
    const int numLights = kGfxServer2::AddLight(light);
    const matrix44& m = light.GetTransform();
    switch (this->lightingType) {
        case Off:
            // With lighting off, only the light transform is recorded.
            this->SetTransform(Light, m);
            break;
        case FFP: {
            k_assert(this->d3d9Device);
            // The device keeps one global ambient state. It is set only by the light that brings
            // the count to 1, so later lights leave it as it is.
            if (1 == numLights) {
                const vector4& a = light.GetAmbient();
                this->d3d9Device->SetRenderState(gfx::RS_AMBIENT, ColorToDevice(a.x, a.y, a.z, a.w));
            }
            gfx::Light d3dLight = {};
            switch (light.GetType()) {
                case kLight::Directional:
                    d3dLight.type = gfx::LIGHT_DIRECTIONAL;
                    break;
                case kLight::Spot:
                    d3dLight.type = gfx::LIGHT_SPOT;
                    break;
                // Any type other than directional or spot goes to the device as a point light.
                default:
                    d3dLight.type = gfx::LIGHT_POINT;
                    break;
            }
            d3dLight.diffuse = DeviceColor(light.GetDiffuse());
            d3dLight.specular = DeviceColor(light.GetSpecular());
            d3dLight.ambient = DeviceColor(light.GetAmbient());
            // Position is the translation row. Direction is the negated third row, so the light
            // shines along -z of its transform.
            d3dLight.position = gfx::Vector3{ m.m[3][0], m.m[3][1], m.m[3][2] };
            d3dLight.direction = gfx::Vector3{ -m.m[2][0], -m.m[2][1], -m.m[2][2] };
            d3dLight.range = light.GetRange();
            d3dLight.falloff = 1.0f;
            d3dLight.attenuation0 = 0.0f;
            // The device divides by a0 + a1*d + a2*d*d. With a0 = 0 the factor is range / (5d):
            // for range 10 it is 1 at distance 2 and 0.2 at distance 10.
            d3dLight.attenuation1 = 5.0f / light.GetRange();
            d3dLight.attenuation2 = 0.0f;
            d3dLight.theta = 0.0f;
            // Theta 0 and phi pi make a spot cone with no inner core and a full 180-degree outer
            // angle, with falloff 1 across it.
            d3dLight.phi = K_PI;
            gfx::Result hr = this->d3d9Device->SetLight(uint32_t(numLights - 1), d3dLight);
            k_assert(gfx::Succeeded(hr));
            hr = this->d3d9Device->LightEnable(uint32_t(numLights - 1), true);
            k_assert(gfx::Succeeded(hr));
            break;
        }
        case Shader: {
            // The light transform is recorded here too. Each light parameter is then sent only if
            // the shared shader declares it.
            this->SetTransform(Light, m);
            k_assert(this->refSharedShader.IsValid());
            kShader2* shared = this->refSharedShader.Get();
            // The light parameters go only to a shared shader that has them.
            if (shared->IsParameterUsed(kShaderState::LightPos)) {
                // For a directional light, LightPos carries the transform's third row, not
                // negated, instead of a position. Every other type sends the translation row.
                const vector3 pos = kLight::Directional == light.GetType()
                                        ? vector3(m.m[2][0], m.m[2][1], m.m[2][2])
                                        : Translation(m);
                shared->SetVector3(kShaderState::LightPos, pos);
            }
            if (shared->IsParameterUsed(kShaderState::LightType)) {
                // Sent as the kLight enum's integer, so the effect has to use the same numbering.
                shared->SetInt(kShaderState::LightType, int(light.GetType()));
            }
            if (shared->IsParameterUsed(kShaderState::LightRange)) {
                shared->SetFloat(kShaderState::LightRange, light.GetRange());
            }
            if (shared->IsParameterUsed(kShaderState::LightDiffuse)) {
                shared->SetVector4(kShaderState::LightDiffuse, light.GetDiffuse());
            }
            if (shared->IsParameterUsed(kShaderState::LightSpecular)) {
                shared->SetVector4(kShaderState::LightSpecular, light.GetSpecular());
            }
            if (shared->IsParameterUsed(kShaderState::LightAmbient)) {
                shared->SetVector4(kShaderState::LightAmbient, light.GetAmbient());
            }
            if (shared->IsParameterUsed(kShaderState::ShadowIndex)) {
                shared->SetVector4(kShaderState::ShadowIndex, light.GetShadowLightIndex());
            }
            break;
        }
    }
    return numLights;
}
