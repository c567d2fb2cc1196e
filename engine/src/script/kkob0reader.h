#ifndef K_KOB0READER_H
#define K_KOB0READER_H
//------------------------------------------------------------------------------
/**
    @class kKob0Reader
    Reads a KOB0 object file held in memory. Parse checks the magic and
    frames every block, so a file that ends inside a block is found broken
    before any of it runs; the readers then take values only from inside a
    block's own bytes.
*/
#include "kernel/ktypes.h"
#include "util/karray.h"
#include "util/kstring.h"

class kCmd;

class kKob0Reader
{
public:
    static constexpr kFourCC Magic = K_FOURCC('K', 'O', 'B', '0');
    static constexpr kFourCC NewBlock = K_FOURCC('_', 'n', 'e', 'w');
    static constexpr kFourCC SelBlock = K_FOURCC('_', 's', 'e', 'l');

    enum Result
    {
        Ok,
        /// Too short for a magic, or another magic.
        NotKob0,
        /// A header or block that runs past the end of the data.
        Broken,
    };

    /// One block: its code and the range of its content (for a command
    /// block the bytes behind its length field).
    struct Block
    {
        kFourCC code = 0;
        int offset = 0;
        int size = 0;
    };

    kKob0Reader();

    /// Checks and frames a file image; the data must outlive the reader.
    Result Parse(const uchar* data, int size);
    int GetNumBlocks() const;
    const Block& GetBlock(int index) const;
    /// The header string.
    const kString& GetHeader() const;

    /// The class and object names of a "_new" block.
    void GetNewArgs(const Block& block, kString& outClass, kString& outName) const;
    /// The path of a "_sel" block.
    void GetSelPath(const Block& block, kString& outPath) const;
    /// Reads a command block's input arguments into cmd in prototype order;
    /// false when they do not fit the block or have a type KOB0 cannot hold.
    bool ReadArgs(const Block& block, kCmd* cmd) const;

private:
    bool ReadU16(int& pos, int end, int& outVal) const;
    bool ReadU32(int& pos, int end, uint& outVal) const;
    bool ReadString(int& pos, int end, kString& outStr) const;
    /// Moves pos behind a string; false when it runs past end.
    bool SkipString(int& pos, int end) const;

    const uchar* data;
    int dataSize;
    kString header;
    kArray<Block> blocks;
};

//------------------------------------------------------------------------------
inline int kKob0Reader::GetNumBlocks() const
{
    return this->blocks.Size();
}

inline const kKob0Reader::Block& kKob0Reader::GetBlock(int index) const
{
    return this->blocks[index];
}

inline const kString& kKob0Reader::GetHeader() const
{
    return this->header;
}

#endif
