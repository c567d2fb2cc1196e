// The teapot: Martin Newell's public bicubic patches, as the graphics
// literature has long printed them (ten patches, mirrored into 32; z up).
#include "platform/gfx/helpers/gfxshapebuilder.h"

#include <cmath>

namespace gfx
{
namespace
{

const int NumParts = 10;
/// Parts 0 to 5 (rim, body, lid, bottom) go round in four copies, the
/// handle and the spout (6 to 9) in two.
const int RoundParts = 6;

const int PatchIndices[NumParts][16] = {
    // rim
    {102, 103, 104, 105, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    // body
    {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
    {24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
    // lid
    {96, 96, 96, 96, 97, 98, 99, 100, 101, 101, 101, 101, 0, 1, 2, 3},
    {0, 1, 2, 3, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117},
    // bottom
    {118, 118, 118, 118, 124, 122, 119, 121, 123, 126, 125, 120, 40, 39, 38, 37},
    // handle
    {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56},
    {53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 28, 65, 66, 67},
    // spout
    {68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83},
    {80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95},
};

const float ControlPoints[][3] = {
    {0.2f, 0.0f, 2.7f},         {0.2f, -0.112f, 2.7f},      {0.112f, -0.2f, 2.7f},     {0.0f, -0.2f, 2.7f},
    {1.3375f, 0.0f, 2.53125f},  {1.3375f, -0.749f, 2.53125f}, {0.749f, -1.3375f, 2.53125f},
    {0.0f, -1.3375f, 2.53125f}, {1.4375f, 0.0f, 2.53125f},  {1.4375f, -0.805f, 2.53125f},
    {0.805f, -1.4375f, 2.53125f}, {0.0f, -1.4375f, 2.53125f}, {1.5f, 0.0f, 2.4f},       {1.5f, -0.84f, 2.4f},
    {0.84f, -1.5f, 2.4f},       {0.0f, -1.5f, 2.4f},        {1.75f, 0.0f, 1.875f},     {1.75f, -0.98f, 1.875f},
    {0.98f, -1.75f, 1.875f},    {0.0f, -1.75f, 1.875f},     {2.0f, 0.0f, 1.35f},       {2.0f, -1.12f, 1.35f},
    {1.12f, -2.0f, 1.35f},      {0.0f, -2.0f, 1.35f},       {2.0f, 0.0f, 0.9f},        {2.0f, -1.12f, 0.9f},
    {1.12f, -2.0f, 0.9f},       {0.0f, -2.0f, 0.9f},        {-2.0f, 0.0f, 0.9f},       {2.0f, 0.0f, 0.45f},
    {2.0f, -1.12f, 0.45f},      {1.12f, -2.0f, 0.45f},      {0.0f, -2.0f, 0.45f},      {1.5f, 0.0f, 0.225f},
    {1.5f, -0.84f, 0.225f},     {0.84f, -1.5f, 0.225f},     {0.0f, -1.5f, 0.225f},     {1.5f, 0.0f, 0.15f},
    {1.5f, -0.84f, 0.15f},      {0.84f, -1.5f, 0.15f},      {0.0f, -1.5f, 0.15f},      {-1.6f, 0.0f, 2.025f},
    {-1.6f, -0.3f, 2.025f},     {-1.5f, -0.3f, 2.25f},      {-1.5f, 0.0f, 2.25f},      {-2.3f, 0.0f, 2.025f},
    {-2.3f, -0.3f, 2.025f},     {-2.5f, -0.3f, 2.25f},      {-2.5f, 0.0f, 2.25f},      {-2.7f, 0.0f, 2.025f},
    {-2.7f, -0.3f, 2.025f},     {-3.0f, -0.3f, 2.25f},      {-3.0f, 0.0f, 2.25f},      {-2.7f, 0.0f, 1.8f},
    {-2.7f, -0.3f, 1.8f},       {-3.0f, -0.3f, 1.8f},       {-3.0f, 0.0f, 1.8f},       {-2.7f, 0.0f, 1.575f},
    {-2.7f, -0.3f, 1.575f},     {-3.0f, -0.3f, 1.35f},      {-3.0f, 0.0f, 1.35f},      {-2.5f, 0.0f, 1.125f},
    {-2.5f, -0.3f, 1.125f},     {-2.65f, -0.3f, 0.9375f},   {-2.65f, 0.0f, 0.9375f},   {-2.0f, -0.3f, 0.9f},
    {-1.9f, -0.3f, 0.6f},       {-1.9f, 0.0f, 0.6f},        {1.7f, 0.0f, 1.425f},      {1.7f, -0.66f, 1.425f},
    {1.7f, -0.66f, 0.6f},       {1.7f, 0.0f, 0.6f},         {2.6f, 0.0f, 1.425f},      {2.6f, -0.66f, 1.425f},
    {3.1f, -0.66f, 0.825f},     {3.1f, 0.0f, 0.825f},       {2.3f, 0.0f, 2.1f},        {2.3f, -0.25f, 2.1f},
    {2.4f, -0.25f, 2.025f},     {2.4f, 0.0f, 2.025f},       {2.7f, 0.0f, 2.4f},        {2.7f, -0.25f, 2.4f},
    {3.3f, -0.25f, 2.4f},       {3.3f, 0.0f, 2.4f},         {2.8f, 0.0f, 2.475f},      {2.8f, -0.25f, 2.475f},
    {3.525f, -0.25f, 2.49375f}, {3.525f, 0.0f, 2.49375f},   {2.9f, 0.0f, 2.475f},      {2.9f, -0.15f, 2.475f},
    {3.45f, -0.15f, 2.5125f},   {3.45f, 0.0f, 2.5125f},     {2.8f, 0.0f, 2.4f},        {2.8f, -0.15f, 2.4f},
    {3.2f, -0.15f, 2.4f},       {3.2f, 0.0f, 2.4f},         {0.0f, 0.0f, 3.15f},       {0.8f, 0.0f, 3.15f},
    {0.8f, -0.45f, 3.15f},      {0.45f, -0.8f, 3.15f},      {0.0f, -0.8f, 3.15f},      {0.0f, 0.0f, 2.85f},
    {1.4f, 0.0f, 2.4f},         {1.4f, -0.784f, 2.4f},      {0.784f, -1.4f, 2.4f},     {0.0f, -1.4f, 2.4f},
    {0.4f, 0.0f, 2.55f},        {0.4f, -0.224f, 2.55f},     {0.224f, -0.4f, 2.55f},    {0.0f, -0.4f, 2.55f},
    {1.3f, 0.0f, 2.55f},        {1.3f, -0.728f, 2.55f},     {0.728f, -1.3f, 2.55f},    {0.0f, -1.3f, 2.55f},
    {1.3f, 0.0f, 2.4f},         {1.3f, -0.728f, 2.4f},      {0.728f, -1.3f, 2.4f},     {0.0f, -1.3f, 2.4f},
    {0.0f, 0.0f, 0.0f},         {1.425f, -0.798f, 0.0f},    {1.5f, 0.0f, 0.075f},      {1.425f, 0.0f, 0.0f},
    {0.798f, -1.425f, 0.0f},    {0.0f, -1.5f, 0.075f},      {0.0f, -1.425f, 0.0f},     {1.5f, -0.84f, 0.075f},
    {0.84f, -1.5f, 0.075f},
};
static_assert(sizeof(ControlPoints) / sizeof(ControlPoints[0]) == 127, "the teapot has 127 control points");

/// Segments along each side of a patch.
const int Steps = 8;
/// Newell's units to ours, and the height of the middle.
const float Scale = 0.5f;
const float MiddleHeight = 3.15f * Scale * 0.5f;

struct Patch
{
    float p[4][4][3];
};

/// The cubic Bernstein weights at t and their derivatives.
void Bernstein(float t, float w[4], float d[4])
{
    const float s = 1.0f - t;
    w[0] = s * s * s;
    w[1] = 3.0f * t * s * s;
    w[2] = 3.0f * t * t * s;
    w[3] = t * t * t;
    d[0] = -3.0f * s * s;
    d[1] = 3.0f * s * s - 6.0f * t * s;
    d[2] = 6.0f * t * s - 3.0f * t * t;
    d[3] = 3.0f * t * t;
}

/// Position and the derivatives along u (the patch's columns) and v (rows).
void Evaluate(const Patch& patch, float u, float v, float pos[3], float du[3], float dv[3])
{
    float wu[4], du4[4], wv[4], dv4[4];
    Bernstein(u, wu, du4);
    Bernstein(v, wv, dv4);
    for (int c = 0; c < 3; c++) {
        pos[c] = du[c] = dv[c] = 0.0f;
        for (int j = 0; j < 4; j++) {
            for (int k = 0; k < 4; k++) {
                const float x = patch.p[j][k][c];
                pos[c] += wv[j] * wu[k] * x;
                du[c] += wv[j] * du4[k] * x;
                dv[c] += dv4[j] * wu[k] * x;
            }
        }
    }
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

/// The normal at (u, v); at a corner where a side shrinks to a point it is
/// taken a little way inside the patch.
void Normal(const Patch& patch, float u, float v, float out[3])
{
    float pos[3], du[3], dv[3];
    Evaluate(patch, u, v, pos, du, dv);
    Cross(du, dv, out);
    if (out[0] * out[0] + out[1] * out[1] + out[2] * out[2] < 1e-10f) {
        const float nu = u + (u < 0.5f ? 1e-3f : -1e-3f);
        const float nv = v + (v < 0.5f ? 1e-3f : -1e-3f);
        Evaluate(patch, nu, nv, pos, du, dv);
        Cross(du, dv, out);
    }
}

/// Part i's copy: mirrored in x and/or y, its columns reversed where one
/// mirror would turn the patch inside out.
Patch MakePatch(int part, bool mirrorX, bool mirrorY)
{
    Patch patch;
    const bool reverse = mirrorX != mirrorY;
    for (int j = 0; j < 4; j++) {
        for (int k = 0; k < 4; k++) {
            const float* cp = ControlPoints[PatchIndices[part][j * 4 + (reverse ? 3 - k : k)]];
            patch.p[j][k][0] = mirrorX ? -cp[0] : cp[0];
            patch.p[j][k][1] = mirrorY ? -cp[1] : cp[1];
            patch.p[j][k][2] = cp[2];
        }
    }
    return patch;
}

void Tessellate(ShapeBuilder& b, const Patch& patch, float sign)
{
    const uint16_t first = uint16_t(b.NumVertices());
    for (int j = 0; j <= Steps; j++) {
        for (int k = 0; k <= Steps; k++) {
            const float u = float(k) / Steps;
            const float v = float(j) / Steps;
            float pos[3], du[3], dv[3], n[3];
            Evaluate(patch, u, v, pos, du, dv);
            Normal(patch, u, v, n);
            // Newell's z up becomes y up: (x, y, z) -> (x, z, -y).
            b.Add(Scale * pos[0], Scale * pos[2] - MiddleHeight, -Scale * pos[1], sign * n[0], sign * n[2],
                  -sign * n[1]);
        }
    }
    const int row = Steps + 1;
    for (int j = 0; j < Steps; j++) {
        for (int k = 0; k < Steps; k++) {
            const uint16_t a = uint16_t(first + j * row + k);
            b.Quad(a, uint16_t(a + 1), uint16_t(a + row + 1), uint16_t(a + row));
        }
    }
}

} // namespace

ShapeGeometry TeapotGeometry()
{
    // The patches' own orientation decides which way du x dv points; the
    // body's side faces away from the axis, and every copy keeps that.
    const Patch body = MakePatch(1, false, false);
    float pos[3], du[3], dv[3], n[3];
    Evaluate(body, 0.5f, 0.5f, pos, du, dv);
    Normal(body, 0.5f, 0.5f, n);
    const float sign = (n[0] * pos[0] + n[1] * pos[1]) >= 0.0f ? 1.0f : -1.0f;

    ShapeBuilder b;
    for (int part = 0; part < NumParts; part++) {
        Tessellate(b, MakePatch(part, false, false), sign);
        Tessellate(b, MakePatch(part, false, true), sign);
        if (part < RoundParts) {
            Tessellate(b, MakePatch(part, true, false), sign);
            Tessellate(b, MakePatch(part, true, true), sign);
        }
    }
    return b.Take();
}

} // namespace gfx
