#ifndef K_KPKTESTARCHIVE_H
#define K_KPKTESTARCHIVE_H
//------------------------------------------------------------------------------
/**
    Writes package archives byte by byte, so tests can make broken ones.
*/
#include <cstdint>
#include <string>

class KpkBytes
{
public:
    KpkBytes& Int(int32_t v)
    {
        for (int i = 0; i < 4; i++) {
            this->bytes.push_back(char((uint32_t(v) >> (8 * i)) & 0xff));
        }
        return *this;
    }
    KpkBytes& Short(int16_t v)
    {
        this->bytes.push_back(char(uint16_t(v) & 0xff));
        this->bytes.push_back(char((uint16_t(v) >> 8) & 0xff));
        return *this;
    }
    /// A tag given in reading order ("DIR_").
    KpkBytes& Tag(const char* t)
    {
        return this->Int(int32_t((uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
                                 (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]))));
    }
    KpkBytes& Raw(const std::string& s)
    {
        this->bytes += s;
        return *this;
    }
    KpkBytes& Header(int32_t dataOffset)
    {
        return this->Tag("KPK0").Int(4).Int(dataOffset);
    }
    KpkBytes& Dir(const std::string& name)
    {
        return this->Tag("DIR_").Int(int32_t(name.size() + 2)).Short(int16_t(name.size())).Raw(name);
    }
    KpkBytes& File(const std::string& name, int32_t offset, int32_t length)
    {
        return this->Tag("FILE").Int(int32_t(name.size() + 10)).Int(offset).Int(length)
            .Short(int16_t(name.size())).Raw(name);
    }
    KpkBytes& End()
    {
        return this->Tag("DEND").Int(0);
    }
    /// The DATA block with its contents.
    KpkBytes& Data(const std::string& contents)
    {
        return this->Tag("DATA").Int(int32_t(contents.size())).Raw(contents);
    }
    /// Points the header's data offset at the current end.
    KpkBytes& PatchDataOffset()
    {
        const int32_t off = int32_t(this->bytes.size());
        for (int i = 0; i < 4; i++) {
            this->bytes[size_t(8 + i)] = char((uint32_t(off) >> (8 * i)) & 0xff);
        }
        return *this;
    }
    size_t Size() const { return this->bytes.size(); }

    std::string bytes;
};

/// A well-formed archive with the root named root, holding a.txt ("abcd")
/// and sub/b.txt ("xyz").
inline KpkBytes SmallArchive(const std::string& root)
{
    KpkBytes k;
    k.Header(0).Dir(root).File("a.txt", 0, 4).Dir("sub").File("b.txt", 4, 3).End().End();
    k.PatchDataOffset().Data("abcdxyz");
    return k;
}

#endif
