#include "particle/kparticleoutline.h"
#include "gfx2/ktexture2.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{

/// The edge normals of the directions, in their enum's order: a point p
/// lies inside while dot(normal, p) <= extent.
const vector2 Normals[] = {
    vector2(1, 0), vector2(-1, 0), vector2(0, 1),  vector2(0, -1),
    vector2(1, 1), vector2(1, -1), vector2(-1, 1), vector2(-1, -1),
};

/// Corners closer than this (in texture units) are one corner.
const float SameCorner = 1e-4f;

/// The part of a convex polygon on the inner side of an edge.
kParticleOutline::Polygon Clip(const kParticleOutline::Polygon& in, const vector2& normal, float extent)
{
    kParticleOutline::Polygon out;
    for (int i = 0; i < in.numCorners; i++) {
        const vector2& a = in.corners[i];
        const vector2& b = in.corners[(i + 1) % in.numCorners];
        const float da = Dot(normal, a) - extent;
        const float db = Dot(normal, b) - extent;
        if (da <= 0.0f) {
            out.corners[out.numCorners++] = a;
        }
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
            const float t = da / (da - db);
            const vector2 cut(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
            // A square cut by four more edges has at most eight corners.
            if (out.numCorners < kParticleOutline::MaxCorners) {
                out.corners[out.numCorners++] = cut;
            }
        }
    }
    // Cuts through a corner leave it twice.
    kParticleOutline::Polygon kept;
    for (int i = 0; i < out.numCorners; i++) {
        const vector2& c = out.corners[i];
        if (0 == kept.numCorners || !c.IsEqual(kept.corners[kept.numCorners - 1], SameCorner)) {
            kept.corners[kept.numCorners++] = c;
        }
    }
    if (kept.numCorners > 1 && kept.corners[0].IsEqual(kept.corners[kept.numCorners - 1], SameCorner)) {
        kept.numCorners--;
    }
    // Less than a triangle covers nothing.
    if (kept.numCorners < 3) {
        kept.numCorners = 0;
    }
    return kept;
}

float Distance(const vector2& a, const vector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// Splits a convex polygon into triangles whose inner edges are as short
/// as they can be (each inner edge is shaded twice along its length), and
/// sums its area and edges.
void Triangulate(kParticleOutline::Polygon& p)
{
    const int n = p.numCorners;
    p.numTriangles = 0;
    p.area = 0.0f;
    p.edges = 0.0f;
    if (n < 3) {
        return;
    }
    for (int i = 0; i < n; i++) {
        const vector2& a = p.corners[i];
        const vector2& b = p.corners[(i + 1) % n];
        p.area += a.x * b.y - b.x * a.y;
        p.edges += Distance(a, b);
    }
    p.area = std::fabs(p.area) * 0.5f;
    // cost[i][j]: the shortest inner edges that split corners i..j, with
    // the edge i-j as the outer side of the piece.
    const int N = kParticleOutline::MaxCorners;
    float cost[N][N] = {};
    int split[N][N] = {};
    for (int length = 2; length < n; length++) {
        for (int i = 0; i + length < n; i++) {
            const int j = i + length;
            cost[i][j] = FLT_MAX;
            for (int k = i + 1; k < j; k++) {
                const float inner = ((k - i > 1) ? Distance(p.corners[i], p.corners[k]) : 0.0f) +
                                    ((j - k > 1) ? Distance(p.corners[k], p.corners[j]) : 0.0f);
                const float c = cost[i][k] + cost[k][j] + inner;
                if (c < cost[i][j]) {
                    cost[i][j] = c;
                    split[i][j] = k;
                }
            }
        }
    }
    p.edges += 2.0f * cost[0][n - 1];
    // The pieces from the outer edge 0-(n-1) inwards.
    int stack[2 * N];
    int top = 0;
    stack[top++] = 0;
    stack[top++] = n - 1;
    while (top > 0) {
        const int j = stack[--top];
        const int i = stack[--top];
        if (j - i < 2) {
            continue;
        }
        const int k = split[i][j];
        unsigned char* t = p.triangles[p.numTriangles++];
        t[0] = (unsigned char)i;
        t[1] = (unsigned char)k;
        t[2] = (unsigned char)j;
        stack[top++] = i;
        stack[top++] = k;
        stack[top++] = k;
        stack[top++] = j;
    }
}

/// Pixels of a block-shaded edge wasted per pixel of its length, for each
/// triangle it borders: about half of each 4 x 4 block crossed.
const float EdgeWaste = 2.0f;

/// The alpha bytes of a locked row; false for a format whose alpha is not read here.
bool ReadAlphaRow(kTexture2::Format format, const unsigned char* row, int width, unsigned char* alpha)
{
    for (int x = 0; x < width; x++) {
        switch (format) {
            case kTexture2::A8R8G8B8:
                alpha[x] = row[x * 4 + 3];
                break;
            case kTexture2::A4R4G4B4:
                alpha[x] = (row[x * 2 + 1] >> 4) * 17;
                break;
            case kTexture2::A1R5G5B5:
                alpha[x] = (row[x * 2 + 1] & 0x80) ? 255 : 0;
                break;
            case kTexture2::X8R8G8B8:
            case kTexture2::R5G6B5:
                alpha[x] = 255;
                break;
            default:
                return false;
        }
    }
    return true;
}

} // namespace

//------------------------------------------------------------------------------
kParticleOutline::kParticleOutline()
{
    this->Clear();
    const unsigned char opaque = 255;
    this->AddLevel(&opaque, 1, 1);
}

kParticleOutline::kParticleOutline(const unsigned char* alpha, int w, int h)
{
    this->Clear();
    this->AddLevel(alpha, w, h);
    if (0 == this->numLevels) {
        const unsigned char opaque = 255;
        this->AddLevel(&opaque, 1, 1);
    }
}

void kParticleOutline::Clear()
{
    for (float& e : this->extent) {
        e = -1e30f;
    }
    this->anyVisible = false;
    this->numLevels = 0;
    this->width = 1;
    this->height = 1;
}

void kParticleOutline::AddLevel(const unsigned char* alpha, int w, int h)
{
    if (this->numLevels >= MaxLevels || w <= 0 || h <= 0) {
        return;
    }
    if (0 == this->numLevels) {
        this->width = w;
        this->height = h;
    }
    // Linear filtering reads a texel for every point within a texel of its
    // centre: what shows of texel (x, y) is its square grown by half a texel.
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (0 == alpha[y * w + x]) {
                continue;
            }
            const float u0 = (float(x) - 0.5f) / float(w);
            const float u1 = (float(x) + 1.5f) / float(w);
            const float v0 = (float(y) - 0.5f) / float(h);
            const float v1 = (float(y) + 1.5f) / float(h);
            for (int d = 0; d < NumDirections; d++) {
                const vector2& n = Normals[d];
                const float reach = n.x * ((n.x > 0.0f) ? u1 : u0) + n.y * ((n.y > 0.0f) ? v1 : v0);
                this->extent[d] = std::max(this->extent[d], reach);
            }
            this->anyVisible = true;
        }
    }
    Level& level = this->levels[this->numLevels++];
    level.box = this->MakePolygon(4);
    level.cut = this->MakePolygon(NumDirections);
    const float saved = level.box.area - level.cut.area;
    level.crossover = (saved > 1e-6f) ? EdgeWaste * (level.cut.edges - level.box.edges) / saved : FLT_MAX;
}

kParticleOutline::Polygon kParticleOutline::MakePolygon(int numDirections) const
{
    Polygon p;
    if (!this->anyVisible) {
        return p;
    }
    p.numCorners = 4;
    p.corners[0].Set(0.0f, 0.0f);
    p.corners[1].Set(1.0f, 0.0f);
    p.corners[2].Set(1.0f, 1.0f);
    p.corners[3].Set(0.0f, 1.0f);
    for (int d = 0; d < numDirections && p.numCorners > 0; d++) {
        p = Clip(p, Normals[d], this->extent[d]);
    }
    Triangulate(p);
    return p;
}

bool kParticleOutline::Read(kTexture2* texture)
{
    if (!texture || kTexture2::TEXTURE_2D != texture->GetType() || texture->GetWidth() == 0 ||
        texture->GetHeight() == 0) {
        return false;
    }
    const int levels = std::max(1, std::min(int(texture->GetNumMipLevels()), int(MaxLevels)));
    kParticleOutline read;
    std::vector<unsigned char> alpha;
    for (int level = 0; level < levels; level++) {
        const int w = std::max(1, int(texture->GetWidth()) >> level);
        const int h = std::max(1, int(texture->GetHeight()) >> level);
        kTexture2::LockInfo info = {};
        if (!texture->Lock(kTexture2::LockReadOnly, level, info)) {
            return false;
        }
        alpha.resize(size_t(w) * size_t(h));
        bool ok = true;
        for (int y = 0; y < h && ok; y++) {
            const unsigned char* row = static_cast<const unsigned char*>(info.surfPointer) + y * info.surfPitch;
            ok = ReadAlphaRow(texture->GetFormat(), row, w, &alpha[size_t(y) * size_t(w)]);
        }
        texture->Unlock(level);
        if (!ok) {
            return false;
        }
        if (0 == level) {
            read = kParticleOutline(alpha.data(), w, h);
        } else {
            read.AddLevel(alpha.data(), w, h);
        }
    }
    *this = read;
    return true;
}
