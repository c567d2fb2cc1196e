#ifndef K_K3D2LOADER_H
#define K_K3D2LOADER_H
//------------------------------------------------------------------------------
/**
    @class kK3d2Loader
    Reads text mesh files ("k3d2"). The header's lines, in any order but
    with the "g" lines last: "type k3d2" (may be missing), "numgroups n",
    "numvertices n", "vertexcomps coord normal ...", "numtris n",
    "numedges n", "vertexwidth n" and one "g firstVert numVerts firstTri
    numTris firstEdge numEdges" per group; the header ends with the last
    group's line, and other lines before it are skipped. The body follows at
    once: a "v" line per vertex, a "t" line per triangle, an "e" line per
    edge. Tokens are separated by blanks, tabs and line ends; a line holds
    at most 1022 characters.
*/
#include "gfx2/kmeshloader.h"
#include "util/karray.h"

class kK3d2Loader : public kMeshLoader
{
public:
    /// Longest line, without its line end.
    static const int MaxLineLength = 1022;

    kK3d2Loader();

    /// False for a missing file, another type, a header that does not hold
    /// together, or fewer bytes than its body needs.
    bool Open(kFileServer2* fs) override;
    bool ReadVertices(float* buffer, int bufferSize) override;
    bool ReadIndices(void* buffer, int bufferSize) override;
    /// True at once without edges.
    bool ReadEdges(void* buffer, int bufferSize) override;

private:
    /// Reads the header lines; false with a line when they are refused.
    bool ReadHeader();
    /// The next line into `line`; false at the end of the data or, with
    /// lineTooLong set, for a line over MaxLineLength.
    bool ReadLine();
    /// The next token of the current line, or null.
    char* NextToken();
    /// The next token as an int (0 for a token that is no number); false
    /// when the line has no more tokens.
    bool NextInt(int& outValue);
    bool NextFloat(float& outValue);
    /// Reads the body line of one element: its keyword must come first.
    bool ReadBodyLine(const char* keyword, int element);

    char line[MaxLineLength + 2];
    char* tokenPos;
    int lineNumber;
    bool lineTooLong;
    kArray<char> readBuffer;
    int bufferPos;
    int bufferFill;
};

#endif
