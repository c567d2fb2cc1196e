#ifndef K_MATERIALTABLEWRITER_H
#define K_MATERIALTABLEWRITER_H
//------------------------------------------------------------------------------
/**
    Writes the physics material table: the sheet "materials" (name and
    density of each material) and the pair sheets "friction", "bouncyness"
    and "sound", each with the materials down its first column and along its
    title row in the order they were added. Pairs are written on and right
    of the diagonal only, which is all the reader looks at; a pair not given
    has friction 0, bounce 0 and no sound.

        kMaterialTableWriter m;
        m.Material("Metal", 7.8f).Material("Wood", 0.7f);
        m.Pair("Metal", "Wood", 0.4f, 0.1f, "knock");
        m.Save(dir / "materials.xml");
*/
#include "content/kspreadsheetwriter.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class kMaterialTableWriter
{
public:
    kMaterialTableWriter& Material(const std::string& name, float density);
    /// The values of a pair, in either order of its materials.
    kMaterialTableWriter& Pair(const std::string& a, const std::string& b, float friction, float bounce,
                               const std::string& sound = "");

    /// Adds the four sheets.
    void Write(kSpreadsheetWriter& w) const;
    /// Writes a file of only the four sheets; false when that fails.
    bool Save(const std::string& path) const;

private:
    struct Values
    {
        float friction = 0.0f;
        float bounce = 0.0f;
        std::string sound;
    };

    void WritePairSheet(kSpreadsheetWriter& w, const char* sheet, std::string (*cell)(const Values&)) const;
    int IndexOf(const std::string& name) const;

    std::vector<std::pair<std::string, float>> materials;
    /// By material indices, the lower one first.
    std::map<std::pair<int, int>, Values> pairs;
};

#endif
