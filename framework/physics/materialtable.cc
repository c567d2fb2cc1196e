/*
 * Loads the material table from an XML spreadsheet into static arrays that all of its static
 * methods share. ReadMaterials sets materialCount from the "materials" sheet and sizes the name
 * list and the pair grid from it. ReadPairSheet then fills one field of every grid entry from each
 * pair sheet. All pair lookups go through At, which flattens a pair of indices into the grid row
 * by row and checks both bounds. Setup must run before any lookup, and the materials must be read
 * before the pair sheets, which check their size against materialCount and resolve names through
 * StringToMaterial.
 */
#include "physics/materialtable.h"
#include "kernel/kfileserver2.h"
#include "xml/kxmlspreadsheet.h"

namespace Physics
{

namespace
{

const char* const FileName = "data:tables/materials.xml";
/// Column titles and a second header come before the data rows.
const int NumHeaderRows = 2;
/// The reader's text of a cell the sheet leaves empty.
const char* const UnsetText = "<invalid>";

} // namespace

// Until Setup runs the count is 0, so the bounds asserts in every getter that takes an index fail.
int MaterialTable::materialCount = 0;
kFixedArray<MaterialTable::Material> MaterialTable::materials;
kFixedArray<MaterialTable::Interaction> MaterialTable::interactions;

//------------------------------------------------------------------------------
void
MaterialTable::Setup()
{
    kXmlSpreadSheet materialDb;
    materialDb.SetFilename(FileName);
    materialDb.Open();
    k_assert(materialDb.IsOpen());
    // The pair sheets below depend on materialCount and on the names read here.
    ReadMaterials(materialDb);
    // The last argument makes the friction and bounce sheets required and the sound sheet
    // optional; without a sound sheet no pair gets a sound name.
    ReadPairSheet(materialDb, "friction", Friction, true);
    ReadPairSheet(materialDb, "bouncyness", Bounce, true);
    ReadPairSheet(materialDb, "sound", Sound, false);
    materialDb.Close();
}

//------------------------------------------------------------------------------
void
MaterialTable::ReadMaterials(const kXmlSpreadSheet& file)
{
    const kXmlTable* matTable = file.FindTable("materials");
    if (!matTable) {
        kError("Physics::MaterialTable::Setup(): '%s' has no sheet 'materials'!\n",
               kFileServer2::Instance()->ManglePath(file.GetFilename()).Get());
    }
    if (matTable->NumRows() < NumHeaderRows) {
        kError("Physics::MaterialTable::Setup(): sheet 'materials' of '%s' lacks its two header rows!\n",
               matTable->FileName().Get());
    }
    // For example, a sheet of 5 rows gives 3 materials and a grid of 9 interactions.
    materialCount = matTable->NumRows() - NumHeaderRows;
    // Both arrays are rebuilt on every Setup and sized from this file's material count.
    materials.Delete();
    materials.SetSize(materialCount);
    interactions.Delete();
    interactions.SetSize(materialCount * materialCount);

    for (int i = NumHeaderRows; i < matTable->NumRows(); i++) {
        Material& material = materials[i - NumHeaderRows];
        material.name = matTable->Cell(i, "Name").AsString();
        material.density = matTable->Cell(i, "Density").AsFloat();
        // A repeated name is found at its first index, so lookups return that index. With rows
        // Wood, Stone, Wood, the third row is index 2, its lookup gives 0 and it is reported.
        if (StringToMaterial(material.name.Get()) != i - NumHeaderRows) {
            kPrintf("Physics::MaterialTable::Setup(): material '%s' is listed twice in '%s'; the first one counts\n",
                    material.name.Get(), matTable->FileName().Get());
        }
    }
}

//------------------------------------------------------------------------------
int
MaterialTable::PairMaterial(const kXmlTable& sheet, int row, int col)
{
    // Resolves the material named in a header cell, which is either the first column of a data row
    // or a cell of the title row.
    const kString& name = sheet.CellAt(row, col).AsString();
    const int t = StringToMaterial(name.Get());
    if (-1 == t) {
        kError("Physics::MaterialTable::Setup(): sheet '%s' of '%s' names the material '%s', which the "
               "sheet 'materials' does not hold!\n",
               sheet.Name().Get(), sheet.FileName().Get(), name.Get());
    }
    return t;
}

//------------------------------------------------------------------------------
/**
    Reads the cells on and right of the diagonal of a pair sheet into both
    orders of each pair.
*/
void
MaterialTable::ReadPairSheet(const kXmlSpreadSheet& file, const char* sheetName, PairValue value, bool required)
{
    const kXmlTable* sheet = file.FindTable(sheetName);
    if (!sheet) {
        if (required) {
            kError("Physics::MaterialTable::Setup(): '%s' has no sheet '%s'!\n",
                   kFileServer2::Instance()->ManglePath(file.GetFilename()).Get(), sheetName);
        }
        return;
    }
    // A pair sheet has one name column plus one column per material, and the two header rows plus
    // one row per material; 3 materials need 5 rows and 4 columns.
    if (sheet->NumRows() != materialCount + NumHeaderRows || sheet->NumColumns() != materialCount + 1) {
        kError("Physics::MaterialTable::Setup(): sheet '%s' of '%s' has %d rows and %d columns; "
               "%d materials need %d rows and %d columns!\n",
               sheetName, sheet->FileName().Get(), sheet->NumRows(), sheet->NumColumns(), materialCount,
               materialCount + NumHeaderRows, materialCount + 1);
    }
    for (int row = NumHeaderRows; row < sheet->NumRows(); row++) {
        // Only the same order down and across puts each row's pair with
        // itself on the diagonal.
        const int diagonal = row - 1;
        // The first data row, row 2, must name the same material as title cell (0, 1); row 3 must
        // match (0, 2), and so on.
        if (sheet->CellAt(row, 0).AsString() != sheet->CellAt(0, diagonal).AsString()) {
            kError("Physics::MaterialTable::Setup(): sheet '%s' of '%s' lists '%s' in row %d but '%s' in "
                   "column %d; rows and columns must list the materials in the same order!\n",
                   sheetName, sheet->FileName().Get(), sheet->CellAt(row, 0).AsString().Get(), row + 1,
                   sheet->CellAt(0, diagonal).AsString().Get(), diagonal + 1);
        }
        const int a = PairMaterial(*sheet, row, 0);
        // Row 2 reads columns 1 to the end and the last row reads only its diagonal cell; cells
        // left of the diagonal are never read, so their values have no effect.
        for (int col = diagonal; col < sheet->NumColumns(); col++) {
            const int b = PairMaterial(*sheet, 0, col);
            const kXmlTableCell& cell = sheet->CellAt(row, col);
            // On the diagonal, ab and ba are the same grid entry.
            Interaction& ab = At(a, b);
            Interaction& ba = At(b, a);
            switch (value) {
                case Friction:
                    ab.friction = ba.friction = cell.AsFloat();
                    break;
                case Bounce:
                    ab.bounce = ba.bounce = cell.AsFloat();
                    break;
                case Sound:
                    // An empty cell is no sound, not the reader's marker text.
                    ab.sound = ba.sound = (cell.AsString() == UnsetText) ? kString() : cell.AsString();
                    break;
            }
        }
    }
}

//------------------------------------------------------------------------------
int
MaterialTable::StringToMaterial(const char* name)
{
    k_assert(name);
    // A linear scan in which the first match wins, giving -1 when no name matches.
    for (int t = 0; t < materialCount; t++) {
        if (materials[t].name == name) {
            return t;
        }
    }
    return -1;
}

//------------------------------------------------------------------------------
int
MaterialTable::GetNumMaterials()
{
    return materialCount;
}

//------------------------------------------------------------------------------
MaterialTable::Interaction&
MaterialTable::At(int t0, int t1)
{
    k_assert(t0 >= 0 && t0 < materialCount);
    k_assert(t1 >= 0 && t1 < materialCount);
    // Row-major indexing: with 3 materials, the pair (2, 1) is entry 7.
    return interactions[t0 * materialCount + t1];
}

//------------------------------------------------------------------------------
float
MaterialTable::GetDensity(int t)
{
    k_assert(t >= 0 && t < materialCount);
    return materials[t].density;
}

// At treats the two orders as separate entries; the values match because ReadPairSheet writes both
// orders.
float
MaterialTable::GetFriction(int t0, int t1)
{
    return At(t0, t1).friction;
}

float
MaterialTable::GetBounce(int t0, int t1)
{
    return At(t0, t1).bounce;
}

const kString&
MaterialTable::GetCollisionSound(int t0, int t1)
{
    return At(t0, t1).sound;
}

} // namespace Physics
