/*
 * Reads and writes per-application settings as a text file of escaped "key=value" lines under the
 * user's config folder. PrefFilePath builds the location from cleaned company and application
 * names. ReadPrefFile checks the header and every line, and yields either all values or none, with
 * a line-numbered reason. WritePrefFile writes the same format to a temporary file beside the
 * target and renames it over.
 */
#include "platform/os/osprefs.h"
#include "platform/os/osfile.h"
#include "platform/os/osfolders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{
namespace
{

// Must be the exact first line of a file; ReadPrefFile rejects any other start.
const char* const Header = "# kestrel preferences";

std::string CleanName(const std::string& name)
{
    std::string result = name;
    for (char& c : result) {
        if (c == '/') {
            c = '_';
        }
    }
    // "." and ".." would climb out of the company folder.
    if (result == "." || result == "..") {
        result = "_";
    }
    return result;
}

void AppendEscaped(std::string& out, const std::string& text)
{
    // Escapes the characters that would end a line or split a key: key "a=b" with value "x\y" is
    // written as a\=b=x\\y.
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '=':  out += "\\="; break;
            default:   out += c; break;
        }
    }
}

/// Decodes one "key=value" line; false and outError for a malformed one.
bool ParseLine(const std::string& line, std::string& outKey, std::string& outValue, std::string& outError)
{
    outKey.clear();
    outValue.clear();
    // Text goes to the key until the first unescaped "=", and everything after it to the value,
    // bare "=" included: "a\=b=c=d" gives key "a=b" and value "c=d".
    std::string* target = &outKey;
    for (size_t i = 0; i < line.size(); i++) {
        const char c = line[i];
        if (c == '\\') {
            if (i + 1 >= line.size()) {
                outError = "backslash at the end of the line";
                return false;
            }
            const char e = line[++i];
            switch (e) {
                case '\\': *target += '\\'; break;
                case 'n':  *target += '\n'; break;
                case 'r':  *target += '\r'; break;
                case '=':  *target += '='; break;
                default:
                    outError = std::string("unknown escape \\") + e;
                    return false;
            }
        } else if (c == '=' && target == &outKey) {
            target = &outValue;
        } else if (c == '\0' || c == '\r') {
            outError = "stray control character";
            return false;
        } else {
            *target += c;
        }
    }
    if (target == &outKey) {
        outError = "no \"=\" in the line";
        return false;
    }
    if (outKey.empty()) {
        outError = "empty key";
        return false;
    }
    return true;
}

/// The whole file; false when it cannot be opened or read (errno tells why).
bool ReadWhole(const std::string& path, std::string& outText)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    // Anything but a regular file reports EISDIR, so ReadPrefFile calls it broken rather than
    // missing.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return false;
    }
    outText.clear();
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // errno is kept across close so the caller still sees the read's cause.
            const int err = errno;
            close(fd);
            errno = err;
            return false;
        }
        if (n == 0) {
            break;
        }
        outText.append(buf, size_t(n));
    }
    close(fd);
    return true;
}

} // namespace

std::string PrefFilePath(const std::string& company, const std::string& application)
{
    const std::string config = ConfigFolder();
    if (config.empty()) {
        return std::string();
    }
    return config + "/" + CleanName(company) + "/" + CleanName(application) + ".prefs";
}

PrefReadResult ReadPrefFile(const std::string& path, PrefValues& outValues, std::string& outError)
{
    outValues.clear();
    outError.clear();
    std::string text;
    if (!ReadWhole(path, text)) {
        // Only a file that does not exist counts as missing; any other failure is broken, with the
        // system's message.
        if (errno == ENOENT) {
            return PrefsMissing;
        }
        outError = std::string("cannot be read: ") + strerror(errno);
        return PrefsBroken;
    }
    if (text.empty()) {
        outError = "the file is empty";
        return PrefsBroken;
    }
    // Every line ends with a line feed, so a cut-off file shows at its end.
    if (text.back() != '\n') {
        outError = "the last line has no line end";
        return PrefsBroken;
    }
    size_t pos = 0;
    int lineNumber = 0;
    std::string key;
    std::string value;
    while (pos < text.size()) {
        // The text ends in a line feed, so find always succeeds here and the last line is whole. A
        // blank line has no "=" and breaks the file.
        const size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        lineNumber++;
        if (lineNumber == 1) {
            if (line != Header) {
                outError = "line 1: not a preferences file";
                return PrefsBroken;
            }
            continue;
        }
        std::string why;
        if (!ParseLine(line, key, value, why)) {
            // Values from earlier lines are dropped, so a broken file never yields part of its
            // settings.
            outValues.clear();
            outError = "line " + std::to_string(lineNumber) + ": " + why;
            return PrefsBroken;
        }
        // A repeated key keeps the value from its last line.
        outValues[key] = value;
    }
    return PrefsRead;
}

bool WritePrefFile(const std::string& path, const PrefValues& values)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !EnsureFolder(path.substr(0, slash))) {
        return false;
    }
    std::string text = Header;
    text += '\n';
    for (const auto& entry : values) {
        AppendEscaped(text, entry.first);
        text += '=';
        AppendEscaped(text, entry.second);
        text += '\n';
    }

    // A temporary file left by a crash is simply overwritten here.
    const std::string tempPath = path + ".tmp";
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // A short write counts as failure. fsync and close still run, so the descriptor is always
    // closed, and the data reaches disk before the rename.
    bool ok = WriteFile(fd, text.data(), int(text.size())) == int(text.size());
    ok = (fsync(fd) == 0) && ok;
    ok = (close(fd) == 0) && ok;
    if (ok) {
        // The temporary file sits in the target's folder, so rename replaces the old file in one
        // step and a crash leaves the old or new contents whole.
        ok = (rename(tempPath.c_str(), path.c_str()) == 0);
    }
    if (!ok) {
        // On any failure the temporary file is removed and the existing file is left as it was.
        unlink(tempPath.c_str());
    }
    return ok;
}

} // namespace os
