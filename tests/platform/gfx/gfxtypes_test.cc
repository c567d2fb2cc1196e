/*
 * Checks the plain helpers of the graphics types: vertex counts per primitive type, result success
 * and naming, and fixed numeric values. For n primitives, the vertex count is n for points, 2n for
 * line lists, n + 1 for line strips, 3n for triangle lists, and n + 2 for strips and fans. Type
 * values outside the set give 0.
 */
#include "platform/gfx/gfxtypes.h"

#include <gtest/gtest.h>

using namespace gfx;

namespace
{

TEST(gfxTypes, VertexCounts)
{
    const struct
    {
        PrimitiveType type;
        uint32_t primitives;
        uint32_t vertices;
    } cases[] = {
        {PT_POINTLIST, 5, 5},     {PT_LINELIST, 5, 10},     {PT_LINESTRIP, 5, 6},
        {PT_TRIANGLELIST, 5, 15}, {PT_TRIANGLESTRIP, 5, 7}, {PT_TRIANGLEFAN, 5, 7},
        {PrimitiveType(0), 5, 0}, {PrimitiveType(7), 5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.vertices, VertexCountOf(c.type, c.primitives)) << c.type;
    }
}

TEST(gfxTypes, ResultsAndNumbers)
{
    // NOTREADY counts as success even though it is not OK. Codes that are not known are named
    // "Unknown".
    EXPECT_TRUE(Succeeded(NOTREADY));
    EXPECT_TRUE(Failed(DEVICENOTRESET));
    EXPECT_STREQ("D3DERR_DEVICELOST", ResultName(DEVICELOST));
    EXPECT_STREQ("S_FALSE", ResultName(NOTREADY));
    EXPECT_STREQ("E_FAIL", ResultName(FAIL));
    EXPECT_STREQ("Unknown", ResultName(12345));
    // The numbers data files carry.
    EXPECT_EQ(0x31545844u, uint32_t(FMT_DXT1));
    EXPECT_EQ(75u, uint32_t(FMT_D24S8));
    EXPECT_EQ(7u, uint32_t(STENCILOP_INCR));
    EXPECT_EQ(22u, uint32_t(RS_CULLMODE));
    EXPECT_EQ(0xFFFE0300u, VertexShaderVersion(3, 0));
    EXPECT_TRUE(IsRenderState(RS_BLENDOPALPHA));
    EXPECT_TRUE(IsRenderState(RS_WRAP8 + 3));
    EXPECT_FALSE(IsRenderState(0));
    EXPECT_FALSE(IsRenderState(RS_SHADEMODE + 1));
    EXPECT_FALSE(IsRenderState(RenderStateCount));
    EXPECT_EQ(1.0f, BitsFloat(DefaultRenderState(RS_FOGDENSITY)));
    EXPECT_EQ(64.0f, BitsFloat(DefaultRenderState(RS_POINTSIZE_MAX)));
    EXPECT_STREQ("TEXCOORD", DeclUsageName(DECLUSAGE_TEXCOORD));
    EXPECT_EQ(4u, DeclTypeSize(DECLTYPE_D3DCOLOR));
}

} // namespace
