/*
 * Frames a KOB0 file image held in memory into a list of blocks, then decodes single blocks on
 * demand. Parse reads a little-endian 32-bit magic and a length-prefixed header string. It then
 * reads blocks, each a four-byte code followed by content, and records only each block's code and
 * byte range. Parse must run before GetNewArgs, GetSelPath or ReadArgs, because those reread the
 * shared data pointer inside a block's recorded range. Every read goes through ReadU16 or ReadU32,
 * which check the bytes left against an end bound.
 */
#include "kkob0reader.h"
#include "kernel/kcmd.h"
#include "kernel/kkernelserver.h"

#include <cstring>

kKob0Reader::kKob0Reader() :
    data(nullptr),
    dataSize(0),
    blocks(64, 64)
{
    this->blocks.SetFlags(kArray<Block>::DoubleGrowSize);
}

bool kKob0Reader::ReadU16(int& pos, int end, int& outVal) const
{
    // Comparing end - pos rather than pos + 2 keeps the check from overflowing, and pos is left
    // unchanged on failure.
    if (end - pos < 2) {
        return false;
    }
    // Little-endian: the bytes 0x34 0x12 give 0x1234 = 4660, so the result always lies in
    // 0..65535.
    outVal = int(this->data[pos]) | (int(this->data[pos + 1]) << 8);
    pos += 2;
    return true;
}

bool kKob0Reader::ReadU32(int& pos, int end, uint& outVal) const
{
    if (end - pos < 4) {
        return false;
    }
    const uchar* p = this->data + pos;
    // Little-endian as in ReadU16; the shifts are done on uint, so a top byte of 0x80 or more
    // cannot overflow a signed int.
    outVal = uint(p[0]) | (uint(p[1]) << 8) | (uint(p[2]) << 16) | (uint(p[3]) << 24);
    pos += 4;
    return true;
}

bool kKob0Reader::SkipString(int& pos, int end) const
{
    int len = 0;
    // A string is a 16-bit length followed by that many bytes with no terminator; when the length
    // reaches past end the call fails with pos already moved past the length field.
    if (!this->ReadU16(pos, end, len) || end - pos < len) {
        return false;
    }
    pos += len;
    return true;
}

bool kKob0Reader::ReadString(int& pos, int end, kString& outStr) const
{
    int len = 0;
    if (!this->ReadU16(pos, end, len) || end - pos < len) {
        return false;
    }
    // A zero byte inside the text ends it, as it would for any engine text.
    outStr.Set(reinterpret_cast<const char*>(this->data + pos), len);
    pos += len;
    return true;
}

kKob0Reader::Result kKob0Reader::Parse(const uchar* buf, int size)
{
    // An empty buffer is allowed and yields NotKob0 from the first read.
    k_assert(buf || 0 == size);
    this->data = buf;
    this->dataSize = size;
    // Earlier results are dropped so one reader can parse several images in turn.
    this->header.Delete();
    this->blocks.Clear();

    int pos = 0;
    uint magic = 0;
    if (!this->ReadU32(pos, size, magic)) {
        return NotKob0;
    }
    if (magic != Magic) {
        kPrintf("kBinScriptServer::GetHeader(): not a binary Kestrel persistent object file!\n");
        return NotKob0;
    }
    // Once the magic has matched, a header that runs past the end counts as Broken rather than
    // NotKob0.
    if (!this->ReadString(pos, size, this->header)) {
        return Broken;
    }
    // Fewer than four bytes behind the last block end the file.
    while (size - pos >= 4) {
        Block block;
        // The loop condition guarantees four bytes, so this read cannot fail.
        this->ReadU32(pos, size, block.code);
        const int start = pos;
        // For _new and _sel the range starts at the first string's length field so the getters can
        // reread the strings; a _new block with strings of 3 and 5 bytes spans 2+3+2+5 = 14 bytes.
        if (NewBlock == block.code) {
            if (!this->SkipString(pos, size) || !this->SkipString(pos, size)) {
                return Broken;
            }
            block.offset = start;
            block.size = pos - start;
        } else if (SelBlock == block.code) {
            if (!this->SkipString(pos, size)) {
                return Broken;
            }
            block.offset = start;
            block.size = pos - start;
        } else {
            // Any other code is a command block framed by its own 16-bit length; the range leaves
            // that field out, so ReadArgs starts at the first argument byte.
            int len = 0;
            if (!this->ReadU16(pos, size, len) || size - pos < len) {
                return Broken;
            }
            block.offset = pos;
            block.size = len;
            pos += len;
        }
        this->blocks.Append(block);
    }
    return Ok;
}

void kKob0Reader::GetNewArgs(const Block& block, kString& outClass, kString& outName) const
{
    // Parse has already checked that both strings fit inside the block, so for a block from the
    // current image these reads succeed.
    k_assert(NewBlock == block.code);
    int pos = block.offset;
    const int end = block.offset + block.size;
    const bool ok = this->ReadString(pos, end, outClass) && this->ReadString(pos, end, outName);
    k_assert(ok);
}

void kKob0Reader::GetSelPath(const Block& block, kString& outPath) const
{
    k_assert(SelBlock == block.code);
    int pos = block.offset;
    const bool ok = this->ReadString(pos, block.offset + block.size, outPath);
    k_assert(ok);
}

bool kKob0Reader::ReadArgs(const Block& block, kCmd* cmd) const
{
    k_assert(cmd);
    // The type of each value comes from the command's input arguments, taken in In order, not from
    // the data; the block carries no type tags.
    int pos = block.offset;
    const int end = block.offset + block.size;
    const int numArgs = cmd->GetNumInArgs();
    for (int i = 0; i < numArgs; i++) {
        kArg* arg = cmd->In();
        switch (arg->GetType()) {
            case kArg::Int: {
                uint val = 0;
                if (!this->ReadU32(pos, end, val)) {
                    return false;
                }
                // The raw 32 bits are reinterpreted, so 0xFFFFFFFF gives -1.
                arg->SetI(int(val));
                break;
            }
            case kArg::Float: {
                uint bits = 0;
                if (!this->ReadU32(pos, end, bits)) {
                    return false;
                }
                float val;
                // memcpy moves the bit pattern into the float without a pointer cast.
                memcpy(&val, &bits, sizeof(val));
                arg->SetF(val);
                break;
            }
            case kArg::Bool:
                if (end - pos < 1) {
                    return false;
                }
                // One byte, and any nonzero value is true.
                arg->SetB(0 != this->data[pos]);
                pos++;
                break;
            case kArg::String: {
                kString str;
                if (!this->ReadString(pos, end, str)) {
                    return false;
                }
                arg->SetS(str.Get());
                break;
            }
            case kArg::Object: {
                kString path;
                if (!this->ReadString(pos, end, path)) {
                    return false;
                }
                kRoot* o = nullptr;
                // Only a path other than the text null and the empty text is looked up; Lookup's
                // result is stored as is, so an unresolved path does not fail the block.
                if (0 != strcmp(path.Get(), "null") && !path.IsEmpty()) {
                    o = kKernelServer::Instance()->Lookup(path.Get());
                }
                arg->SetO(o);
                break;
            }
            // Void consumes no bytes.
            case kArg::Void:
                break;
            default:
                // Nothing writes lists or matrices into a KOB0 file.
                return false;
        }
    }
    // Bytes left over at the end of the block are not an error.
    return true;
}
