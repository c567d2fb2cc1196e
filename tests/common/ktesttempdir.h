#ifndef K_TESTTEMPDIR_H
#define K_TESTTEMPDIR_H
//------------------------------------------------------------------------------
/**
    A temporary folder of its own for one test, removed with everything in it
    when the test ends, so tests can run in parallel.
*/
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

class kTestTempDir
{
public:
    kTestTempDir()
    {
        std::random_device rd;
        std::mt19937_64 gen((uint64_t(rd()) << 32) ^ uint64_t(rd()) ^
                            uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (;;) {
            std::ostringstream name;
            name << "kestrel-test-" << std::hex << gen();
            std::filesystem::path p = base / name.str();
            std::error_code ec;
            if (std::filesystem::create_directory(p, ec)) {
                this->path = p.string();
                break;
            }
            // Only a name that is taken is worth another try.
            if (ec) {
                fprintf(stderr, "kTestTempDir: cannot create '%s'\n", p.string().c_str());
                abort();
            }
        }
    }
    ~kTestTempDir()
    {
        std::error_code ec;
        // Read-only test files must not keep the folder alive. A link is
        // left as it is: the change would reach the file it points to.
        for (auto it = std::filesystem::recursive_directory_iterator(this->path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink(ec)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            }
        }
        std::filesystem::remove_all(this->path, ec);
    }
    kTestTempDir(const kTestTempDir&) = delete;
    kTestTempDir& operator=(const kTestTempDir&) = delete;

    /// The folder, without a trailing "/".
    const std::string& Path() const { return this->path; }
    /// A path inside the folder.
    std::string operator/(const std::string& rel) const { return this->path + "/" + rel; }

    /// Writes a file (and its missing folders) below the folder.
    void Write(const std::string& rel, const std::string& content) const
    {
        const std::filesystem::path p = std::filesystem::path(this->path) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(content.data(), std::streamsize(content.size()));
    }
    void MakeDir(const std::string& rel) const
    {
        std::filesystem::create_directories(std::filesystem::path(this->path) / rel);
    }
    /// The content of a file below the folder (empty when missing).
    std::string Read(const std::string& rel) const
    {
        return ReadFile(this->path + "/" + rel);
    }
    static std::string ReadFile(const std::string& fullPath)
    {
        std::ifstream in(fullPath, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string path;
};

#endif
