#ifndef K_MESHLOADER_H
#define K_MESHLOADER_H
//------------------------------------------------------------------------------
/**
    @class kMeshLoader
    The base of the mesh file readers. A reader is a plain object: set the
    file name, the index width and the wanted vertex components, Open (which
    reads the header), then ReadVertices, ReadIndices and ReadEdges once
    each in this order into buffers of the caller, and Close (or let the
    loader go). Components the caller did not ask for are dropped from the
    vertices.

    Files are outside data: Open checks the header against itself and
    against the bytes the file holds, and the reads check every index, so a
    reader never reads outside the file or hands out an index outside the
    vertices. Every refusal prints one line naming the file and returns
    false. Buffer sizes that do not match the header are the caller's fault
    and assertion failures.

    Instead of a named file, a reader can take a byte range of a file the
    caller has open (SetByteRange); the file name then only names the data
    in messages.

    A caller that wants the groups' boxes hands ReadIndices the vertices it
    read (SetBoxVertices). A small group takes the position of each of its
    indices as the pieces of indices are read and checked. A large one only
    notes its lowest and highest index then; once all are read, its box is
    that of all vertices in that span when each face of the span's box holds
    a vertex the group uses, which bulk passes find; else its indices are
    taken one by one.
*/
#include "gfx2/kmeshgroup.h"
#include "util/karray.h"
#include "util/kfixedarray.h"
#include "util/kstring.h"

class kFile;
class kFileServer2;

class kMeshLoader
{
public:
    /// Width of the indices in the caller's index buffer.
    enum IndexType
    {
        Index16 = 0,
        Index32 = 1,
    };

    /// Closes the loader.
    virtual ~kMeshLoader();

    kMeshLoader(const kMeshLoader&) = delete;
    kMeshLoader& operator=(const kMeshLoader&) = delete;

    //--- reading ---------------------------------------------------------------
    /// Opens the file through the file server and reads its header; false
    /// (with a line) when the file does not open or the header is refused.
    /// The base is the readers' shared last step: it checks counts, widths
    /// and groups, and derives the delivered components and width.
    virtual bool Open(kFileServer2* fs);
    /// Closes and releases the file (a byte range's file stays open for
    /// its owner); safe to call on a closed loader.
    virtual void Close();
    /// numVertices x vertexWidth floats of the wanted components; bufferSize
    /// in bytes must be exactly that.
    virtual bool ReadVertices(float* buffer, int bufferSize);
    /// numIndices 16- or 32-bit indices (by the index type), each below
    /// numVertices.
    virtual bool ReadIndices(void* buffer, int bufferSize);
    /// numEdges edges of four 16-bit values (face0, face1, vertex0, vertex1).
    virtual bool ReadEdges(void* buffer, int bufferSize);

    //--- before Open -----------------------------------------------------------
    /// The file to read (asserts a name).
    void SetFilename(const char* name);
    const kString& GetFilename() const;
    void SetIndexType(IndexType t);
    IndexType GetIndexType() const;
    /// The components wanted; all (0xFFFF) after construction.
    void SetValidVertexComponents(int mask);
    int GetValidVertexComponents() const;
    /// Reads length bytes from offset of an open file instead of the named
    /// file; the loader holds a reference on the file until Close and
    /// leaves it open.
    void SetByteRange(kFile* dataFile, int offset, int length);

    //--- before ReadIndices --------------------------------------------------------
    /// Has ReadIndices of 16-bit indices also give each group the box of
    /// the positions (the first three floats of a vertex) that its indices
    /// use, in vertices as ReadVertices wrote them; the box starts from
    /// +1,000,000 up to -1,000,000, so a group without indices keeps those.
    /// Null (the default) leaves the boxes zero.
    void SetBoxVertices(const float* vertices);

    //--- after Open --------------------------------------------------------------
    /// True when Open failed on data that opened and is a mesh file of the
    /// reader's kind, but whose header does not hold together.
    bool IsMalformed() const;
    int GetNumGroups() const;
    /// The group's vertex, index and edge ranges; its box is zero unless
    /// ReadIndices made it (SetBoxVertices).
    const kMeshGroup& GetGroup(int index) const;
    int GetNumVertices() const;
    /// Floats per vertex delivered (the wanted components only).
    int GetVertexWidth() const;
    int GetNumTriangles() const;
    int GetNumIndices() const;
    int GetNumEdges() const;
    /// The components delivered: the wanted ones that the file has.
    int GetVertexComponents() const;

protected:
    /// Prefixes the reader's lines, such as "kKvx2Loader".
    explicit kMeshLoader(const char* className);

    /// Opens the named file, or takes the byte range; prints the reader's
    /// "could not open" line on failure.
    bool OpenData(kFileServer2* fs);
    /// Rejects negative counts and more triangles than int indices count.
    bool CheckCounts();
    /// Rejects groups outside the file's vertices, triangles or edges.
    bool CheckGroups();
    /// Appends a group given in triangles; Open checks it against the
    /// totals at its end.
    void AddGroup(int firstVertex, int numVerts, int firstTriangle, int numTris, int firstEdge,
                  int numGroupEdges);
    /// Reads up to numBytes at the reading position, never past the data.
    int ReadBytes(void* buffer, int numBytes);
    /// Bytes between the reading position and the end of the data.
    int GetBytesLeft() const;
    /// Prints "<class>: '<file>' <text>" and returns false.
    bool Fail(const char* format, ...) const K_PRINTF_FORMAT(2, 3);
    /// Fail for a header that does not hold together: also marks the file
    /// malformed.
    bool Reject(const char* format, ...) K_PRINTF_FORMAT(2, 3);
    /// Copies the wanted components of count file vertices to out.
    void FilterVertices(const float* in, int count, float* out) const;
    /// One past the largest index allowed: the vertices, and what 16 bits hold.
    int GetIndexLimit() const;
    /// Checks one index against the vertices and stores it at i.
    bool StoreIndex(void* buffer, int i, int value);
    /// Checks one edge against the triangles and vertices.
    bool CheckEdge(int face0, int face1, int vertex0, int vertex1);
    /// Sets the group boxes to their start values when boxes are wanted.
    void BeginGroupBoxes();
    /// Extends the group boxes by count checked 16-bit indices (bytes in
    /// file order) from index number first, when boxes are wanted.
    void ExtendGroupBoxes(const uchar* indices16, int first, int count);
    /// Boxes the large groups once all checked 16-bit indices are in
    /// indices16; after the last ExtendGroupBoxes.
    void FinishGroupBoxes(const uchar* indices16);
    /// The lowest and highest of count 16-bit indices (0x10000 and -1 for none).
    static void IndexSpan16(const uchar* indices16, int count, int& outLowest, int& outHighest);

    const char* className;
    kFileServer2* fileServer;
    kString filename;
    kFile* file;
    IndexType indexType;
    int numGroups;
    int numVertices;
    int vertexWidth;
    int fileVertexWidth;
    int numTriangles;
    int numIndices;
    int numEdges;
    int vertexComponents;
    int fileVertexComponents;
    int validVertexComponents;
    kArray<kMeshGroup> groups;

private:
    /// The indices a large group has used so far.
    struct IndexSpan
    {
        int lowest;
        int highest;
    };

    /// Extends a group's box by the positions of count indices, one by one.
    void GatherGroupBox(kMeshGroup& group, const uchar* indices16, int count) const;

    /// The caller's vertices for the group boxes, or null.
    const float* boxVertices;
    kFixedArray<IndexSpan> groupSpans;

    void Init();

    kFile* rangeFile;
    int rangeOffset;
    int rangeLength;
    /// Reading position and end of the data, as file offsets.
    int position;
    int dataEnd;
    bool malformed;
};

//------------------------------------------------------------------------------
inline const kString& kMeshLoader::GetFilename() const
{
    return this->filename;
}

inline void kMeshLoader::SetIndexType(IndexType t)
{
    this->indexType = t;
}

inline kMeshLoader::IndexType kMeshLoader::GetIndexType() const
{
    return this->indexType;
}

inline void kMeshLoader::SetValidVertexComponents(int mask)
{
    this->validVertexComponents = mask;
}

inline int kMeshLoader::GetValidVertexComponents() const
{
    return this->validVertexComponents;
}

inline void kMeshLoader::SetBoxVertices(const float* vertices)
{
    this->boxVertices = vertices;
}

inline bool kMeshLoader::IsMalformed() const
{
    return this->malformed;
}

inline int kMeshLoader::GetNumGroups() const
{
    return this->numGroups;
}

inline const kMeshGroup& kMeshLoader::GetGroup(int index) const
{
    return this->groups[index];
}

inline int kMeshLoader::GetNumVertices() const
{
    return this->numVertices;
}

inline int kMeshLoader::GetVertexWidth() const
{
    return this->vertexWidth;
}

inline int kMeshLoader::GetNumTriangles() const
{
    return this->numTriangles;
}

inline int kMeshLoader::GetNumIndices() const
{
    return this->numIndices;
}

inline int kMeshLoader::GetNumEdges() const
{
    return this->numEdges;
}

inline int kMeshLoader::GetVertexComponents() const
{
    return this->vertexComponents;
}

#endif
