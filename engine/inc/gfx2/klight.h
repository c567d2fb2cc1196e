#ifndef K_LIGHT_H
#define K_LIGHT_H
//------------------------------------------------------------------------------
/**
    @class kLight
    A light as the graphics server receives it (AddLight), by value: its
    world matrix (the fourth row is the position, the third row the direction
    of a directional light), type, range, colours and shadow channel.
*/
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"

class kLight
{
public:
    enum Type
    {
        Point = 0,
        Directional = 1,
        Spot = 2,
    };

    /// A white point light of range 1 at the origin, casting no shadows.
    kLight();

    void SetTransform(const matrix44& m);
    const matrix44& GetTransform() const;
    void SetType(Type t);
    Type GetType() const;
    void SetRange(float r);
    float GetRange() const;
    void SetDiffuse(const vector4& c);
    const vector4& GetDiffuse() const;
    void SetSpecular(const vector4& c);
    const vector4& GetSpecular() const;
    void SetAmbient(const vector4& c);
    const vector4& GetAmbient() const;
    /// The light's channel in the shadow buffer.
    void SetShadowLightIndex(const vector4& index);
    const vector4& GetShadowLightIndex() const;
    void SetCastShadows(bool b);
    bool GetCastShadows() const;

    /// "Point", "Directional" or "Spot"; any other value is fatal.
    static const char* TypeToString(Type t);
    /// The inverse of TypeToString; any other text is fatal.
    static Type StringToType(const char* str);

private:
    matrix44 transform;
    Type type;
    float range;
    vector4 diffuse;
    vector4 specular;
    vector4 ambient;
    vector4 shadowLightIndex;
    bool castShadows;
};

//------------------------------------------------------------------------------
inline void kLight::SetTransform(const matrix44& m)
{
    this->transform = m;
}

inline const matrix44& kLight::GetTransform() const
{
    return this->transform;
}

inline void kLight::SetType(Type t)
{
    this->type = t;
}

inline kLight::Type kLight::GetType() const
{
    return this->type;
}

inline void kLight::SetRange(float r)
{
    this->range = r;
}

inline float kLight::GetRange() const
{
    return this->range;
}

inline void kLight::SetDiffuse(const vector4& c)
{
    this->diffuse = c;
}

inline const vector4& kLight::GetDiffuse() const
{
    return this->diffuse;
}

inline void kLight::SetSpecular(const vector4& c)
{
    this->specular = c;
}

inline const vector4& kLight::GetSpecular() const
{
    return this->specular;
}

inline void kLight::SetAmbient(const vector4& c)
{
    this->ambient = c;
}

inline const vector4& kLight::GetAmbient() const
{
    return this->ambient;
}

inline void kLight::SetShadowLightIndex(const vector4& index)
{
    this->shadowLightIndex = index;
}

inline const vector4& kLight::GetShadowLightIndex() const
{
    return this->shadowLightIndex;
}

inline void kLight::SetCastShadows(bool b)
{
    this->castShadows = b;
}

inline bool kLight::GetCastShadows() const
{
    return this->castShadows;
}

#endif
