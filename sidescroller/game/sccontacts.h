#ifndef SC_GAME_SCCONTACTS_H
#define SC_GAME_SCCONTACTS_H
//------------------------------------------------------------------------------
/**
    @class Game::ScContacts
    The entities a passive entity's collide box touches in the physics
    level, at most MaxContacts of them, found by the unique id in each
    touched shape's user data. Contacts with no entity, or with the entity
    itself, come back as null, so callers can count them as ignored.
*/
#include "util/karray.h"

namespace Game
{

class Entity;
class ScPassiveEntity;

class ScContacts
{
public:
    static const int MaxContacts = 16;

    /// Empty without a collide shape.
    static void Collect(const ScPassiveEntity* self, kArray<Entity*>& outTouched);
};

} // namespace Game

#endif
