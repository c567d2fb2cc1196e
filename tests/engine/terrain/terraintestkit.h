#ifndef K_TERRAINTESTKIT_H
#define K_TERRAINTESTKIT_H
//------------------------------------------------------------------------------
/**
    What the terrain tests share: the Direct3D 9 server on a Null adapter
    (recording the cameras it is given, its clears and its strip draws), the
    resource, variable, script and scene servers, the project's terrain
    effect, a material lookup that answers "terrain" and "grass" with the
    project's effects, and terrain files generated into a temporary folder.
*/
#include "common/ktestkernel.h"
#include "common/ktesttempdir.h"
#include "content/kterrainwriter.h"
#include "gfx2/kd3d9server.h"
#include "gfx2/kshader2.h"
#include "platform/gfx/gfxnull.h"
#include "terrain/kchunklodtree.h"

class kRenderContext;
class kSceneNode;

#include <functional>
#include <string>
#include <vector>

/// The graphics server of the tests: a kD3D9Server that also records.
class kTerrainTestGfx : public kD3D9Server
{
public:
    void SetCamera(const kCamera2& cam) override;
    void Clear(int bufferTypes, float red, float green, float blue, float alpha, float z,
               int stencil) override;
    void DrawIndexedNS(PrimitiveType primType) override;
    /// "camera <near> <far>", "clear <bits>", "strip", in call order.
    std::vector<std::string> events;
    static const kClassModule Module;
};

class kTerrainFixture : public kKernelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    /// The driver of the server: Null here.
    virtual gfx::Driver* MakeDriver();

    /// Writes "<name>.chu" and "<name>.tqt2" into the temporary folder from
    /// heights (a function of the sample column and row) and a colour image
    /// (a function of u and v in 0..1); returns the path without extension.
    std::string WriteTerrain(const std::string& name, const kTerrainWriter::Layout& layout,
                             const kTerrainWriter::Tiles& tiles,
                             const std::function<int(int, int)>& height,
                             const std::function<uint32_t(float, float)>& colour);
    /// A flat terrain of the layout with one-colour tiles.
    std::string WriteFlat(const std::string& name, const kTerrainWriter::Layout& layout,
                          const kTerrainWriter::Tiles& tiles);
    /// Replaces a file's bytes.
    void WriteFile(const std::string& path, const std::string& bytes);
    std::string ReadFile(const std::string& path);
    /// A new tree of the files, loaded (or not: see the result of Load).
    kChunkLodTree* NewTree(const std::string& base, const kCamera2& camera = kCamera2());
    /// Puts the viewer at pos looking down -z (the InvView translation).
    void SetViewer(const vector3& pos);
    /// One frame of a node as the scene server draws it: the frame and scene
    /// begun, the buffers cleared to dark blue (26, 26, 77), the node's
    /// shader bound and its pass open; the result of RenderGeometry.
    /// Events recorded before the node draws are dropped.
    bool RenderNodeFrame(kSceneNode* node, kRenderContext& context);
    /// Runs Tcl; returns the result.
    std::string Run(const std::string& script);
    gfx::NullDevice* Null() const;

    /// Display width and height, read by SetUp.
    int displaySize = 64;
    kTerrainTestGfx* gfx = nullptr;
    kShader2* terrainShader = nullptr;
    kShader2* grassShader = nullptr;
    kTestTempDir dir;
    /// Servers, released last.
    std::vector<kRoot*> owned;
    /// Resources of the test, released before the graphics server.
    std::vector<kRoot*> resources;
};

#endif
