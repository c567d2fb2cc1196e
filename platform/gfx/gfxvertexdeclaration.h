#ifndef PLATFORM_GFX_GFXVERTEXDECLARATION_H
#define PLATFORM_GFX_GFXVERTEXDECLARATION_H
//------------------------------------------------------------------------------
/**
    A vertex declaration: which stream, offset and type each vertex input of
    a program is read from. Programs name their inputs after the element's
    usage and usage index ("a_POSITION0", "a_TEXCOORD1"); an input without a
    matching element reads (0, 0, 0, 1).
*/
#include "platform/gfx/gfxresource.h"

#include <vector>

namespace gfx
{

class VertexDeclaration : public Resource
{
public:
    /// Copies the elements and DECL_END into outElements (null: only the
    /// count); inOutCount holds the room and receives the count with DECL_END.
    Result GetDeclaration(VertexElement* outElements, uint32_t& inOutCount) const;
    /// The elements, without DECL_END.
    const std::vector<VertexElement>& GetElements() const { return this->elements; }
    /// The element of that usage and usage index, or null.
    const VertexElement* Find(uint32_t usage, uint32_t usageIndex) const;

protected:
    friend class Device;
    VertexDeclaration(Device* device, const std::vector<VertexElement>& elements);

private:
    std::vector<VertexElement> elements;
};

} // namespace gfx
#endif
