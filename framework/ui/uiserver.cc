/*
 * Keeps the single UI server. Open makes and activates the light, and Render draws the light and
 * each attached window once per frame, then sweeps out closed ones. Close, or destruction while
 * open, closes every window before releasing the light. The window list holds references to the
 * windows, and lightEntity holds the light from Open until Close.
 */
#include "ui/uiserver.h"

TOLL_IMPLEMENT_RTTI(UI::UIServer, Foundation::RefCounted)

namespace UI
{

UIServer* UIServer::Singleton = 0;

//------------------------------------------------------------------------------
UIServer::UIServer() :
    isOpen(false),
    time(0.0),
    frameTime(0.0),
    windows(16, 32)
{
    // A second server would overwrite the pointer Instance returns, so construction asserts that
    // none exists.
    k_assert(0 == Singleton);
    Singleton = this;
}

//------------------------------------------------------------------------------
UIServer::~UIServer()
{
    // Destroying an open server closes its windows and light first.
    if (this->isOpen) {
        this->Close();
    }
    k_assert(0 != Singleton);
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
UIServer::Open()
{
    k_assert(!this->isOpen);
    kLight light;
    light.SetType(kLight::Directional);
    light.SetRange(1.0f);
    light.SetDiffuse(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    light.SetSpecular(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    light.SetAmbient(vector4(0.2f, 0.2f, 0.2f, 1.0f));
    light.SetCastShadows(false);

    // The angles are given to the radian rotations as they stand.
    matrix44 transform;
    transform.RotateX(-45.0f);
    transform.RotateY(45.0f);
    this->lightEntity = LightGraphics::Create();
    this->lightEntity->Activate(light, transform);
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
UIServer::Close()
{
    k_assert(this->isOpen);
    this->CloseAllWindows();
    this->lightEntity->Deactivate();
    // Dropping the reference lets the light go once Deactivate is done.
    this->lightEntity = 0;
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
UIServer::AttachWindow(Window* window)
{
    k_assert(window);
    this->windows.Append(Ptr<Window>(window));
}

//------------------------------------------------------------------------------
void
UIServer::CloseAllWindows()
{
    for (int i = 0; i < this->windows.Size(); i++) {
        this->windows[i]->Close();
    }
    this->windows.Clear();
}

//------------------------------------------------------------------------------
void
UIServer::Render()
{
    // With no windows, even the light is not rendered.
    if (0 == this->windows.Size()) {
        return;
    }
    if (this->lightEntity.isvalid()) {
        this->lightEntity->Render(this->time, this->frameTime);
    }
    for (int i = 0; i < this->windows.Size(); i++) {
        this->windows[i]->Render();
    }
    // i only advances past windows that are kept, because after Erase the next window shifts into
    // slot i. With A, a closed B and C, erasing B at 1 moves C to 1, which is checked next.
    for (int i = 0; i < this->windows.Size();) {
        if (this->windows[i]->IsClosed()) {
            this->windows[i]->Close();
            this->windows.Erase(i);
        } else {
            i++;
        }
    }
}

} // namespace UI
