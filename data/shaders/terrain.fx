#kfx 1
//------------------------------------------------------------------------------
//  terrain.fx
//
//  The chunks of a terrain node. The tile texture (AmbientMap0) is laid
//  over a chunk by the texture-generation planes the terrain sets for each
//  tile: u = dot(position, TexGenS), v = dot(position, TexGenT) in the
//  model's space. A fixed sun from above shades the slopes, from a normal
//  taken from the screen-space derivatives of the position (the chunks
//  carry positions only). Both sides are drawn: strips of the terrain file
//  do not keep one winding.
//------------------------------------------------------------------------------
#include "shared.fx"

texture AmbientMap0;
float4 TexGenS = {1.0, 0.0, 0.0, 0.0};
float4 TexGenT = {0.0, 0.0, 1.0, 0.0};

sampler2D TileSampler
{
    Texture = <AmbientMap0>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
}

glsl vertex vsTerrain {
in vec4 a_POSITION0;
out vec3 v_modelPos;
out vec2 v_uv;
void main()
{
    vec4 p = vec4(a_POSITION0.xyz, 1.0);
    v_modelPos = p.xyz;
    v_uv = vec2(dot(p, TexGenS), dot(p, TexGenT));
    gl_Position = mul(p, ModelViewProjection);
}
}

glsl fragment fsTerrain {
in vec3 v_modelPos;
in vec2 v_uv;
void main()
{
    vec3 n = normalize(cross(dFdx(v_modelPos), dFdy(v_modelPos)));
    // The derivatives' order flips with the side seen: the up side counts.
    n *= sign(n.y + 1e-6);
    vec3 sun = normalize(vec3(0.3, 1.0, 0.2));
    float light = 0.4 + 0.6 * max(dot(n, sun), 0.0);
    o_COLOR0 = vec4(texture(TileSampler, v_uv).rgb * light, 1.0);
}
}

technique tTerrain <string Requires = "vs_2_0 ps_2_0";>
{
    pass p0
    {
        VertexProgram = vsTerrain;
        FragmentProgram = fsTerrain;
        CullMode = None;
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
    }
}
