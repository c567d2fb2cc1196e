#ifndef ARTPREVIEW_H
#define ARTPREVIEW_H
//------------------------------------------------------------------------------
/**
    Draws a generated model the way the game's camera sees it (looking
    along +x, z to the right, y up), in software, from the files the build
    wrote: its object script, read back; its meshes through the engine's
    mesh reader; its textures through the graphics layer's DDS reader; a
    character posed from its animation through the engine's animation
    reader. Faces turned away from the camera are not drawn, so a mesh
    wound the wrong way shows. Particles are left out.

    It needs a kernel with the resource and animation servers, and the
    game's assigns pointing at the export folder.
*/
#include "artscript.h"
#include "artimage.h"
#include "content/kcanvas.h"

#include <map>
#include <string>
#include <vector>

class ArtPreview
{
public:
    /// Draws the resource fitted into the rectangle; a character in the
    /// state (index of the art list's states) at the time, or in its bind
    /// pose when state is -1. False with a reason when something of it
    /// cannot be read.
    bool Draw(const std::string& resource, kCanvas& canvas, int x0, int y0, int w, int h, int state, float time,
              std::string& outError);
    /// The model's triangles seen from the camera, drawn or not.
    int DrawnTriangles() const { return this->drawn; }
    int TotalTriangles() const { return this->total; }
    /// Pixels any face of the model covers, and those of them where the
    /// face drawn is the nearest one: a model wound inside out shows its
    /// far side instead.
    int CoveredPixels() const { return this->covered; }
    int OutsidePixels() const { return this->outside; }

private:
    typedef ArtImage Texture;
    struct Triangle
    {
        float p[3][3];
        float uv[3][2];
        const Texture* texture;
        float emissive[3];
        bool alpha;
    };

    const Texture* LoadTexture(const std::string& file, std::string& outError);
    bool Collect(const ArtNode& node, const float* parent, int state, float time, std::vector<Triangle>& out,
                 std::string& outError);

    std::map<std::string, Texture> textures;
    int drawn = 0;
    int total = 0;
    int covered = 0;
    int outside = 0;
};

#endif
