#include "vfx/bank.h"

TOLL_IMPLEMENT_RTTI(VFX::Bank, Foundation::RefCounted)

namespace VFX
{

//------------------------------------------------------------------------------
Bank::Bank()
{
}

//------------------------------------------------------------------------------
Bank::~Bank()
{
}

//------------------------------------------------------------------------------
bool
Bank::Open()
{
    k_assert(!this->filename.IsEmpty());
    return true;
}

//------------------------------------------------------------------------------
void
Bank::Close()
{
}

//------------------------------------------------------------------------------
void
Bank::SetFilename(const kString& name)
{
    if (name.IsEmpty()) {
        kError("VFX::Bank::SetFilename(): got no filename!");
    }
    this->filename = name;
}

} // namespace VFX
