/*
 * Builds a class's type record, asserting a non-empty name and that it is not its own parent.
 */
#include "foundation/rtti.h"

namespace Foundation
{

//------------------------------------------------------------------------------
Rtti::Rtti(const kString& className, const Rtti* parentClass) :
    name(className),
    parent(parentClass)
{
    k_assert(className != "");
    k_assert(parentClass != this);
}

} // namespace Foundation
