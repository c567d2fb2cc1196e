/*
 * Reads whole files through the file server and decodes the top level of a DDS texture into RGBA
 * bytes. ReadArtImage gets the bytes with ReadArtFile and parses them with gfx::ReadDds. It then
 * fills ArtImage from level 0: DXT1, DXT3 and DXT5 go through the block decoder, and every other
 * format is converted one row at a time.
 */
#include "artimage.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "platform/gfx/gfxformat.h"
#include "platform/gfx/image/gfxdds.h"
#include "platform/gfx/image/gfxdxt.h"

#include <algorithm>

std::string ReadArtFile(const std::string& file)
{
    kFile* f = kFileServer2::Instance()->NewFileObject();
    std::string bytes;
    if (f->Open(file.c_str(), "r")) {
        bytes.resize(size_t(f->GetSize()));
        // A negative Read result counts as zero bytes, and a short read trims the string, so a
        // failed read gives an empty or shorter string.
        bytes.resize(size_t(std::max(0, f->Read(&bytes[0], int(bytes.size())))));
        f->Close();
    }
    // The file object is released whether or not Open succeeded.
    f->Release();
    return bytes;
}

bool ReadArtImage(const std::string& file, ArtImage& out, std::string& outError)
{
    const std::string bytes = ReadArtFile(file);
    gfx::DdsImage image;
    std::string error;
    // A missing file reaches ReadDds as empty bytes, and ReadDds's own reason, prefixed with the
    // file name, is passed on.
    if (!gfx::ReadDds(bytes.data(), bytes.size(), image, error)) {
        outError = file + ": " + error;
        return false;
    }
    // Only level 0, the full-size image, is used.
    const gfx::DdsLevel& l = image.levels[0];
    out.width = int(l.width);
    out.height = int(l.height);
    out.rgba.resize(size_t(l.width) * l.height * 4);
    if (image.format == gfx::FMT_DXT1 || image.format == gfx::FMT_DXT3 || image.format == gfx::FMT_DXT5) {
        gfx::DecodeDxt(image.format, l.bits, l.width, l.height, out.rgba.data());
    } else {
        for (uint32_t y = 0; y < l.height; y++) {
            // Source rows start pitch bytes apart, which can be more than the row's pixel data,
            // while output rows are packed at width · 4 bytes.
            gfx::ConvertRowToRgba8(image.format, l.bits + size_t(y) * l.pitch, &out.rgba[size_t(y) * l.width * 4],
                                   l.width);
        }
    }
    return true;
}
