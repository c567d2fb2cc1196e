/*
 * Finds the program's own, the user's and the system's folders and creates folders on demand. Each
 * lookup tries its sources in a fixed order (environment variable, then the user folders file or
 * password database, then a fixed default) and returns the first absolute one with trailing
 * slashes cut. A relative or empty setting falls through to the next source. Every user folder
 * rests on HomeFolder, and DocumentsFolder also reads the user-dirs.dirs file in ConfigFolder.
 */
#include "platform/os/osfolders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{
namespace
{

std::string StripTrailingSlashes(std::string path)
{
    // The size check keeps a lone "/" intact: "/home/u//" becomes "/home/u", and "/" stays "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

/// An environment variable that holds an absolute path, else empty.
std::string AbsoluteEnv(const char* name)
{
    const char* value = getenv(name);
    // An unset, empty or relative value counts as not set, so the caller moves on to its next
    // source.
    if (!value || value[0] != '/') {
        return std::string();
    }
    return StripTrailingSlashes(value);
}

/// The documents entry of the XDG user folders file, else empty.
std::string UserDirsDocuments(const std::string& home)
{
    std::string configHome = ConfigFolder();
    if (configHome.empty()) {
        return std::string();
    }
    FILE* file = fopen((configHome + "/user-dirs.dirs").c_str(), "r");
    if (!file) {
        return std::string();
    }
    std::string result;
    char line[1024];
    const char* key = "XDG_DOCUMENTS_DIR=";
    const size_t keyLen = strlen(key);
    // Each valid matching line overwrites result, so the last one in the file wins; an unquoted or
    // unterminated value is skipped.
    while (fgets(line, sizeof(line), file)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t') {
            p++;
        }
        if (strncmp(p, key, keyLen) != 0) {
            continue;
        }
        p += keyLen;
        if (*p != '"') {
            continue;
        }
        p++;
        const char* end = strchr(p, '"');
        if (!end) {
            continue;
        }
        std::string value(p, size_t(end - p));
        // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs"; a value still relative after
        // this is ignored.
        if (value.compare(0, 5, "$HOME") == 0) {
            value = home + value.substr(5);
        }
        if (!value.empty() && value[0] == '/') {
            result = StripTrailingSlashes(value);
        }
    }
    fclose(file);
    // A documents entry that is the home folder itself means "not set".
    if (result == home) {
        result.clear();
    }
    return result;
}

} // namespace

std::string ProgramPath()
{
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating zero; reading at most PATH_MAX bytes leaves room to add one.
    const ssize_t len = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (len <= 0) {
        return std::string();
    }
    buffer[len] = 0;
    return std::string(buffer);
}

std::string HomeFolder()
{
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) {
        return home;
    }
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        return StripTrailingSlashes(pw->pw_dir);
    }
    return std::string();
}

std::string DocumentsFolder()
{
    std::string dir = AbsoluteEnv("XDG_DOCUMENTS_DIR");
    if (!dir.empty()) {
        return dir;
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        return std::string();
    }
    dir = UserDirsDocuments(home);
    if (!dir.empty()) {
        return dir;
    }
    // Used when neither the variable nor the user folders file names a documents folder; the
    // folder need not exist.
    return home + "/Documents";
}

std::string LocalAppDataFolder()
{
    std::string dir = AbsoluteEnv("XDG_DATA_HOME");
    if (!dir.empty()) {
        return dir;
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string ConfigFolder()
{
    std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
    if (!dir.empty()) {
        return dir;
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string TempFolder()
{
    std::string dir = AbsoluteEnv("TMPDIR");
    return dir.empty() ? std::string("/tmp") : dir;
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX + 1];
    if (!getcwd(buffer, sizeof(buffer))) {
        return std::string();
    }
    return std::string(buffer);
}

bool EnsureFolder(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    struct stat st;
    // An existing path succeeds only as a folder; a file of that name fails.
    if (stat(path.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    const size_t slash = path.find_last_of('/');
    // The parent is made first: "/a/b" creates "/a", then "/a/b". A slash at index 0, or none at
    // all, stops the recursion at the root or at a relative name.
    if (slash != std::string::npos && slash > 0) {
        if (!EnsureFolder(path.substr(0, slash))) {
            return false;
        }
    }
    // EEXIST covers another process creating the folder meanwhile; the second stat still refuses a
    // file of that name.
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

} // namespace os
