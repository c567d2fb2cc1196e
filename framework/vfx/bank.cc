/*
 * Loads visual effect templates from the first worksheet of an XML spreadsheet and hands out
 * copies of them. Open reads each row after the title row, checks it and passes it to AddEffect.
 * FindEffect looks templates up by name, both for that duplicate check and for CreateEffect, which
 * gives the caller a fresh inactive copy placed at a transform. SetFilename must come before Open.
 */
#include "vfx/bank.h"
#include "xml/kxmltable.h"

TOLL_IMPLEMENT_RTTI(VFX::Bank, Foundation::RefCounted)

namespace VFX
{

namespace
{
/// The text of a cell that holds no data.
const char* const NoData = "<invalid>";
}

//------------------------------------------------------------------------------
Bank::Bank() :
    effects(64, 64)
{
}

//------------------------------------------------------------------------------
Bank::~Bank()
{
}

//------------------------------------------------------------------------------
void
Bank::SetFilename(const kString& name)
{
    // An empty name is reported at once rather than when Open fails to load it.
    if (name.IsEmpty()) {
        kError("VFX::Bank::SetFilename(): got no filename!");
    }
    this->filename = name;
}

//------------------------------------------------------------------------------
bool
Bank::Open()
{
    k_assert(!this->filename.IsEmpty());
    this->spreadSheet.SetFilename(this->filename);
    if (!this->spreadSheet.Open()) {
        kError("VFX::Bank::Open(): failed to load '%s'", this->filename.Get());
    }
    // Both an empty workbook and a worksheet without even a title row are reported here.
    if (this->spreadSheet.NumTables() < 1 || this->spreadSheet.TableAt(0)->NumRows() < 1) {
        kError("VFX::Bank::Open(): '%s' has no title row", this->filename.Get());
    }
    const kXmlTable& table = *this->spreadSheet.TableAt(0);
    // Row 0 holds the column titles that the cells are looked up by, so templates start at row 1.
    for (int row = 1; row < table.NumRows(); row++) {
        const kString& name = table.Cell(row, "Name").AsString();
        const kString& file = table.Cell(row, "File").AsString();
        const double timeout = table.Cell(row, "Timeout").AsFloat();
        // Empty cells read back as the marker, so a missing name or file is caught here instead of
        // becoming a template.
        if (name == NoData || file == NoData) {
            kError("VFX::Bank::Open(): '%s': row %d lacks its name or file", this->filename.Get(), row);
        }
        // Checked here, with the file named, before AddEffect's assertion on the same rule can
        // fire.
        if (this->FindEffect(name.Get())) {
            kError("VFX::Bank::Open(): '%s' names the effect '%s' twice", this->filename.Get(), name.Get());
        }
        // Written as a negated comparison so that a NaN Timeout fails the check as well as zero or
        // a negative value.
        if (!(timeout > 0.0)) {
            kError("VFX::Bank::Open(): '%s': the effect '%s' has no positive Timeout", this->filename.Get(),
                   name.Get());
        }
        this->AddEffect(name.Get(), file.Get(), timeout);
    }
    // The function has no false return; every failure above is reported through kError.
    return true;
}

//------------------------------------------------------------------------------
void
Bank::Close()
{
    // Closing twice, or before Open, does nothing; the templates already read stay in the bank.
    if (this->spreadSheet.IsOpen()) {
        this->spreadSheet.Close();
    }
}

//------------------------------------------------------------------------------
void
Bank::AddEffect(const char* effectName, const char* resourceName, double duration)
{
    k_assert(effectName && *effectName);
    k_assert(resourceName && *resourceName);
    k_assert(duration > 0.0);
    // The name must be new, which keeps FindEffect's first match the only match.
    k_assert(!this->FindEffect(effectName));
    Ptr<Effect> effect = kNew(Effect);
    effect->SetName(effectName);
    effect->SetResourceName(resourceName);
    effect->SetDuration(duration);
    this->effects.Append(effect);
}

//------------------------------------------------------------------------------
Effect*
Bank::FindEffect(const char* effectName) const
{
    // A linear search with exact string comparison; the name is converted to a kString once,
    // before the loop.
    const kString name(effectName);
    for (int i = 0; i < this->effects.Size(); i++) {
        if (this->effects[i]->GetName() == name) {
            return this->effects[i].get();
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
Effect*
Bank::CreateEffect(const char* templateEffectName, const matrix44& transform)
{
    k_assert(templateEffectName);
    const Effect* templ = this->FindEffect(templateEffectName);
    if (!templ) {
        return nullptr;
    }
    // The copy is a new object for the caller to hold; the template itself is never handed out or
    // activated.
    Effect* effect = kNew(Effect);
    effect->CopyFrom(*templ);
    effect->SetTransform(transform);
    return effect;
}

} // namespace VFX
