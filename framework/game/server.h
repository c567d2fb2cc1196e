#ifndef TOLL_GAME_SERVER_H
#define TOLL_GAME_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Game::Server
    The game-logic server singleton. It owns the current level, creates
    levels and entities by type name, carries the game time and frame time
    that the game state sets each frame and runs the current level's frame.

    Every entity gets a unique id when it is first attached: ids count from
    1, only grow and stay with the entity for its whole life, also across a
    removal and a new attachment, so they are never reused while the program
    runs. The attached entities are indexed by id; physics contacts and the
    side-scroller entities find each other through it.

    Layers above derive their servers from this one and extend CreateEntity
    with their own entity types.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "game/entity.h"
#include "game/level.h"
#include "util/kkeyarray.h"
#include "util/kstring.h"

namespace Game
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Asserts that the server is closed and holds no level.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    virtual bool Open();
    /// Removes the current level.
    virtual void Close();
    bool IsOpen() const;

    /// A new, empty level.
    virtual Level* CreateLevel();
    /// Removes the current level with its entities and makes the given one
    /// (or none) current; the current level again changes nothing.
    virtual void SetCurrentLevel(Level* l);
    /// The current level, or null.
    Level* GetCurrentLevel() const;

    /// The game time in seconds.
    virtual double GetTime() const;
    void SetTime(double t);
    double GetFrameTime() const;
    void SetFrameTime(double t);
    /// Counts the frames, so controllers can act at most once a frame.
    int GetFrameCounter() const;
    /// Counts the frame and runs the current level's frame.
    virtual void OnFrame();

    /// A new, detached entity of a type name (exact, case-sensitive); an
    /// unknown name is a fatal error.
    virtual Entity* CreateEntity(const kString& typeName);
    /// Plays a named sound; nothing here, the layers above play them.
    virtual void PlaySound(const char* name);

    //--- the entity index, kept by Game::Entity ------------------------------
    /// Gives the entity an id when it has none and indexes it.
    void RegisterEntity(Entity* entity);
    /// Takes the entity out of the index; it keeps its id.
    void UnregisterEntity(Entity* entity);
    /// The attached entity of that id, or null (always for 0).
    Entity* FindEntityByUniqueId(int id) const;

    //--- focus of the current level (asserted) -------------------------------
    void SetFocusEntity(Entity* entity);
    void FocusNextEntity();
    void FocusNextCameraEntity();
    Entity* GetCameraFocusEntity() const;
    void RenderDebug();

private:
    static Server* Singleton;

    Ptr<Level> level;
    int frameCounter;
    bool isOpen;
    double time;
    double frameTime;
    kKeyArray<Entity*> entityIndex;
    int nextUniqueId;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Server::Singleton);
    return Server::Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline Level*
Server::GetCurrentLevel() const
{
    return this->level.isvalid() ? this->level.get() : nullptr;
}

inline void
Server::SetTime(double t)
{
    this->time = t;
}

inline double
Server::GetFrameTime() const
{
    return this->frameTime;
}

inline void
Server::SetFrameTime(double t)
{
    this->frameTime = t;
}

inline int
Server::GetFrameCounter() const
{
    return this->frameCounter;
}

} // namespace Game

#endif
