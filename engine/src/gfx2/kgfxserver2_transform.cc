// The transforms of the graphics server: the caller types, what is derived
// from them, the stacks and the mouse ray through the camera.
#include "gfx2/kgfxserver2.h"

void kGfxServer2::SetTransform(TransformType type, const matrix44& matrix)
{
    k_assert(uint(type) < NumTransformTypes);
    matrix44* t = this->transform;
    // Only what depends on the type set is derived again.
    switch (type) {
        case Model:
            t[Model] = matrix;
            t[InvModel] = matrix;
            t[InvModel].InvertSimple();
            t[ModelView] = t[Model] * t[View];
            t[InvModelView] = t[InvView] * t[InvModel];
            t[ModelLight] = t[Model] * t[Light];
            t[InvModelLight] = t[Light] * t[InvModel];
            t[ModelViewProjection] = t[ModelView] * t[Projection];
            break;
        case View:
            t[View] = matrix;
            t[InvView] = matrix;
            t[InvView].InvertSimple();
            t[ModelView] = t[Model] * t[View];
            t[InvModelView] = t[InvView] * t[InvModel];
            t[ViewProjection] = t[View] * t[Projection];
            t[ModelViewProjection] = t[ModelView] * t[Projection];
            break;
        case Projection:
            t[Projection] = matrix;
            t[ViewProjection] = t[View] * t[Projection];
            t[ModelViewProjection] = t[ModelView] * t[Projection];
            break;
        case Light:
            t[Light] = matrix;
            t[ModelLight] = t[Model] * t[Light];
            t[InvModelLight] = t[Light] * t[InvModel];
            break;
        case Texture0:
        case Texture1:
        case Texture2:
        case Texture3:
        case ShadowProjection:
            t[type] = matrix;
            break;
        default:
            kError("kGfxServer2::SetTransform() Trying to set read-only transform type!");
    }
}

void kGfxServer2::PushTransform(TransformType type, const matrix44& matrix)
{
    k_assert(uint(type) < NumTransformTypes);
    k_assert(this->transformTopOfStack[type] < MaxTransformStackDepth);
    this->transformStack[type][this->transformTopOfStack[type]++] = this->transform[type];
    this->SetTransform(type, matrix);
}

const matrix44& kGfxServer2::PopTransform(TransformType type)
{
    k_assert(uint(type) < NumTransformTypes);
    // Pops pair with pushes; an empty stack has nothing to restore.
    k_assert(this->transformTopOfStack[type] > 0);
    const int top = --this->transformTopOfStack[type];
    this->SetTransform(type, this->transformStack[type][top]);
    return this->transform[type];
}

line3 kGfxServer2::ComputeWorldMouseRay(const vector2& mousePos, float length) const
{
    // From the mouse to the far plane in view space, then to a point just in
    // front of the near plane (y flipped: the mouse's y grows downwards).
    const vector3 screen(2.0f * (mousePos.x - 0.5f), 2.0f * (mousePos.y - 0.5f), 1.0f);
    const vector3 p = this->camera.GetInvProjection().TransformCoord(screen);
    const float s = 1.1f * this->camera.GetNearPlane();
    const vector3 q(s * p.x, -s * p.y, s * p.z);

    const matrix44& invView = this->transform[InvView];
    const vector3 start = invView.TransformCoord(q);
    vector3 dir = start - invView.GetTranslation();
    dir.Normalize();
    return line3(start, start + dir * length);
}
