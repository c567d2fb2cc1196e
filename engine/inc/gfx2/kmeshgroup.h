/*
 * Holds one mesh group's ranges and box as a plain value type; each setter stores its argument
 * unchecked and each getter returns it, so keeping the ranges inside the mesh's buffers is left to
 * the code that fills the group.
 */
#ifndef K_MESHGROUP_H
#define K_MESHGROUP_H
//------------------------------------------------------------------------------
/**
    @class kMeshGroup
    One draw range of a mesh: its vertices, its indices (three per triangle),
    its edges and the box around the vertices its indices use. A new group is
    all zero, its box included.
*/
#include "mathlib/bbox3.h"

class kMeshGroup
{
public:
    kMeshGroup();

    // Setters accept any int, negative ones included; nothing here ties firstVertex plus
    // numVertices to the mesh's vertex count.
    void SetFirstVertex(int i);
    int GetFirstVertex() const;
    void SetNumVertices(int i);
    int GetNumVertices() const;
    void SetFirstIndex(int i);
    int GetFirstIndex() const;
    // This is a count of indices, not triangles: a group of 4 triangles holds 12 here.
    void SetNumIndices(int i);
    int GetNumIndices() const;
    void SetFirstEdge(int i);
    int GetFirstEdge() const;
    void SetNumEdges(int i);
    int GetNumEdges() const;
    // The box is copied in and never recomputed here when the vertex or index range changes, so it
    // must be set again after such a change.
    void SetBoundingBox(const bbox3& b);
    const bbox3& GetBoundingBox() const;

private:
    int firstVertex;
    int numVertices;
    int firstIndex;
    int numIndices;
    int firstEdge;
    int numEdges;
    bbox3 box;
};

//------------------------------------------------------------------------------
inline kMeshGroup::kMeshGroup() :
    firstVertex(0),
    numVertices(0),
    firstIndex(0),
    numIndices(0),
    firstEdge(0),
    numEdges(0)
{
}

inline void kMeshGroup::SetFirstVertex(int i)
{
    this->firstVertex = i;
}

inline int kMeshGroup::GetFirstVertex() const
{
    return this->firstVertex;
}

inline void kMeshGroup::SetNumVertices(int i)
{
    this->numVertices = i;
}

inline int kMeshGroup::GetNumVertices() const
{
    return this->numVertices;
}

inline void kMeshGroup::SetFirstIndex(int i)
{
    this->firstIndex = i;
}

inline int kMeshGroup::GetFirstIndex() const
{
    return this->firstIndex;
}

inline void kMeshGroup::SetNumIndices(int i)
{
    this->numIndices = i;
}

inline int kMeshGroup::GetNumIndices() const
{
    return this->numIndices;
}

inline void kMeshGroup::SetFirstEdge(int i)
{
    this->firstEdge = i;
}

inline int kMeshGroup::GetFirstEdge() const
{
    return this->firstEdge;
}

inline void kMeshGroup::SetNumEdges(int i)
{
    this->numEdges = i;
}

inline int kMeshGroup::GetNumEdges() const
{
    return this->numEdges;
}

inline void kMeshGroup::SetBoundingBox(const bbox3& b)
{
    this->box = b;
}

// Returns a reference into the group, valid only while the group lives.
inline const bbox3& kMeshGroup::GetBoundingBox() const
{
    return this->box;
}

#endif
