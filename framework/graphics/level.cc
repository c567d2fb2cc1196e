/*
 * Runs a level's frame: BeginRender clears last frame's links, links the camera to the lights it
 * sees, each of those lights to the shapes it reaches and the camera to the shapes it sees, then
 * opens the scene. Render lets the camera attach its links' render contexts and has the scene
 * server end and draw the scene. Entities enter the cell tree only through AttachEntity, which
 * activates them first, and leave through RemoveEntity, which deactivates them after taking them
 * out of their cell. The current camera is itself such an entity, so it is attached and removed
 * along with the root cell.
 */
#include "graphics/level.h"
#include "gfx2/kgfxserver2.h"
#include "scene/ksceneserver.h"

TOLL_IMPLEMENT_RTTI(Graphics::Level, Foundation::RefCounted)

namespace Graphics
{

//------------------------------------------------------------------------------
Level::Level() :
    cameraPosWatcher("tollCameraPos", kArg::Float4),
    profFindVisibleLights("profTollGfxFindVisibleLights"),
    profFindLitObjects("profTollGfxFindLitObjects"),
    profFindVisibleObjects("profTollGfxFindVisibleObjects"),
    profCameraRenderBefore("profTollGfxCameraRenderBefore"),
    profCameraRender("profTollGfxCameraRender"),
    profClearLinks("profTollGfxClearLinks")
{
    // Made once and kept for the level's life, so each new root cell gets the same camera back.
    this->defaultCamera = kNew(CameraEntity);
}

//------------------------------------------------------------------------------
Level::~Level()
{
    // Detaching the root also removes the current camera from the tree and deactivates it.
    this->SetRootCell(0);
}

//------------------------------------------------------------------------------
void
Level::SetRootCell(Cell* cell)
{
    if (this->rootCell.isvalid()) {
        // The camera leaves the old tree while that tree is still attached to the level.
        this->SetCamera(0);
        this->rootCell->OnRemoveFromLevel();
    }
    this->rootCell = cell;
    if (cell) {
        cell->OnAttachToLevel(this);
        this->SetCamera(this->defaultCamera);
    }
}

//------------------------------------------------------------------------------
void
Level::SetCamera(CameraEntity* camera)
{
    if (this->curCamera.isvalid()) {
        // The local reference keeps the old camera alive through its removal even though curCamera
        // no longer holds it.
        const Ptr<CameraEntity> old = this->curCamera;
        this->curCamera = 0;
        this->RemoveEntity(old);
    }
    this->curCamera = camera;
    if (camera) {
        this->AttachEntity(camera);
    }
}

//------------------------------------------------------------------------------
void
Level::AttachEntity(Entity* entity)
{
    k_assert(this->rootCell != 0);
    entity->OnActivate();
    this->rootCell->InsertEntity(entity);
}

//------------------------------------------------------------------------------
void
Level::RemoveEntity(Entity* entity)
{
    // Keeps the entity alive until OnDeactivate returns, in case its cell held the other
    // references.
    const Ptr<Entity> hold(entity);
    if (entity->GetCell()) {
        entity->GetCell()->RemoveEntity(entity);
    }
    entity->OnDeactivate();
}

//------------------------------------------------------------------------------
bool
Level::BeginRender()
{
    k_assert(this->rootCell != 0);
    k_assert(this->curCamera != 0);

    this->profClearLinks.Start();
    // Only linked entities hold links; walking the cells would visit every
    // occupied one.
    Entity::ClearLinksOfAll(Entity::CameraLink);
    Entity::ClearLinksOfAll(Entity::LightLink);
    this->profClearLinks.Stop();

    CameraEntity* camera = this->curCamera.get();
    // The projection is brought up to date before the visibility passes below use the camera.
    camera->UpdateProjection();
    const vector3 pos = camera->GetTransform().GetTranslation();
    // The position is published with w set to 0.
    this->cameraPosWatcher->SetF4(vector4(pos.x, pos.y, pos.z, 0.0f));

    this->profFindVisibleLights.Start();
    this->rootCell->UpdateLinks(camera, Entity::Light, Entity::CameraLink, this->stats);
    this->profFindVisibleLights.Stop();

    this->profFindLitObjects.Start();
    // Read before the shape pass below adds shapes to the camera's CameraLink, so at this point
    // the array holds only lights, as the assert checks.
    const int numLights = camera->GetNumLinks(Entity::CameraLink);
    for (int i = 0; i < numLights; i++) {
        Entity* lightEntity = camera->GetLinkAt(Entity::CameraLink, i);
        k_assert(lightEntity->GetType() == Entity::Light);
        this->rootCell->UpdateLinks(lightEntity, Entity::Shape, Entity::LightLink, this->stats);
    }
    this->profFindLitObjects.Stop();

    this->profFindVisibleObjects.Start();
    // Runs last, so from here on the camera's CameraLink holds both its lights and its visible
    // shapes.
    this->rootCell->UpdateLinks(camera, Entity::Shape, Entity::CameraLink, this->stats);
    this->profFindVisibleObjects.Stop();

    // The result of the scene server's BeginScene tells the caller whether to go on to Render.
    return kSceneServer::Instance()->BeginScene(camera->GetTransform());
}

//------------------------------------------------------------------------------
void
Level::Render()
{
    CameraEntity* camera = this->curCamera.get();
    this->profCameraRenderBefore.Start();
    camera->OnRenderBefore();
    this->profCameraRenderBefore.Stop();

    this->profCameraRender.Start();
    camera->Render();
    this->profCameraRender.Stop();

    kSceneServer* scene = kSceneServer::Instance();
    // EndScene comes only after the camera has attached all render contexts, and RenderScene then
    // draws what was collected.
    scene->EndScene();
    scene->RenderScene();
}

//------------------------------------------------------------------------------
void
Level::EndRender()
{
}

//------------------------------------------------------------------------------
void
Level::RenderDebug()
{
    kGfxServer2* gfx = kGfxServer2::Instance();
    // The boxes are drawn between the graphics server's BeginShapes and EndShapes.
    gfx->BeginShapes();
    this->rootCell->RenderDebug();
    gfx->EndShapes();
}

} // namespace Graphics
