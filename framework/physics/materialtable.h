#ifndef TOLL_PHYSICS_MATERIALTABLE_H
#define TOLL_PHYSICS_MATERIALTABLE_H
//------------------------------------------------------------------------------
/**
    @class Physics::MaterialTable
    The materials of the collision shapes and what happens between two of
    them: one table for the whole program, read from "data:tables/
    materials.xml" each time the physics server opens. Shapes look their
    material up by name once, when they are made, and use its index after
    that; the lookups by index run for every contact and are array reads.

    The file has the sheets "materials" (columns "Name" and "Density") and
    "friction", "bouncyness" and, optionally, "sound", each a grid of
    material pairs with the same materials down its first column and along
    its title row. Row 1 of every sheet is a second header and is skipped.
    Only the cells on and right of the diagonal are read and each value
    holds for both orders of its pair, so the table is symmetric. A file
    that breaks these rules is a fatal error naming the file and the sheet.
*/
#include "util/kfixedarray.h"
#include "util/kstring.h"

class kXmlSpreadSheet;
class kXmlTable;

namespace Physics
{

class MaterialTable
{
public:
    /// Reads the file, replacing whatever was read before.
    static void Setup();

    /// The index of the first material of that name, -1 when there is none.
    static int StringToMaterial(const char* name);
    static int GetNumMaterials();

    /// Each asserts that the material indices are in range.
    static float GetDensity(int t);
    static float GetFriction(int t0, int t1);
    static float GetBounce(int t0, int t1);
    /// The name of the pair's collision sound, empty for none.
    static const kString& GetCollisionSound(int t0, int t1);

private:
    struct Material
    {
        kString name;
        float density = 0.0f;
    };
    struct Interaction
    {
        float friction = 0.0f;
        float bounce = 0.0f;
        kString sound;
    };
    enum PairValue
    {
        Friction,
        Bounce,
        Sound,
    };

    static void ReadMaterials(const kXmlSpreadSheet& file);
    static void ReadPairSheet(const kXmlSpreadSheet& file, const char* sheetName, PairValue value, bool required);
    static int PairMaterial(const kXmlTable& sheet, int row, int col);
    static Interaction& At(int t0, int t1);

    static int materialCount;
    static kFixedArray<Material> materials;
    static kFixedArray<Interaction> interactions;
};

} // namespace Physics

#endif
