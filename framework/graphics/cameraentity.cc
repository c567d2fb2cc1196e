#include "graphics/cameraentity.h"
#include "gfx2/kgfxserver2.h"

#include <cmath>

TOLL_IMPLEMENT_RTTI(Graphics::CameraEntity, Graphics::Entity)

namespace Graphics
{

//------------------------------------------------------------------------------
CameraEntity::CameraEntity() :
    camera(60.0f, 4.0f / 3.0f, 0.1f, 5000.0f),
    viewProjDirty(true)
{
}

//------------------------------------------------------------------------------
/**
    Controllers change the camera description directly, so the
    view-projection cannot know when; it is rebuilt once per frame.
*/
void
CameraEntity::UpdateProjection()
{
    this->viewProjDirty = true;
}

//------------------------------------------------------------------------------
Entity::Type
CameraEntity::GetType() const
{
    return Camera;
}

//------------------------------------------------------------------------------
void
CameraEntity::OnActivate()
{
    Entity::OnActivate();
    this->SetLocalBox(this->GetViewBox());
}

//------------------------------------------------------------------------------
bbox3
CameraEntity::GetViewBox() const
{
    bbox3 box;
    if (kCamera2::Perspective == this->camera.GetType()) {
        const float far = this->camera.GetFarPlane();
        const float t = std::tan(this->camera.GetAngleOfView() * 0.5f) * far;
        const float aspect = this->camera.GetAspectRatio();
        box.vmin.Set(-t * aspect, -t, this->camera.GetNearPlane());
        box.vmax.Set(t * aspect, t, far);
    } else {
        const float w = this->camera.GetWidth() * 0.5f;
        const float h = this->camera.GetHeight() * 0.5f;
        box.vmin.Set(-w, -h, -1000000.0f);
        box.vmax.Set(w, h, 1000000.0f);
    }
    return box;
}

//------------------------------------------------------------------------------
void
CameraEntity::SetTransform(const matrix44& m)
{
    this->viewProjDirty = true;
    Entity::SetTransform(m);
}

//------------------------------------------------------------------------------
void
CameraEntity::UpdateViewProjection()
{
    k_assert(this->viewProjDirty);
    matrix44 view = this->transform;
    view.InvertSimple();
    this->viewProjection = view * this->camera.GetProjection();
    this->viewProjDirty = false;
}

//------------------------------------------------------------------------------
const matrix44&
CameraEntity::GetViewProjection()
{
    if (this->viewProjDirty) {
        this->UpdateViewProjection();
    }
    return this->viewProjection;
}

//------------------------------------------------------------------------------
/**
    The outcode test of the eight corners in clip space, done per clip
    plane: a corner is outside a plane when the plane's function (x + w,
    w - x, y + w, w - y, z + w or w - z) is negative there. The corners are
    the min corner's image plus the images of the box's edges, so each
    plane's least and greatest value over the corners come from one sum:
    all corners outside one plane is Outside, no corner outside any plane
    is Inside. The cell tree asks this of every cell it visits.
*/
Entity::ClipStatus
CameraEntity::GetBoxClipStatus(const bbox3& box)
{
    const matrix44& m = this->GetViewProjection();
    const vector3 size = box.vmax - box.vmin;
    const vector4 base = m.Transform(vector4(box.vmin, 1.0f));
    const vector4 edges[3] = {
        vector4(m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3]) * size.x,
        vector4(m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3]) * size.y,
        vector4(m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3]) * size.z,
    };
    bool inside = true;
    for (int plane = 0; plane < 6; plane++) {
        // Component (x, y or z) and its sign in the plane's function.
        const int axis = plane >> 1;
        const float sign = (plane & 1) ? -1.0f : 1.0f;
        auto f = [axis, sign](const vector4& v) {
            const float c = (0 == axis) ? v.x : ((1 == axis) ? v.y : v.z);
            return sign * c + v.w;
        };
        float least = f(base);
        float greatest = least;
        for (const vector4& edge : edges) {
            const float d = f(edge);
            (d < 0.0f ? least : greatest) += d;
        }
        if (greatest < 0.0f) {
            return Outside;
        }
        inside = inside && (least >= 0.0f);
    }
    return inside ? Inside : Clipped;
}

//------------------------------------------------------------------------------
void
CameraEntity::OnRenderBefore()
{
    kGfxServer2::Instance()->SetCamera(this->camera);
    const int num = this->GetNumLinks(CameraLink);
    for (int i = 0; i < num; i++) {
        Entity* link = this->GetLinkAt(CameraLink, i);
        k_assert(link && (link != this));
        link->OnRenderBefore();
    }
}

//------------------------------------------------------------------------------
void
CameraEntity::OnRenderAfter()
{
    const int num = this->GetNumLinks(CameraLink);
    for (int i = 0; i < num; i++) {
        Entity* link = this->GetLinkAt(CameraLink, i);
        k_assert(link && (link != this));
        link->OnRenderAfter();
    }
}

//------------------------------------------------------------------------------
void
CameraEntity::Render()
{
    const int num = this->GetNumLinks(CameraLink);
    for (int i = 0; i < num; i++) {
        Entity* link = this->GetLinkAt(CameraLink, i);
        k_assert(link && (link != this) && (link->IsVisible()));
        link->Render();
    }
}

} // namespace Graphics
