/*
 * Collides a passive entity's collide shape with the physics level, with the entity's own id in
 * the filter set. It then maps each contact's user data back to an entity through the server.
 */
#include "game/sccontacts.h"
#include "game/scpassiveentity.h"
#include "game/server.h"
#include "physics/contactpoint.h"
#include "physics/filterset.h"
#include "physics/shape.h"

namespace Game
{

//------------------------------------------------------------------------------
void
ScContacts::Collect(const ScPassiveEntity* self, kArray<Entity*>& outTouched)
{
    outTouched.Clear();
    Physics::Shape* shape = self->GetCollideShape();
    if (nullptr == shape) {
        return;
    }
    Physics::FilterSet filter;
    filter.entityIds.Append(uint(self->GetUniqueId()));
    kArray<Physics::ContactPoint> contacts;
    shape->Collide(filter, contacts);
    const Server* server = Server::Instance();
    // At most MaxContacts entries: 20 contacts give 16, and 3 give 3.
    const int n = contacts.Size() < MaxContacts ? contacts.Size() : MaxContacts;
    for (int i = 0; i < n; i++) {
        Entity* entity = server->FindEntityByUniqueId(int(contacts[i].userData));
        // One entry per contact, so the entity itself is nulled rather than skipped.
        outTouched.Append(entity == self ? nullptr : entity);
    }
}

} // namespace Game
