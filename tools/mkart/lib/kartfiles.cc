/*
 * Collects generated art files by name, with their bytes, plus manifest lines, and writes them to
 * content storage. Add and Merge end the program on a repeated name. Write stores every file
 * before the manifest and stops at the first failure.
 */
#include "kartfiles.h"
#include "content/kcontentfile.h"

#include <cstdio>
#include <cstdlib>

const char* const kArtManifestFile = "home:export/art/manifest.txt";

namespace
{

// Succeeds only if open, write and commit all succeed in that order; a failed step skips the later
// ones.
bool WriteOne(const std::string& name, const std::string& bytes)
{
    kContentFile file;
    return file.Open(name.c_str()) && file.Write(bytes.data(), int(bytes.size())) && file.Commit();
}

} // namespace

void kArtFiles::Add(const std::string& name, std::string bytes)
{
    // When the name already exists, emplace leaves the map unchanged and reports false, so a
    // second producer of one name ends the program.
    if (!this->files.emplace(name, std::move(bytes)).second) {
        fprintf(stderr, "mkart: '%s' is made twice\n", name.c_str());
        exit(1);
    }
}

void kArtFiles::Merge(const kArtFiles& other)
{
    for (const auto& f : other.files) {
        // Goes through Add, so a name present in both sets also exits.
        this->Add(f.first, f.second);
    }
    this->manifest.insert(this->manifest.end(), other.manifest.begin(), other.manifest.end());
}

void kArtFiles::Manifest(const std::string& line)
{
    this->manifest.push_back(line);
}

bool kArtFiles::Has(const std::string& name) const
{
    return this->files.count(name) != 0;
}

const std::string& kArtFiles::Bytes(const std::string& name) const
{
    // A missing name yields this shared empty string, which outlives the call; use Has to tell it
    // apart from an empty file.
    static const std::string none;
    const auto it = this->files.find(name);
    return it == this->files.end() ? none : it->second;
}

size_t kArtFiles::TotalBytes() const
{
    size_t total = 0;
    for (const auto& f : this->files) {
        total += f.second.size();
    }
    return total;
}

bool kArtFiles::Write() const
{
    for (const auto& f : this->files) {
        if (!WriteOne(f.first, f.second)) {
            fprintf(stderr, "mkart: cannot write '%s'\n", f.first.c_str());
            return false;
        }
    }
    std::string text;
    for (const std::string& line : this->manifest) {
        // Each line gets a trailing newline, so lines "a" and "b" give "a\nb\n", and no lines give
        // an empty manifest.
        text += line + "\n";
    }
    // Reached only after every file was written.
    if (!WriteOne(kArtManifestFile, text)) {
        fprintf(stderr, "mkart: cannot write '%s'\n", kArtManifestFile);
        return false;
    }
    return true;
}
