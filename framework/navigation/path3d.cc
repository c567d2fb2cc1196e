/*
 * Creates and destroys a path, which keeps its points in the order they are added and hands them
 * out by index.
 */
#include "navigation/path3d.h"

TOLL_IMPLEMENT_RTTI(Navigation::Path3D, Foundation::RefCounted)

namespace Navigation
{

//------------------------------------------------------------------------------
Path3D::Path3D() :
    points(0, 16)
{
}

//------------------------------------------------------------------------------
Path3D::~Path3D()
{
}

} // namespace Navigation
