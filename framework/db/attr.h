#ifndef TOLL_DB_ATTR_H
#define TOLL_DB_ATTR_H
//------------------------------------------------------------------------------
/**
    @class Db::Attr
    A named value: a global attribute of the database server, or one of the
    attributes a game entity carries on top of its database row.
*/
#include "util/kstring.h"
#include "util/kvariant.h"

namespace Db
{

struct Attr
{
    kString name;
    kVariant value;
};

} // namespace Db

#endif
