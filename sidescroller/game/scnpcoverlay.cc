/*
 * Tracks one overlay animation per enemy by its name, its length and the game time it ends, and
 * finds an overlay's length in the character data under a graphics entity. Play starts a new
 * overlay only once IsRunning says the last one has ended, so a running overlay is never cut
 * short. FindStateDuration searches the graphics resource's scene tree for the first skin animator
 * that has a template character, then looks up the named state on that character.
 */
#include "game/scnpcoverlay.h"
#include "character/kcharacter2.h"
#include "graphics/entity.h"
#include "kernel/kkernelserver.h"
#include "scene/kscenenode.h"
#include "scene/kskinanimator.h"

namespace Game
{

namespace
{
/// The first skin animator's template character in the tree, or null.
kCharacter2*
FindCharacter(kRoot* node, const kClass* animatorClass)
{
    // Depth first: each child is checked before its own children, so the first match in that order
    // wins.
    for (kRoot* child = node->GetHead(); child; child = child->GetSucc()) {
        if (child->IsA(animatorClass)) {
            // The cast holds because IsA has just confirmed the child is a skin animator.
            kCharacter2* character = static_cast<kSkinAnimator*>(child)->GetTemplateCharacter();
            if (character) {
                return character;
            }
        }
        if (kCharacter2* character = FindCharacter(child, animatorClass)) {
            return character;
        }
    }
    return nullptr;
}
} // namespace

//------------------------------------------------------------------------------
ScNpcOverlay::ScNpcOverlay() :
    endTime(0.0),
    duration(0.0f)
{
}

//------------------------------------------------------------------------------
bool
ScNpcOverlay::Play(const kString& n, double time, float d)
{
    // A running overlay is kept, so a second call within its time returns false and changes
    // nothing.
    if (this->IsRunning(time)) {
        return false;
    }
    this->name = n;
    // Example: Play("x", 10.0, 1.5) gives an end time of 11.5, so IsRunning is true at 11.4 and
    // false from 11.5 on.
    this->endTime = time + d;
    this->duration = d;
    return true;
}

//------------------------------------------------------------------------------
bool
ScNpcOverlay::IsRunning(double time) const
{
    // An empty name means nothing was ever started, which makes a fresh overlay (end time 0) not
    // running.
    return !this->name.IsEmpty() && time < this->endTime;
}

//------------------------------------------------------------------------------
kString
ScNpcOverlay::GetName(double time) const
{
    return this->IsRunning(time) ? this->name : kString("idle");
}

//------------------------------------------------------------------------------
float
ScNpcOverlay::GetDuration() const
{
    return this->duration;
}

//------------------------------------------------------------------------------
float
ScNpcOverlay::FindStateDuration(const Graphics::Entity* graphicsEntity, const kString& name)
{
    if (!graphicsEntity) {
        return 0.0f;
    }
    kSceneNode* node = graphicsEntity->GetResource().GetNode();
    // The animator class is looked up by name; without it there is nothing to search for.
    const kClass* animatorClass = kKernelServer::Instance()->FindClass("kskinanimator");
    if (!node || !animatorClass) {
        return 0.0f;
    }
    const kCharacter2* character = FindCharacter(node, animatorClass);
    if (!character) {
        return 0.0f;
    }
    // A negative index means the character has no state of that name, which gives a length of 0.
    const int state = character->FindStateIndex(name);
    return state < 0 ? 0.0f : character->GetStateDuration(state);
}

} // namespace Game
