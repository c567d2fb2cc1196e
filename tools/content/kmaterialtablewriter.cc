/*
 * Collects materials and per-pair contact values and writes them as spreadsheet sheets: one list
 * of names and densities, then three square pair tables with the same layout. Pairs are keyed by
 * material index, so a material must be added before any Pair call that names it. A single routine
 * builds every pair sheet and takes a function that picks the cell text from a pair's values.
 */
#include "content/kmaterialtablewriter.h"
#include "content/kcontenttext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

kMaterialTableWriter& kMaterialTableWriter::Material(const std::string& name, float density)
{
    // Duplicate names are kept; IndexOf then resolves a name to its first entry.
    this->materials.emplace_back(name, density);
    return *this;
}

int kMaterialTableWriter::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < this->materials.size(); i++) {
        if (this->materials[i].first == name) {
            return int(i);
        }
    }
    // An unknown name ends the process here instead of returning an index, so no pair is ever
    // stored under a bad key.
    fprintf(stderr, "kMaterialTableWriter: pair names the unknown material '%s'\n", name.c_str());
    abort();
}

kMaterialTableWriter& kMaterialTableWriter::Pair(const std::string& a, const std::string& b, float friction,
                                                 float bounce, const std::string& sound)
{
    const int ia = this->IndexOf(a);
    const int ib = this->IndexOf(b);
    // Sorting the indices makes (Wood, Metal) and (Metal, Wood) the same key; indices 1 and 0 both
    // give (0, 1). A second Pair call for that key overwrites the first.
    Values& v = this->pairs[std::make_pair(std::min(ia, ib), std::max(ia, ib))];
    v.friction = friction;
    v.bounce = bounce;
    v.sound = sound;
    return *this;
}

void kMaterialTableWriter::WritePairSheet(kSpreadsheetWriter& w, const char* sheet,
                                          std::string (*cell)(const Values&)) const
{
    std::vector<std::string> titles{"Material"};
    std::vector<std::string> second{"-"};
    for (const auto& m : this->materials) {
        titles.push_back(m.first);
        second.push_back("-");
    }
    w.Sheet(sheet).Row(titles).Row(second);
    const int n = int(this->materials.size());
    for (int row = 0; row < n; row++) {
        std::vector<std::string> cells{this->materials[size_t(row)].first};
        for (int col = 0; col < n; col++) {
            // Cells left of the diagonal stay empty. A pair that was never set is written with the
            // Values defaults: 0, 0 and an empty sound.
            if (col < row) {
                cells.push_back("");
                continue;
            }
            const auto it = this->pairs.find(std::make_pair(row, col));
            cells.push_back(cell(it != this->pairs.end() ? it->second : Values()));
        }
        w.Row(cells);
    }
}

void kMaterialTableWriter::Write(kSpreadsheetWriter& w) const
{
    w.Sheet("materials").Row({"Name", "Density"}).Row({"string", "float"});
    for (const auto& m : this->materials) {
        w.Row({m.first, kFloatText(m.second)});
    }
    // These capture-less lambdas convert to the plain function pointer that WritePairSheet takes.
    this->WritePairSheet(w, "friction", [](const Values& v) { return kFloatText(v.friction); });
    this->WritePairSheet(w, "bouncyness", [](const Values& v) { return kFloatText(v.bounce); });
    this->WritePairSheet(w, "sound", [](const Values& v) { return v.sound; });
}

bool kMaterialTableWriter::Save(const std::string& path) const
{
    kSpreadsheetWriter w;
    this->Write(w);
    return w.Save(path);
}
