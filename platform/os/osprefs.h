#ifndef PLATFORM_OS_OSPREFS_H
#define PLATFORM_OS_OSPREFS_H
//------------------------------------------------------------------------------
/**
    The per-user preference store: one text file per company and application
    below the user's settings folder, holding key/value texts. The file is
    read whole on every look-up and written whole on every change, to a
    temporary file beside it that is then renamed over it, so a crash leaves
    either the old or the new values, never a mix. A file that does not read
    cleanly is reported as broken and replaced by the next write.

    File format: the first line is "# kestrel preferences", then one
    "key=value" line per value, each ended by a line feed. Backslash, line
    feed, carriage return and "=" inside keys and values are escaped as
    "\\", "\n", "\r" and "\=".
*/
#include <map>
#include <string>

namespace os
{

typedef std::map<std::string, std::string> PrefValues;

enum PrefReadResult
{
    PrefsRead,      ///< the file was read; outValues holds its values
    PrefsMissing,   ///< there is no file yet; outValues is empty
    PrefsBroken,    ///< the file is unreadable or malformed; outValues is empty
};

/// "<settings folder>/<company>/<application>.prefs"; empty when there is no
/// settings folder. "/" in the names becomes "_", so each name is one folder level.
std::string PrefFilePath(const std::string& company, const std::string& application);

/// Reads every value of the file; for a broken file outError says why and where.
PrefReadResult ReadPrefFile(const std::string& path, PrefValues& outValues, std::string& outError);

/// Replaces the file with the given values (temporary file, sync, rename); the
/// file's folder is created when missing. False when any step fails, in which
/// case the old file is left as it was.
bool WritePrefFile(const std::string& path, const PrefValues& values);

} // namespace os
#endif
