#ifndef K_MESHFUZZ_H
#define K_MESHFUZZ_H
//------------------------------------------------------------------------------
/**
    The body of both mesh reader fuzzers: any bytes are either refused by
    Open, or give a header whose counts and groups hold together and are
    backed by the bytes, and whose reads deliver only indices inside the
    vertices (or fail). Each input is read with all components and 16-bit
    indices, with a filter and 32-bit indices, and as a byte range of an
    open file.
*/
#include "kfuzzsupport.h"
#include "gfx2/kmeshloader.h"
#include "gfx2/kvertexcomponents.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kfuzz
{

template <class LOADER> void ReadMesh(LOADER& loader, size_t size)
{
    kFileServer2* fs = kFileServer2::Instance();
    if (!loader.Open(fs)) {
        loader.Close();
        return;
    }
    const int numVertices = loader.GetNumVertices();
    Check(loader.GetNumGroups() >= 1);
    Check(numVertices >= 0 && loader.GetNumTriangles() >= 0 && loader.GetNumEdges() >= 0);
    Check(loader.GetNumIndices() == loader.GetNumTriangles() * 3);
    Check(loader.GetVertexComponents() == (loader.GetVertexComponents() & loader.GetValidVertexComponents()));
    Check(loader.GetVertexWidth() == kVertexWidthFromMask(loader.GetVertexComponents()));
    // Every element of the body takes at least one byte of the file.
    Check(size_t(numVertices) + size_t(loader.GetNumTriangles()) + size_t(loader.GetNumEdges()) <= size);
    for (int g = 0; g < loader.GetNumGroups(); g++) {
        const kMeshGroup& group = loader.GetGroup(g);
        Check(group.GetFirstVertex() >= 0 && group.GetNumVertices() >= 0 &&
              int64_t(group.GetFirstVertex()) + group.GetNumVertices() <= numVertices);
        Check(group.GetFirstIndex() >= 0 && group.GetNumIndices() >= 0 &&
              int64_t(group.GetFirstIndex()) + group.GetNumIndices() <= loader.GetNumIndices());
        Check(group.GetFirstEdge() >= 0 && group.GetNumEdges() >= 0 &&
              int64_t(group.GetFirstEdge()) + group.GetNumEdges() <= loader.GetNumEdges());
    }

    // Never an empty vector: a reader may insist on a buffer even for 0 bytes.
    const size_t numFloats = size_t(numVertices) * size_t(loader.GetVertexWidth());
    std::vector<float> vertices(numFloats + 1);
    if (!loader.ReadVertices(vertices.data(), int(numFloats * sizeof(float)))) {
        loader.Close();
        return;
    }
    const bool wide = kMeshLoader::Index32 == loader.GetIndexType();
    const size_t numIndices = size_t(loader.GetNumIndices());
    std::vector<uint32_t> indices(numIndices + 1);
    // The groups' boxes are made from the vertices as the indices are read.
    const bool boxed = !wide && loader.GetVertexWidth() >= 3;
    if (boxed) {
        loader.SetBoxVertices(vertices.data());
    }
    if (!loader.ReadIndices(indices.data(), int(numIndices * (wide ? 4 : 2)))) {
        loader.Close();
        return;
    }
    const uint16_t* narrow = reinterpret_cast<const uint16_t*>(indices.data());
    for (size_t i = 0; i < numIndices; i++) {
        Check(int64_t(wide ? indices[i] : narrow[i]) < numVertices);
    }
    for (int g = 0; boxed && g < loader.GetNumGroups(); g++) {
        const kMeshGroup& group = loader.GetGroup(g);
        const bbox3& box = group.GetBoundingBox();
        for (int i = group.GetFirstIndex(); i < group.GetFirstIndex() + group.GetNumIndices(); i++) {
            const float* v = &vertices[size_t(narrow[i]) * size_t(loader.GetVertexWidth())];
            const float lowest[3] = {box.vmin.x, box.vmin.y, box.vmin.z};
            const float highest[3] = {box.vmax.x, box.vmax.y, box.vmax.z};
            for (int axis = 0; axis < 3; axis++) {
                // A position that is not a number is in no box and fails no test.
                Check(!(v[axis] < lowest[axis]) && !(v[axis] > highest[axis]));
            }
        }
    }
    if (loader.GetNumEdges() > 0) {
        std::vector<uint16_t> edges(size_t(loader.GetNumEdges()) * 4);
        if (loader.ReadEdges(edges.data(), int(edges.size() * 2))) {
            for (size_t e = 0; e < edges.size(); e += 4) {
                for (int f = 0; f < 2; f++) {
                    Check(0xFFFF == edges[e + f] || edges[e + f] < loader.GetNumTriangles());
                    Check(edges[e + 2 + f] < numVertices);
                }
            }
        }
    }
    loader.Close();
}

template <class LOADER> void FuzzMeshReader(const char* stem, const char* extension, const uint8_t* data,
                                            size_t size)
{
    const FileFuzzer& fz = TheFileFuzzer(stem, extension);
    fz.Write(data, size);
    struct Request
    {
        int components;
        kMeshLoader::IndexType indexType;
    };
    const Request requests[] = { { 0xFFFF, kMeshLoader::Index16 }, { 0x5, kMeshLoader::Index32 } };
    for (const Request& r : requests) {
        LOADER loader;
        loader.SetFilename(fz.fileName.c_str());
        loader.SetValidVertexComponents(r.components);
        loader.SetIndexType(r.indexType);
        ReadMesh(loader, size);
    }
    kFile* file = kFileServer2::Instance()->NewFileObject();
    Check(file->Open(fz.fileName.c_str(), "rb"));
    {
        LOADER loader;
        loader.SetFilename("range");
        loader.SetByteRange(file, 0, int(size));
        ReadMesh(loader, size);
    }
    Check(file->IsOpen());
    file->Release();
}

} // namespace kfuzz

#endif
