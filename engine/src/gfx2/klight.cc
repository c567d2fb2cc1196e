/*
 * Sets a light's defaults and maps its Type to and from the names "Point", "Directional" and
 * "Spot"; any other value, or string by case-sensitive match, goes to kError.
 */
#include "gfx2/klight.h"
#include "kernel/ktypes.h"

#include <cstring>

// A point light of range 1, white diffuse and specular, black ambient, casting no shadows.
kLight::kLight() :
    type(Point),
    range(1.0f),
    diffuse(1.0f, 1.0f, 1.0f, 1.0f),
    specular(1.0f, 1.0f, 1.0f, 1.0f),
    ambient(0.0f, 0.0f, 0.0f, 0.0f),
    shadowLightIndex(0.0f, 0.0f, 0.0f, 0.0f),
    castShadows(false)
{
}

const char* kLight::TypeToString(Type t)
{
    switch (t) {
        case Point:
            return "Point";
        case Directional:
            return "Directional";
        case Spot:
            return "Spot";
    }
    kError("kLight::TypeToString(): invalid light type value '%d'!", int(t));
}

kLight::Type kLight::StringToType(const char* str)
{
    k_assert(str);
    if (0 == strcmp(str, "Point")) {
        return Point;
    }
    if (0 == strcmp(str, "Directional")) {
        return Directional;
    }
    if (0 == strcmp(str, "Spot")) {
        return Spot;
    }
    kError("kLight::StringToType(): invalid light type string '%s'!", str);
}
