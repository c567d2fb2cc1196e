#ifndef K_SHADERARG_H
#define K_SHADERARG_H
//------------------------------------------------------------------------------
/**
    @class kShaderArg
    A typed shader parameter value. So far only the types, which instance
    stream declarations name.
*/

class kShaderArg
{
public:
    enum Type
    {
        Void = 0,
        Bool = 1,
        Int = 2,
        Float = 3,
        Float4 = 4,
        Matrix44 = 5,
        Texture = 6,
    };
};

#endif
