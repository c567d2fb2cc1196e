#ifndef TOLL_GAME_ENTITY_H
#define TOLL_GAME_ENTITY_H
//------------------------------------------------------------------------------
/**
    @class Game::Entity
    The base of everything that lives in a game level. An entity is a
    container of optional components: a database entity with its attributes,
    graphics entities, a physics entity, an audio entity and six controllers
    (input, motion, camera, audio, graphics, state machine) that receive
    messages through the entity's dispatcher. Each component has its own
    virtual Create, Setup and Cleanup operations, so a subclass chooses its
    components by overriding the Create operations.

    Attaching to a level (OnAttachToLevel) gives the entity its unique id,
    makes its dispatcher a port of the message server and creates and sets
    up its components; removal (OnRemoveFromLevel) cleans them up and
    releases them. The level calls the per-frame operations in fixed
    phases; while an entity is paused its entity time stands still.

    An entity may be attached again after removal: it keeps its unique id
    and the attributes set on it, and gets new components.
*/
#include "db/attr.h"
#include "db/entity.h"
#include "db/resourceset.h"
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector3.h"
#include "message/dispatcher.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "util/kvariant.h"

namespace Audio
{
class Entity;
}
namespace Graphics
{
class Entity;
}
namespace Physics
{
class Entity;
}
namespace Control
{
class Controller;
class Motion;
}

namespace Game
{

class Level;

class Entity : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Entity();
    /// Asserts that the entity is detached and holds no components.
    virtual ~Entity();

    virtual void SetTransform(const matrix44& m);
    virtual void SetVelocity(const vector3& v);

    //--- level membership, called by Game::Level -----------------------------
    virtual void OnAttachToLevel(Level* l);
    virtual void OnRemoveFromLevel();

    //--- per-frame phases, in the order the level calls them ------------------
    /// Unless paused: the entity time follows the game time.
    virtual void OnBeginFrame();
    virtual void OnMoveBefore();
    virtual void OnMoveAfter();
    virtual void OnUpdateAudio();
    virtual void OnUpdateGraphics();
    virtual void OnUpdateFsm();
    /// Only for the entity with the camera focus.
    virtual void OnUpdateCamera();
    virtual void OnEndFrame();

    //--- focus, changed only by the level -------------------------------------
    virtual bool CanControlCamera() const;
    virtual void OnObtainCameraFocus();
    virtual void OnLoseCameraFocus();
    virtual bool CanHandleInput() const;
    virtual void OnObtainInputFocus();
    virtual void OnLoseInputFocus();

    //--- attributes -----------------------------------------------------------
    /// Appends an attribute to the database entity (asserted); an earlier
    /// one of the same name stays first.
    virtual void SetAttr(const kString& name, const kVariant& value);
    /// The first attribute set of that name, null when none is (or without
    /// a database entity); the database row is not searched.
    virtual const kVariant* GetAttr(const char* name) const;

    virtual void OnRenderDebug();

    //--- components -----------------------------------------------------------
    virtual void CreateDbEntity();
    virtual void CleanupDbEntity();
    /// Activates the database entity at the location and takes the
    /// resource set its row names.
    virtual void SetupDbEntity();
    virtual void CreateGraphicsEntities();
    virtual void SetupGraphicsEntities();
    virtual void CleanupGraphicsEntities();
    virtual void CreatePhysicsEntity();
    virtual void SetupPhysicsEntity();
    virtual void CleanupPhysicsEntity();
    virtual void CreateAudioEntity();
    virtual void SetupAudioEntity();
    virtual void CleanupAudioEntity();
    virtual void CreateInputController();
    virtual void SetupInputController();
    virtual void CleanupInputController();
    virtual void CreateMotionController();
    virtual void SetupMotionController();
    virtual void CleanupMotionController();
    virtual void CreateCameraController();
    virtual void SetupCameraController();
    virtual void CleanupCameraController();
    virtual void CreateAudioController();
    virtual void SetupAudioController();
    virtual void CleanupAudioController();
    virtual void CreateGraphicsController();
    virtual void SetupGraphicsController();
    virtual void CleanupGraphicsController();
    virtual void CreateFsmController();
    virtual void SetupFsmController();
    virtual void CleanupFsmController();

    //--- read access ----------------------------------------------------------
    /// The level the entity is attached to, or null.
    Level* GetLevel() const;
    bool HasCameraFocus() const;
    bool HasInputFocus() const;
    Message::Dispatcher* GetDispatcher() const;
    /// Null until set or created.
    Db::Entity* GetDbEntity() const;
    /// Null unless the database row names one.
    Db::ResourceSet* GetResourceSet() const;
    /// Null unless CreatePhysicsEntity made one.
    Physics::Entity* GetPhysicsEntity() const;
    /// Null unless CreateAudioEntity made one.
    Audio::Entity* GetAudioEntity() const;
    /// The graphics entities CreateGraphicsEntities added.
    int GetNumGraphicsEntities() const;
    Graphics::Entity* GetGraphicsEntityAt(int index) const;
    const kArray<Ptr<Graphics::Entity>>& GetGraphicsEntities() const;
    const matrix44& GetTransform() const;
    const vector3& GetVelocity() const;
    /// Seconds since the entity was attached, by the game time.
    double GetEntityTime() const;
    /// 0 until the game server first registers the entity.
    int GetUniqueId() const;
    const kString& GetName() const;
    const kString& GetDbLocation() const;
    bool IsMarkedForRemoval() const;
    bool IsPaused() const;
    /// One resource the resource set gives for the name, or null.
    const char* GetResource(const char* name) const;
    /// The controllers, each null unless its Create operation made one.
    Control::Controller* GetInputController() const;
    Control::Motion* GetMotionController() const;
    Control::Controller* GetCameraController() const;
    Control::Controller* GetAudioController() const;
    Control::Controller* GetGraphicsController() const;
    Control::Controller* GetFsmController() const;

    //--- setters --------------------------------------------------------------
    void SetName(const kString& n);
    /// "database:table:row id", or empty for none.
    void SetDbLocation(const kString& location);
    /// The level removes a marked entity at the start of its next frame.
    void SetMarkedForRemoval(bool b);
    void SetPaused(bool b);
    /// Restarts the entity's clock: its time is 0 from the game time on.
    void ResetEntityTime();
    void SetDbEntity(Db::Entity* e);
    /// Given once by the game server.
    void SetUniqueId(int id);
    /// For CreateGraphicsEntities: appends one; the first is the one the
    /// base set-up gives the row's "Graphics" resource.
    void AddGraphicsEntity(Graphics::Entity* e);
    /// For the Create operations of the controllers.
    void SetInputController(Control::Controller* c);
    void SetMotionController(Control::Motion* c);
    void SetCameraController(Control::Controller* c);
    void SetAudioController(Control::Controller* c);
    void SetGraphicsController(Control::Controller* c);
    void SetFsmController(Control::Controller* c);

    /// Attaches a held controller to the dispatcher and activates it.
    void AttachController(Control::Controller* c);
    /// Takes it off the dispatcher, drops what it still queues and
    /// deactivates it.
    void RemoveController(Control::Controller* c);

protected:
    /// For the entity types with a transform animation: an animation
    /// motion controller playing the entity's own "anim" attribute, only
    /// when that is set; the controller when made, else null.
    Control::Motion* CreateAnimMotion();
    /// Attaches the motion controller and starts it unpaused, from the start.
    void StartAnimMotion();
    /// For CreatePhysicsEntity of the entity types that have physics.
    void SetPhysicsEntity(Physics::Entity* e);
    /// For CreateAudioEntity of the entity types that have sound.
    void SetAudioEntity(Audio::Entity* e);

private:
    /// The set-up and clean-up steps below ask here whether one exists.
    bool HasGraphicsEntities() const { return this->graphicsEntities.Size() > 0; }
    bool HasPhysicsEntity() const { return this->physicsEntity.isvalid(); }
    bool HasAudioEntity() const { return this->audioEntity.isvalid(); }
    enum ControllerSlot
    {
        InputController,
        MotionController,
        CameraController,
        AudioController,
        GraphicsController,
        FsmController,
    };
    bool HasController(ControllerSlot slot) const;
    void ReleaseControllers();

    void CreateComponents();
    void SetupComponents();
    void CleanupComponents();

    Ptr<Message::Dispatcher> dispatcher;
    Ptr<Db::ResourceSet> resourceSet;
    Ptr<Db::Entity> dbEntity;
    Ptr<Physics::Entity> physicsEntity;
    Ptr<Audio::Entity> audioEntity;
    kArray<Ptr<Graphics::Entity>> graphicsEntities;
    Ptr<Control::Controller> inputController;
    Ptr<Control::Motion> motionController;
    Ptr<Control::Controller> cameraController;
    Ptr<Control::Controller> audioController;
    Ptr<Control::Controller> graphicsController;
    Ptr<Control::Controller> fsmController;
    /// The attributes set on the entity, kept while it is detached.
    kArray<Db::Attr> keptAttrs;

    double attachTime;
    double entityTime;
    kString name;
    kString dbLocation;
    matrix44 transform;
    vector3 velocity;
    bool hasCameraFocus;
    bool hasInputFocus;
    bool markedForRemoval;
    bool paused;
    int uniqueId;
    Level* level;
};

//------------------------------------------------------------------------------
inline Level*
Entity::GetLevel() const
{
    return this->level;
}

inline bool
Entity::HasCameraFocus() const
{
    return this->hasCameraFocus;
}

inline bool
Entity::HasInputFocus() const
{
    return this->hasInputFocus;
}

inline Message::Dispatcher*
Entity::GetDispatcher() const
{
    return this->dispatcher.get();
}

inline Db::Entity*
Entity::GetDbEntity() const
{
    return this->dbEntity.isvalid() ? this->dbEntity.get() : nullptr;
}

inline Db::ResourceSet*
Entity::GetResourceSet() const
{
    return this->resourceSet.isvalid() ? this->resourceSet.get() : nullptr;
}

inline int
Entity::GetNumGraphicsEntities() const
{
    return this->graphicsEntities.Size();
}

inline Graphics::Entity*
Entity::GetGraphicsEntityAt(int index) const
{
    return this->graphicsEntities[index].get();
}

inline const kArray<Ptr<Graphics::Entity>>&
Entity::GetGraphicsEntities() const
{
    return this->graphicsEntities;
}

inline const matrix44&
Entity::GetTransform() const
{
    return this->transform;
}

inline const vector3&
Entity::GetVelocity() const
{
    return this->velocity;
}

inline double
Entity::GetEntityTime() const
{
    return this->entityTime;
}

inline int
Entity::GetUniqueId() const
{
    return this->uniqueId;
}

inline const kString&
Entity::GetName() const
{
    return this->name;
}

inline const kString&
Entity::GetDbLocation() const
{
    return this->dbLocation;
}

inline bool
Entity::IsMarkedForRemoval() const
{
    return this->markedForRemoval;
}

inline bool
Entity::IsPaused() const
{
    return this->paused;
}

inline void
Entity::SetName(const kString& n)
{
    this->name = n;
}

inline void
Entity::SetDbLocation(const kString& location)
{
    this->dbLocation = location;
}

inline void
Entity::SetMarkedForRemoval(bool b)
{
    this->markedForRemoval = b;
}

inline void
Entity::SetPaused(bool b)
{
    this->paused = b;
}

inline void
Entity::SetDbEntity(Db::Entity* e)
{
    this->dbEntity = e;
}

inline void
Entity::SetUniqueId(int id)
{
    this->uniqueId = id;
}

} // namespace Game

#endif
