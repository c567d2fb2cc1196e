#ifndef K_PARTICLEOUTLINE_H
#define K_PARTICLEOUTLINE_H
//------------------------------------------------------------------------------
/**
    @class kParticleOutline
    The part of a particle texture that can show. Outside it every texel
    that linear filtering reads has alpha 0, and a fragment of alpha 0
    changes nothing under either particle blend, so particles are drawn
    over the outline alone.

    For each mip level the outline holds two convex polygons in texture
    coordinates (u right, v down, 0..1) around every point at which that
    level or a finer one reads a texel of alpha above zero, so that a
    particle drawn at the level's size, which samples it and the levels
    below, loses nothing: the box, the unit square cut along u and v (two
    triangles, as a whole quad), and the cut, the box cut further along
    both diagonals (up to eight corners and six triangles). A texture that
    shows nowhere gives polygons of no corners.

    The rasterizer shades blocks of 4 x 4 pixels: a block that an edge
    crosses is shaded whole, once for each triangle it is part of. The cut
    saves area but has longer edges, so it pays only on particles larger
    on the screen than the level's crossover size.

    Textures whose alpha cannot be read (compressed formats, locks that
    fail) show everywhere: their outline is the whole square.
*/
#include "mathlib/vector2.h"

class kTexture2;

class kParticleOutline
{
public:
    static constexpr int MaxCorners = 8;
    static constexpr int MaxTriangles = MaxCorners - 2;
    static constexpr int MaxLevels = 16;

    struct Polygon
    {
        int numCorners = 0;
        vector2 corners[MaxCorners];
        /// Corner indices, three per triangle.
        int numTriangles = 0;
        unsigned char triangles[MaxTriangles][3] = {};
        /// In texture units: the area, and the length of the outline plus
        /// twice that of the edges between triangles.
        float area = 0.0f;
        float edges = 0.0f;
    };

    /// The whole square, one level of 1 x 1 texel.
    kParticleOutline();
    /// The outline of level 0 from its alpha bytes (rows top first, width
    /// bytes each); AddLevel adds the coarser ones.
    kParticleOutline(const unsigned char* alpha, int width, int height);

    /// Reads the alpha of every level of a 2D texture; false, leaving the
    /// whole square, when the texture's format or locks do not allow it.
    bool Read(kTexture2* texture);
    /// Adds the next coarser level from its alpha bytes; beyond MaxLevels
    /// levels are left out.
    void AddLevel(const unsigned char* alpha, int width, int height);

    /// Levels read (1 for the whole square).
    int GetNumLevels() const;
    /// The level's polygon for a particle that many pixels across (the
    /// level clamped to those read).
    const Polygon& GetPolygon(int level, float sidePixels) const;
    const Polygon& GetBox(int level) const;
    const Polygon& GetCut(int level) const;
    /// Pixels across from which the level's cut costs less than its box.
    float GetCrossover(int level) const;
    /// The size of level 0 in texels.
    int GetWidth() const;
    int GetHeight() const;

private:
    /// The directions the polygons' edges face: u, v, then the diagonals.
    static constexpr int NumDirections = 8;

    struct Level
    {
        Polygon box;
        Polygon cut;
        float crossover = 0.0f;
    };

    /// Resets to no level and nothing seen.
    void Clear();
    /// The unit square cut by the extents of the first directions.
    Polygon MakePolygon(int numDirections) const;
    int Clamp(int level) const;

    /// How far what shows reaches in each direction (of the levels so far).
    float extent[NumDirections];
    bool anyVisible;
    int numLevels;
    int width;
    int height;
    Level levels[MaxLevels];
};

//------------------------------------------------------------------------------
inline int kParticleOutline::GetNumLevels() const
{
    return this->numLevels;
}

inline int kParticleOutline::Clamp(int level) const
{
    const int last = this->numLevels - 1;
    return (level < 0) ? 0 : ((level > last) ? last : level);
}

inline const kParticleOutline::Polygon& kParticleOutline::GetPolygon(int level, float sidePixels) const
{
    const Level& l = this->levels[this->Clamp(level)];
    return (sidePixels > l.crossover) ? l.cut : l.box;
}

inline const kParticleOutline::Polygon& kParticleOutline::GetBox(int level) const
{
    return this->levels[this->Clamp(level)].box;
}

inline const kParticleOutline::Polygon& kParticleOutline::GetCut(int level) const
{
    return this->levels[this->Clamp(level)].cut;
}

inline float kParticleOutline::GetCrossover(int level) const
{
    return this->levels[this->Clamp(level)].crossover;
}

inline int kParticleOutline::GetWidth() const
{
    return this->width;
}

inline int kParticleOutline::GetHeight() const
{
    return this->height;
}

#endif
