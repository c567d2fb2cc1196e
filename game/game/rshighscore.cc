/*
 * Keeps a ranked list of at most MaxRecords scores, highest first. Insert finds the place, inserts
 * or appends the record, then trims the tail. The caller can then name the new record through
 * SetRecordName using the returned place. ToUpperName works byte by byte on the name.
 */
#include "game/game/rshighscore.h"

#include <string>

TOLL_IMPLEMENT_RTTI(Game::RsHighscore, Foundation::RefCounted)

namespace Game
{

//------------------------------------------------------------------------------
RsHighscore::RsHighscore() :
    records(MaxRecords + 1, MaxRecords)
{
}

//------------------------------------------------------------------------------
int
RsHighscore::GetNumPlayerRecords() const
{
    return this->records.Size();
}

//------------------------------------------------------------------------------
const RsHighscore::PlayerRecord&
RsHighscore::GetRecord(int i) const
{
    k_assert(i >= 0 && i < this->GetNumPlayerRecords());
    return this->records[i];
}

//------------------------------------------------------------------------------
int
RsHighscore::Insert(const PlayerRecord& record)
{
    int i = 0;
    // Equal scores stay ahead, so a new record goes after its ties. With [90, 80, 80, 50],
    // inserting 80 gives place 3, just before 50.
    while (i < this->records.Size() && this->records[i].score >= record.score) {
        i++;
    }
    if (i < this->records.Size()) {
        this->records.Insert(i, record);
    } else if (this->records.Size() < MaxRecords) {
        this->records.Append(record);
    }
    // An insert into a full list leaves MaxRecords + 1 entries; this cuts the lowest.
    while (this->records.Size() > MaxRecords) {
        this->records.Erase(this->records.Size() - 1);
    }
    return i;
}

//------------------------------------------------------------------------------
void
RsHighscore::SetRecordName(int i, const kString& name)
{
    k_assert(i >= 0 && i < this->GetNumPlayerRecords());
    this->records[i].name = name;
}

//------------------------------------------------------------------------------
kString
RsHighscore::ToUpperName(const kString& name)
{
    std::string upper(name.Get());
    for (char& c : upper) {
        // Compares as unsigned, so bytes above 127 do not turn negative and can match the three
        // listed values.
        const unsigned char b = (unsigned char)c;
        if (b >= 'a' && b <= 'z') {
            c = char(b - 'a' + 'A');
        } else if (0xE4 == b || 0xFC == b || 0xF6 == b) {
            c = char(b - 0x20);
        }
    }
    return kString(upper.c_str());
}

} // namespace Game
