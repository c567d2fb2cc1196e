#ifndef TOLL_FOUNDATION_RTTI_H
#define TOLL_FOUNDATION_RTTI_H
//------------------------------------------------------------------------------
/**
    @class Foundation::Rtti
    The run-time type record of a reference-counted framework class: its
    qualified name ("Game::Entity") and the record of its parent class.
    Records are static objects and are compared by address, never by name.

    A class declares its record with TOLL_DECLARE_RTTI in a public section
    of its body and defines it in its source file with
    TOLL_IMPLEMENT_RTTI(Namespace::Class, Namespace::Parent). The class name
    is taken from the macro argument, so always write it qualified.
*/
#include "util/kstring.h"

namespace Foundation
{

class Rtti
{
public:
    /// parentClass is null only for the root of the class tree.
    Rtti(const kString& className, const Rtti* parentClass);

    Rtti(const Rtti&) = delete;
    Rtti& operator=(const Rtti&) = delete;

    /// The qualified class name.
    const kString& GetName() const;
    /// The parent class's record, or null for the root.
    const Rtti* GetParent() const;
    /// Identity, never the name.
    bool operator==(const Rtti& rhs) const;
    bool operator!=(const Rtti& rhs) const;

private:
    kString name;
    const Rtti* parent;
};

//------------------------------------------------------------------------------
inline const kString&
Rtti::GetName() const
{
    return this->name;
}

inline const Rtti*
Rtti::GetParent() const
{
    return this->parent;
}

inline bool
Rtti::operator==(const Rtti& rhs) const
{
    return this == &rhs;
}

inline bool
Rtti::operator!=(const Rtti& rhs) const
{
    return this != &rhs;
}

} // namespace Foundation

/// Declares the class's static record RTTI and its GetRtti override.
#define TOLL_DECLARE_RTTI \
    static Foundation::Rtti RTTI; \
    const Foundation::Rtti* GetRtti() const override;

/// Defines the record of a class declared with TOLL_DECLARE_RTTI, naming it
/// after the qualified class and linking it to the parent's record.
#define TOLL_IMPLEMENT_RTTI(type, parentType) \
    Foundation::Rtti type::RTTI(#type, &parentType::RTTI); \
    const Foundation::Rtti* type::GetRtti() const { return &type::RTTI; }

#endif
