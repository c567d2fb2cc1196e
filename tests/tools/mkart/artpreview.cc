/*
 * Rasterises a generated model in software for the art tests. Draw reads and parses the resource's
 * object script, then calls Collect, which walks the node tree and multiplies each node's
 * transform into its parent's. Collect turns the chosen mesh group of every shape node into
 * world-space triangles, skinned through SkinMatrices for skin shapes. LoadTexture caches the
 * decoded textures those triangles point at. Draw then fits the side view into the rectangle,
 * depth-tests and shades pixels onto the canvas, and counts covered pixels and those where a front
 * face is nearest.
 */
#include "artpreview.h"
#include "artkit.h"
#include "anim2/kanimation.h"
#include "anim2/kanimationserver.h"
#include "gfx2/kkvx2loader.h"
#include "gfx2/kvertexcomponents.h"
#include "kernel/kfileserver2.h"
#include "mathlib/matrix44.h"
#include "mathlib/quaternion.h"

#include <algorithm>
#include <cmath>

namespace
{

// Script angles are in degrees, and this factor turns them into radians for the matrix rotations.
const float DegToRad = 3.14159265f / 180.0f;

// Takes the last setscale, seteuler and setposition commands and applies scale, then rotations
// about x, y and z, then translation. Any missing command leaves its part as identity.
matrix44 NodeMatrix(const ArtNode& node)
{
    matrix44 m;
    if (const ArtCommand* c = node.Last("setscale")) {
        m.Scale(vector3(c->F(0), c->F(1), c->F(2)));
    }
    if (const ArtCommand* c = node.Last("seteuler")) {
        m.RotateX(c->F(0) * DegToRad);
        m.RotateY(c->F(1) * DegToRad);
        m.RotateZ(c->F(2) * DegToRad);
    }
    if (const ArtCommand* c = node.Last("setposition")) {
        m.Translate(vector3(c->F(0), c->F(1), c->F(2)));
    }
    return m;
}

/// The skin matrices of the skin animator's joints in a state at a time.
bool SkinMatrices(const ArtNode& animator, int state, float time, std::vector<matrix44>& out, std::string& error)
{
    // In each setjoint, argument 1 is the parent index and arguments 2 to 4 are the offset from
    // the parent.
    const std::vector<const ArtCommand*> joints = animator.All("setjoint");
    const int n = int(joints.size());
    std::vector<int> parents(static_cast<size_t>(n));
    std::vector<vector3> local(static_cast<size_t>(n));
    std::vector<vector3> pivot(static_cast<size_t>(n));
    for (int j = 0; j < n; j++) {
        parents[size_t(j)] = joints[size_t(j)]->I(1);
        local[size_t(j)] = vector3(joints[size_t(j)]->F(2), joints[size_t(j)]->F(3), joints[size_t(j)]->F(4));
        const int p = parents[size_t(j)];
        // The pivot is the joint's bind position, the sum of offsets up its parent chain, so a
        // parent must come before its child. For example, a root at (0,1,0) with a child offset
        // (0,0.5,0) gives a child pivot of (0,1.5,0).
        pivot[size_t(j)] = local[size_t(j)] + (p >= 0 ? pivot[size_t(p)] : vector3(0, 0, 0));
    }
    // Three keys per joint: translation, rotation quaternion, scale. The defaults are the bind
    // offset, the identity rotation (w = 1) and unit scale, which is the pose a negative state
    // keeps.
    std::vector<vector4> keys(size_t(n) * 3);
    for (int j = 0; j < n; j++) {
        keys[size_t(j) * 3 + 0] = vector4(local[size_t(j)].x, local[size_t(j)].y, local[size_t(j)].z, 0);
        keys[size_t(j) * 3 + 1] = vector4(0, 0, 0, 1);
        keys[size_t(j) * 3 + 2] = vector4(1, 1, 1, 0);
    }
    if (state >= 0) {
        const ArtCommand* anim = animator.Last("setanim");
        if (!anim) {
            error = "the skin animator names no animation";
            return false;
        }
        // Only an animation that is not yet loaded is given its file name and loaded.
        kAnimation* a = kAnimationServer::Instance()->NewMemoryAnimation(anim->args[0].c_str());
        if (!a->IsLoaded()) {
            a->SetFilename(anim->args[0].c_str());
            if (!a->Load()) {
                a->Release();
                error = "the animation " + anim->args[0] + " does not load";
                return false;
            }
        }
        // The state's group must hold exactly three curves per joint to fill the keys; two joints,
        // for example, need six curves.
        if (state >= a->GetNumGroups() || a->GetGroupAt(state).GetNumCurves() != n * 3) {
            a->Release();
            error = "the animation's groups do not fit the joints";
            return false;
        }
        // Sampling overwrites all n·3 keys, starting at curve 0.
        a->SampleCurves(time, state, 0, n * 3, keys.data());
        a->Release();
    }
    std::vector<matrix44> world(static_cast<size_t>(n));
    out.assign(size_t(n), matrix44());
    for (int j = 0; j < n; j++) {
        const vector4& t = keys[size_t(j) * 3];
        const vector4& q = keys[size_t(j) * 3 + 1];
        const vector4& s = keys[size_t(j) * 3 + 2];
        matrix44 rot;
        rot.FromQuaternion(quaternion(q.x, q.y, q.z, q.w));
        matrix44 m;
        m.Scale(vector3(s.x, s.y, s.z));
        m = m * rot;
        m.Translate(vector3(t.x, t.y, t.z));
        const int p = parents[size_t(j)];
        // A joint's world matrix is its local matrix times its parent's world matrix, which again
        // needs parents listed before children.
        world[size_t(j)] = p >= 0 ? m * world[size_t(p)] : m;
        matrix44 inv;
        inv.Translate(vector3(-pivot[size_t(j)].x, -pivot[size_t(j)].y, -pivot[size_t(j)].z));
        // The skin matrix moves a bind-pose vertex back by the pivot and then carries it by the
        // joint's current world transform. In the bind pose, world is a translation by the pivot,
        // so the skin matrix comes out as identity.
        out[size_t(j)] = inv * world[size_t(j)];
    }
    return true;
}

struct Colour
{
    float r, g, b, a;
};

} // namespace

// Textures are cached by file name, and std::map keeps its elements at fixed addresses, so the
// pointers that triangles hold stay valid while this preview lives. A failed read is not cached.
const ArtPreview::Texture* ArtPreview::LoadTexture(const std::string& file, std::string& outError)
{
    auto it = this->textures.find(file);
    if (it != this->textures.end()) {
        return &it->second;
    }
    Texture t;
    if (!ReadArtImage(file, t, outError)) {
        return nullptr;
    }
    return &(this->textures[file] = std::move(t));
}

bool ArtPreview::Collect(const ArtNode& node, const float* parentM, int state, float time,
                         std::vector<Triangle>& out, std::string& outError)
{
    matrix44 parent;
    memcpy(&parent.m[0][0], parentM, sizeof(float) * 16);
    // The node's own transform applies first and its parent's after, as with the joints above.
    const matrix44 m = NodeMatrix(node) * parent;
    // Only shape nodes with a mesh give triangles; every other node only passes its matrix on to
    // its children.
    const bool shape = node.className == "kshapenode" || node.className == "kskinshapenode";
    if (shape && node.Last("setmesh")) {
        const std::string meshFile = node.Last("setmesh")->args[0];
        const int group = node.Last("setgroupindex") ? node.Last("setgroupindex")->I(0) : 0;
        const ArtCommand* tex = node.Last("settexture");
        // The texture file is settexture's second argument. If that texture cannot be read, the
        // whole draw fails with ReadArtImage's reason.
        const Texture* texture = tex ? this->LoadTexture(tex->args[1], outError) : nullptr;
        if (tex && !texture) {
            return false;
        }
        float emissive[3] = { 0, 0, 0 };
        for (const ArtCommand* v : node.All("setvector")) {
            // The last MatEmissive vector wins; without one, the emissive stays black.
            if (v->args[0] == "MatEmissive") {
                emissive[0] = v->F(1);
                emissive[1] = v->F(2);
                emissive[2] = v->F(3);
            }
        }
        std::vector<matrix44> skin;
        if (node.className == "kskinshapenode") {
            const ArtCommand* a = node.Last("setskinanimator");
            const ArtNode* animator = a ? node.Resolve(a->args[0]) : nullptr;
            if (!animator || !SkinMatrices(*animator, state, time, skin, outError)) {
                // SkinMatrices' reason is kept when it gave one; otherwise the animator could not
                // be found.
                outError = outError.empty() ? "the skin shape's animator is missing" : outError;
                return false;
            }
        }
        kKvx2Loader loader;
        loader.SetFilename(meshFile.c_str());
        if (!loader.Open(kFileServer2::Instance())) {
            outError = meshFile + " does not open";
            return false;
        }
        const int width = loader.GetVertexWidth();
        const int components = loader.GetVertexComponents();
        std::vector<float> verts(size_t(loader.GetNumVertices()) * size_t(width));
        std::vector<uint16_t> indices(size_t(loader.GetNumIndices()));
        const bool read = loader.ReadVertices(verts.data(), int(verts.size() * sizeof(float))) &&
                          loader.ReadIndices(indices.data(), int(indices.size() * sizeof(uint16_t)));
        // The group index is checked here, before GetGroup uses it.
        if (!read || group >= loader.GetNumGroups()) {
            outError = meshFile + " does not read, or has no group " + std::to_string(group);
            return false;
        }
        // Offsets of the uv and the joint index in a vertex.
        int uvAt = -1, jointAt = -1, at = 0;
        // The widths of the components the mesh has are added up in table order, so each
        // component's offset is the sum of the widths before it.
        for (const kVertexComponentInfo& c : kVertexComponentTable) {
            if (components & c.bit) {
                uvAt = (c.bit == (1 << 2)) ? at : uvAt;
                jointAt = (c.bit == (1 << 10)) ? at : jointAt;
                at += c.width;
            }
        }
        const kMeshGroup& g = loader.GetGroup(group);
        const bool alpha = node.Last("setshader") && node.Last("setshader")->args[0] == "alpha";
        // The group's indices are read three at a time, and one or two left over at the end are
        // skipped.
        for (int i = g.GetFirstIndex(); i + 2 < g.GetFirstIndex() + g.GetNumIndices(); i += 3) {
            Triangle t;
            t.texture = texture;
            t.alpha = alpha;
            memcpy(t.emissive, emissive, sizeof(emissive));
            for (int k = 0; k < 3; k++) {
                const float* v = &verts[size_t(indices[size_t(i + k)]) * size_t(width)];
                vector3 p(v[0], v[1], v[2]);
                if (!skin.empty() && jointAt >= 0) {
                    const int j = int(v[jointAt]);
                    // The joint index is stored as a float, and an index past the last joint uses
                    // the last skin matrix. Skinning happens before the node matrix.
                    p = skin[size_t(std::min(j, int(skin.size()) - 1))].TransformCoord(p);
                }
                p = m.TransformCoord(p);
                t.p[k][0] = p.x;
                t.p[k][1] = p.y;
                t.p[k][2] = p.z;
                // A mesh without uvs gives every corner (0,0).
                t.uv[k][0] = uvAt >= 0 ? v[uvAt] : 0.0f;
                t.uv[k][1] = uvAt >= 0 ? v[uvAt + 1] : 0.0f;
            }
            out.push_back(t);
        }
    }
    for (const auto& child : node.children) {
        // Children get this node's world matrix, and the first failure stops the walk.
        if (!this->Collect(*child, &m.m[0][0], state, time, out, outError)) {
            return false;
        }
    }
    return true;
}

bool ArtPreview::Draw(const std::string& resource, kCanvas& canvas, int x0, int y0, int w, int h, int state,
                      float time, std::string& outError)
{
    const std::string text = ReadArtFile("gfxlib:" + resource + ".k2");
    if (text.empty()) {
        outError = "no script gfxlib:" + resource + ".k2";
        return false;
    }
    const ArtScript script = ReadArtScript(text);
    // Only the first problem the parser found is reported.
    if (!script.problems.empty()) {
        outError = script.problems[0];
        return false;
    }
    std::vector<Triangle> tris;
    const matrix44 identity;
    if (!this->Collect(*script.root, &identity.m[0][0], state, time, tris, outError)) {
        return false;
    }
    // The counts are reset on every call. total includes the triangles that are later culled.
    this->total = int(tris.size());
    this->drawn = 0;
    this->covered = 0;
    this->outside = 0;
    if (tris.empty()) {
        return true;
    }
    // Fit the side view (z to the right, y up) into the rectangle.
    float minZ = 1e30f, maxZ = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const Triangle& t : tris) {
        for (const auto& p : t.p) {
            minZ = std::min(minZ, p[2]);
            maxZ = std::max(maxZ, p[2]);
            minY = std::min(minY, p[1]);
            maxY = std::max(maxY, p[1]);
        }
    }
    // The 0.9 factor leaves a margin, and spans below 0.001 are raised to it so a flat model does
    // not divide by zero. With w = 200, h = 100, a z span of 4 and a y span of 1: min(50, 100) ·
    // 0.9 = 45 pixels per unit.
    const float scale = 0.9f * std::min(float(w) / std::max(1e-3f, maxZ - minZ), float(h) / std::max(1e-3f, maxY - minY));
    const float cz = (minZ + maxZ) * 0.5f, cy = (minY + maxY) * 0.5f;
    std::vector<float> depth(size_t(w) * size_t(h), 1e30f);
    // depth holds the nearest drawn front face for each pixel, and nearest holds the nearest
    // surface of any face; both start far away at 1e30.
    std::vector<float> nearest(depth.size(), 1e30f);
    const vector3 light = vector3(-0.55f, 0.75f, -0.35f) * (1.0f / std::sqrt(0.55f * 0.55f + 0.75f * 0.75f + 0.35f * 0.35f));
    for (const Triangle& t : tris) {
        const vector3 a(t.p[0][0], t.p[0][1], t.p[0][2]);
        const vector3 b(t.p[1][0], t.p[1][1], t.p[1][2]);
        const vector3 c(t.p[2][0], t.p[2][1], t.p[2][2]);
        vector3 n = Cross(b - a, c - a);
        const float len = n.Len();
        if (len < 1e-12f) {
            continue;
        }
        // Faces away from the camera (looking along +x) are culled, but
        // still tell where the nearest surface is.
        const bool front = n.x < 0.0f;
        n = n * (1.0f / len);
        this->drawn += front;
        // Faces turned fully to the light get 1.0, and faces at or past a right angle to it get
        // the 0.38 floor.
        const float shade = 0.38f + 0.62f * std::max(0.0f, Dot(n, light));
        float sx[3], sy[3];
        for (int k = 0; k < 3; k++) {
            sx[k] = float(w) * 0.5f + (t.p[k][2] - cz) * scale;
            // Screen rows grow downward, so y is flipped around the rectangle's middle.
            sy[k] = float(h) * 0.5f - (t.p[k][1] - cy) * scale;
        }
        const int bx0 = std::max(0, int(std::floor(std::min({ sx[0], sx[1], sx[2] }))));
        const int bx1 = std::min(w - 1, int(std::ceil(std::max({ sx[0], sx[1], sx[2] }))));
        const int by0 = std::max(0, int(std::floor(std::min({ sy[0], sy[1], sy[2] }))));
        const int by1 = std::min(h - 1, int(std::ceil(std::max({ sy[0], sy[1], sy[2] }))));
        const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        if (std::fabs(area) < 1e-9f) {
            continue;
        }
        for (int y = by0; y <= by1; y++) {
            for (int x = bx0; x <= bx1; x++) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // Each edge function at the pixel centre is divided by the signed area, so the
                // weights are positive inside the triangle for either winding.
                const float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                const float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) {
                    continue;
                }
                // Depth is world x, the distance along the camera's view axis, interpolated across
                // the face.
                const float d = w0 * t.p[0][0] + w1 * t.p[1][0] + w2 * t.p[2][0];
                const size_t at = size_t(y) * size_t(w) + size_t(x);
                float& zb = depth[at];
                // A pixel is skipped when it is no nearer than the drawn front face, except that a
                // back face nearer than any surface so far still goes on to update nearest.
                if (d >= zb && !(!front && d < nearest[at])) {
                    continue;
                }
                Colour col = { 0.8f, 0.8f, 0.8f, 1.0f };
                if (t.texture) {
                    float u = w0 * t.uv[0][0] + w1 * t.uv[1][0] + w2 * t.uv[2][0];
                    float v = w0 * t.uv[0][1] + w1 * t.uv[1][1] + w2 * t.uv[2][1];
                    u -= std::floor(u);
                    v -= std::floor(v);
                    // u is below 1, but u · width could round up to width, so the texel index is
                    // held to the last column.
                    const int tx = std::min(t.texture->width - 1, int(u * float(t.texture->width)));
                    const int ty = std::min(t.texture->height - 1, int(v * float(t.texture->height)));
                    const uint8_t* p = &t.texture->rgba[(size_t(ty) * size_t(t.texture->width) + size_t(tx)) * 4];
                    col = { p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f };
                }
                // Alpha-shaded texels under half alpha are holes, and they mark neither buffer.
                if (t.alpha && col.a < 0.5f) {
                    continue;
                }
                nearest[at] = std::min(nearest[at], d);
                // Back faces stop here, having only updated nearest.
                if (!front || d >= zb) {
                    continue;
                }
                zb = d;
                const kRgba out = { std::min(1.0f, col.r * shade + t.emissive[0]),
                                    std::min(1.0f, col.g * shade + t.emissive[1]),
                                    std::min(1.0f, col.b * shade + t.emissive[2]), 1.0f };
                canvas.Set(x0 + x, y0 + y, x0 + x + 1, y0 + y + 1, out);
            }
        }
    }
    this->covered = 0;
    this->outside = 0;
    for (size_t i = 0; i < depth.size(); i++) {
        this->covered += nearest[i] < 1e29f;
        // A drawn front face counts as outside when it lies within 0.001 · (1 + |nearest|) of the
        // nearest surface; at a nearest depth of 10 that tolerance is 0.011. A pixel hit only by
        // back faces counts as covered but not outside.
        this->outside += nearest[i] < 1e29f && depth[i] <= nearest[i] + 1e-3f * (1.0f + std::fabs(nearest[i]));
    }
    return true;
}
