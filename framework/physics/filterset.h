#ifndef TOLL_PHYSICS_FILTERSET_H
#define TOLL_PHYSICS_FILTERSET_H
//------------------------------------------------------------------------------
/**
    @class Physics::FilterSet
    What a collision query ignores: shapes of some materials, shapes of some
    physics entities and shapes of some rigid bodies, each given by its
    unique id. Callers fill the arrays; copied by value.
*/
#include "kernel/ktypes.h"
#include "util/karray.h"

namespace Physics
{

class Shape;

class FilterSet
{
public:
    virtual ~FilterSet();

    /// True when the query must ignore the shape: its material, else its
    /// entity, else its body is in the set. A null shape is fatal.
    bool CheckShape(const Shape* shape) const;

    kArray<uint> entityIds;
    kArray<uint> rigidBodyIds;
    kArray<int> materialTypes;
};

} // namespace Physics

#endif
