#kfx 1
//------------------------------------------------------------------------------
//  rpphase.fx
//
//  The render path's phase shader: the device states of a phase, one pass
//  per technique. The scissor test is on, so that the scene server can
//  restrict each light's run of the phase to the light's rectangle.
//------------------------------------------------------------------------------

// Opaque shapes, drawn front to back.
technique tOpaque
{
    pass p0
    {
        ZEnable = True;
        ZWriteEnable = True;
        ZFunc = LessEqual;
        AlphaBlendEnable = False;
        ScissorTestEnable = True;
    }
}

// Transparent shapes, drawn back to front over the opaque ones without
// writing depth.
technique tAlpha
{
    pass p0
    {
        ZEnable = True;
        ZWriteEnable = False;
        ZFunc = LessEqual;
        AlphaBlendEnable = True;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ScissorTestEnable = True;
    }
}
