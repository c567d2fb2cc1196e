#ifndef K_SHADOWMESHKIT_H
#define K_SHADOWMESHKIT_H
//------------------------------------------------------------------------------
/**
    Shadow mesh files for the shadow tests: welded meshes (shared corners)
    with the edge list a shadow caster needs.
*/
#include "content/kmeshwriter.h"
#include "mathlib/vector3.h"

#include <string>
#include <vector>

/// The edges of a group's triangles: an edge seen from two triangles names
/// both (face 0 is the one where it runs vertex 0 to vertex 1), an edge of
/// one triangle 0xFFFF for its other face.
void AddShadowEdges(kMeshData& mesh);
/// A closed cube of 8 corners and 12 triangles (one group), edges included.
kMeshData ShadowCube(float half);
/// count separate triangles: every edge open.
kMeshData OpenTriangles(int count);

#endif
