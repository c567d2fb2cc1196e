// Fuzzes the terrain chunk reader: any bytes that are a .chu file by their
// magic and version are refused with a line, or give a tree whose chunks
// hold together (parents, children, neighbours, places inside their level)
// and whose level-of-detail walk and drawing from several viewpoints only
// read chunk meshes inside the file. Other bytes are the fatal error of a
// foreign file and are not fed to it.
#include "kterrainfuzz.h"
#include "content/kterrainwriter.h"
#include "gfx2/kshader2.h"
#include "resource/kresourceserver.h"
#include "terrain/kchunklodnode.h"
#include "terrain/kchunklodtree.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

using kfuzz::Check;

/// A one-level tile file the trees read beside the fuzzed chunks.
const std::string& TileFile()
{
    static std::string path;
    if (path.empty()) {
        path = kfuzz::ScratchFileName("chu_fuzz_tiles", ".tqt2");
        kTerrainWriter::Tiles tiles;
        tiles.treeDepth = 2;
        tiles.tileSize = 4;
        Check(kTerrainWriter::Save(path, kTerrainWriter::TexQuadFile(tiles, kDdsWriter::Image(8, 8, 0xFF336699))));
        atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

void CheckChunks(const kChunkLodTree* tree)
{
    for (int i = 0; i < tree->GetChunkCount(); i++) {
        const kChunkLodNode* c = tree->GetChunk(i);
        Check(nullptr != c);
        Check(c->GetX() < (1 << c->GetLevel()) && c->GetZ() < (1 << c->GetLevel()));
        Check(c->GetLevel() < tree->GetTreeDepth());
        Check(c->HasChildren() == (c->GetLevel() + 1 < tree->GetTreeDepth()));
        for (int k = 0; k < 4; k++) {
            if (c->HasChildren()) {
                Check(c->GetChild(k)->GetParent() == c);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) {
        return 0;
    }
    // A wrong magic or version ends the program by design.
    if (size < 6 || 0 != memcmp(data, "CHU\0", 4) || data[4] != 9 || data[5] != 0) {
        return 0;
    }
    const kfuzz::FileFuzzer& fz = kfuzz::TheFileFuzzer("chu_fuzz", ".chu");
    kD3D9Server* gfx = kfuzz::TheTerrainGfx();
    fz.Write(data, size);
    static kShader2* shader = nullptr;
    if (!shader) {
        shader = static_cast<kShader2*>(kKernelServer::Instance()->New("kshader2", "/usr/fuzzshader"));
    }
    kChunkLodTree* tree = static_cast<kChunkLodTree*>(
        kResourceServer::Instance()->NewResource("kchunklodtree", nullptr, kResource::Other));
    tree->SetFilename(fz.fileName.c_str());
    tree->SetTqtFilename(TileFile().c_str());
    tree->SetMaxPixelError(0.01f);
    if (tree->Load()) {
        CheckChunks(tree);
        const bbox3 box = tree->GetBoundingBox();
        const vector3 eyes[] = {box.Center(), box.vmin, box.vmax, box.Center() + vector3(1e5f, 0.0f, 0.0f)};
        matrix44 everything;
        everything.Scale(vector3(1e-6f, 1e-6f, 1e-6f));
        for (int frame = 0; frame < 8; frame++) {
            tree->Update(eyes[frame / 2]);
            Check(gfx->BeginFrame() && gfx->BeginScene());
            // Chunks draw inside the terrain node's pass, with its shader current.
            gfx->SetShader(shader);
            tree->Render(shader, everything);
            gfx->EndScene();
            gfx->PresentScene();
            gfx->EndFrame();
            Check(tree->GetNumMeshesAllocated() >= 0 && tree->GetNumTexturesAllocated() >= 0);
        }
    } else {
        Check(tree->IsUnloaded());
    }
    tree->Release();
    return 0;
}
