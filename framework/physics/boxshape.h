#ifndef TOLL_PHYSICS_BOXSHAPE_H
#define TOLL_PHYSICS_BOXSHAPE_H
//------------------------------------------------------------------------------
/**
    @class Physics::BoxShape
    A box of full edge lengths `size`, centred on its transform; its mass
    comes from the material's density.
*/
#include "physics/shape.h"

namespace Physics
{

class BoxShape : public Shape
{
public:
    TOLL_DECLARE_RTTI

    /// Size (1, 1, 1).
    BoxShape();

    void RenderDebug(const matrix44& t) override;
    /// False, with a line, for a size that is not positive and finite.
    bool Attach(dSpaceID space) override;

    /// Only while detached.
    void SetSize(const vector3& s);
    const vector3& GetSize() const;

private:
    vector3 size;
};

//------------------------------------------------------------------------------
inline const vector3&
BoxShape::GetSize() const
{
    return this->size;
}

} // namespace Physics

#endif
