/*
 * Splits a graphics resource into attached entities, one per segment. CreateGraphicsEntities loads
 * the resource only to read its scene nodes, FindSegments lists the segment names, and
 * AttachEntity creates, names, places and attaches each entity to the current graphics level.
 * TrimSlashes normalises resource names here and in the physics graphics helper.
 */
#include "util/segmentedgfxutil.h"
#include "graphics/entity.h"
#include "graphics/level.h"
#include "graphics/resource.h"
#include "graphics/server.h"
#include "kernel/kkernelserver.h"
#include "scene/kscenenode.h"

namespace
{

/// The names of the segments below the "model" child, in child order.
kArray<kString>
FindSegments(const kSceneNode* node)
{
    kArray<kString> segments;
    // A resource without a "model" child has no segments, and the caller falls back to a single
    // entity.
    const kRoot* model = node->Find("model");
    if (!model) {
        return segments;
    }
    const kClass* tformNodeClass = kKernelServer::Instance()->FindClass("ktransformnode");
    // Unlike in the physics graphics helper, a missing transform node class is an assertion here
    // rather than a silent return.
    k_assert2(tformNodeClass, "tformNodeClass");
    // Only direct children are scanned, in child order, which becomes the order of the returned
    // entities.
    for (kRoot* child = model->GetHead(); child; child = child->GetSucc()) {
        if (child->IsA(tformNodeClass) &&
            static_cast<kSceneNode*>(child)->HasHints(SegmentedGfxUtil::SegmentHint)) {
            segments.Append(kString(child->GetName()));
        }
    }
    return segments;
}

Ptr<Graphics::Entity>
AttachEntity(const kString& resourceName, const kString& shadowName, const matrix44& transform)
{
    Ptr<Graphics::Entity> entity = kNew(Graphics::Entity);
    entity->SetResourceName(resourceName);
    // An empty shadow name means the segment has no shadow model.
    if (!shadowName.IsEmpty()) {
        entity->SetShadowResourceName(shadowName);
    }
    entity->SetTransform(transform);
    Graphics::Level* graphicsLevel = Graphics::Server::Instance()->GetLevel();
    k_assert2(graphicsLevel, "graphicsLevel");
    graphicsLevel->AttachEntity(entity);
    return entity;
}

} // namespace

//------------------------------------------------------------------------------
kString
SegmentedGfxUtil::TrimSlashes(const kString& name)
{
    int length = name.Length();
    // "a/b//" has length 5; the loop stops at 3 and gives "a/b". A name of only slashes, or an
    // empty name, gives an empty string.
    while (length > 0 && '/' == name.Get()[length - 1]) {
        length--;
    }
    return name.ExtractRange(0, length);
}

//------------------------------------------------------------------------------
/**
    The temporary resource only finds the segments; the entities load their
    own handles on the shared nodes.
*/
kArray<Ptr<Graphics::Entity>>
SegmentedGfxUtil::CreateGraphicsEntities(const kString& resourceName, const matrix44& transform)
{
    kArray<Ptr<Graphics::Entity>> entities;
    // Trimmed throughout: "name/" would address no node, and an untrimmed
    // shadow name would address another node than the segment's model.
    const kString prefix = TrimSlashes(resourceName);
    Ptr<Graphics::Resource> resource = kNew(Graphics::Resource);
    resource->SetName(prefix);
    resource->Load();
    const kSceneNode* node = resource->GetNode();
    const kArray<kString> segments = FindSegments(node);
    // With prefix "lvl/house" and a segment "wall", the model is "lvl/house/model/wall"; the
    // shadow "lvl/house/shadow/wall" is named only when the "shadow" node has a child "wall".
    if (segments.Size() > 0) {
        const kRoot* shadow = node->Find("shadow");
        for (int i = 0; i < segments.Size(); i++) {
            kString shadowName;
            if (shadow && shadow->Find(segments[i].Get())) {
                shadowName = prefix + "/shadow/" + segments[i];
            }
            entities.Append(AttachEntity(prefix + "/model/" + segments[i], shadowName, transform));
        }
    } else {
        // Without segments the whole resource becomes one entity under the trimmed name, with no
        // shadow.
        entities.Append(AttachEntity(prefix, kString(), transform));
    }
    // The temporary resource is unloaded only after every entity has been attached.
    resource->Unload();
    return entities;
}
