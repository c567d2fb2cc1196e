#ifndef K_ARTFILES_H
#define K_ARTFILES_H
//------------------------------------------------------------------------------
/**
    Everything one run of the art generator makes, held in memory until
    it is complete: files by their names with assigns ("meshes:...",
    "textures:...") and the lines of the art manifest. Nothing is written
    before the whole art is made, and the manifest is written last, so a
    failed run never leaves a manifest that claims art it did not make.
*/
#include <map>
#include <string>
#include <vector>

class kArtFiles
{
public:
    /// Adds a file; a name added twice is a fault of the generator and
    /// ends it with a line naming the file.
    void Add(const std::string& name, std::string bytes);
    /// Adds a manifest line ("resource <name>", "texture <file>",
    /// "brush <name>").
    void Manifest(const std::string& line);

    /// Adds every file and manifest line of the other files.
    void Merge(const kArtFiles& other);

    bool Has(const std::string& name) const;
    /// The bytes of a file; empty when there is none.
    const std::string& Bytes(const std::string& name) const;
    const std::map<std::string, std::string>& Files() const { return this->files; }
    const std::vector<std::string>& ManifestLines() const { return this->manifest; }
    /// The bytes of all files.
    size_t TotalBytes() const;

    /// Writes every file through the file server's assigns, then the
    /// manifest as "home:export/art/manifest.txt"; false with a line naming
    /// the file that failed.
    bool Write() const;

private:
    std::map<std::string, std::string> files;
    std::vector<std::string> manifest;
};

/// Where the manifest goes.
extern const char* const kArtManifestFile;

#endif
