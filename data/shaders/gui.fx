#kfx 1
// The GUI's quads: one texture modulated by one colour, alpha blended over
// what the render path's pass drew, with no depth test and no culling (the
// quads are wound clockwise with y up).

shared float4x4 ModelViewProjection;
float4 MatDiffuse = { 1.0, 1.0, 1.0, 1.0 };
texture2D DiffMap0;

sampler2D DiffSampler
{
    Texture = DiffMap0;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
};

glsl vertex GuiVertex
{
    out vec2 v_uv;

    void main()
    {
        // Row-vector matrices are uploaded untransposed: M * v is v x M.
        gl_Position = ModelViewProjection * vec4(a_POSITION0.xyz, 1.0);
        v_uv = a_TEXCOORD0.xy;
    }
}

glsl fragment GuiFragment
{
    in vec2 v_uv;

    void main()
    {
        o_COLOR0 = texture(DiffSampler, v_uv) * MatDiffuse;
    }
}

technique t0
{
    pass p0
    {
        VertexProgram = GuiVertex;
        FragmentProgram = GuiFragment;
        ZEnable = False;
        ZWriteEnable = False;
        CullMode = None;
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = False;
    }
}
