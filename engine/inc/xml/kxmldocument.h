#ifndef K_XMLDOCUMENT_H
#define K_XMLDOCUMENT_H
//------------------------------------------------------------------------------
/**
    Loading XML documents through the engine's file server, so XML files may
    be named with assigns and may come from package archives. Every XML file
    of the system (tables, render paths, levels, highscores) is loaded here,
    never with the parser's own file loading.

    A file is read whole and handed to the parser unchanged. A file that does
    not parse prints one line naming the file, the line and the parser's
    reason; a file that does not open prints nothing, since callers may probe
    for files that are allowed to be missing.
*/
#include "util/kstring.h"

#include <tinyxml.h>

/// Clears doc and loads the named file into it; false when the file does
/// not open (doc records TIXML_ERROR_OPENING_FILE), is empty (no error is
/// recorded) or does not parse (doc holds the parser's error).
bool kXmlLoadDocument(TiXmlDocument& doc, const kString& fileName);

/// Writes doc as text to the named file through the file server; false
/// when the file does not open or is not written whole.
bool kXmlSaveDocument(const TiXmlDocument& doc, const kString& fileName);
/// "line N: reason" for a document that failed to parse or open.
kString kXmlErrorText(const TiXmlDocument& doc);

#endif
