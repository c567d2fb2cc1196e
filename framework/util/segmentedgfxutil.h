#ifndef TOLL_UTIL_SEGMENTEDGFXUTIL_H
#define TOLL_UTIL_SEGMENTEDGFXUTIL_H
//------------------------------------------------------------------------------
/**
    @class SegmentedGfxUtil
    Splits one graphics resource into one graphics entity per model
    segment, so that the cell tree culls large level pieces piece by piece.
    A segment is a child of the resource's "model" node that is a transform
    node with the segment hint; a "shadow" node may hold same-named shadow
    models. A resource without segments gives one entity of its own name.
*/
#include "foundation/ptr.h"
#include "mathlib/matrix44.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Graphics
{
class Entity;
}

class SegmentedGfxUtil
{
public:
    /// The scene-node hint that marks a segment.
    static const unsigned short SegmentHint = 4;

    /// The entities, placed at the transform and attached to the graphics
    /// level (asserted).
    static kArray<Ptr<Graphics::Entity>> CreateGraphicsEntities(const kString& resourceName,
                                                                const matrix44& transform);
    /// The name with its trailing "/" characters removed.
    static kString TrimSlashes(const kString& name);
};

#endif
