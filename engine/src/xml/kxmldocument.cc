/*
 * Loads an XML file through the engine's file server into a TinyXML document and writes one back,
 * with a helper that formats the document's parse error and its line.
 */
#include "xml/kxmldocument.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

bool kXmlLoadDocument(TiXmlDocument& doc, const kString& fileName)
{
    // The document is reset and named after the file, so an earlier load's nodes or error never
    // carry over into this one.
    doc.Clear();
    doc.ClearError();
    doc.SetValue(fileName.Get());

    kFile* file = kFileServer2::Instance()->NewFileObject();
    k_assert(file);
    if (!file->Open(fileName.Get(), "r")) {
        file->Release();
        doc.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    const int size = file->GetSize();
    // An empty or unsizable file returns false without setting an error; callers tell this case
    // apart by Error() staying false.
    if (size <= 0) {
        file->Close();
        file->Release();
        return false;
    }
    char* text = kNewArray(char, size + 1);
    const int numRead = file->Read(text, size);
    // The buffer has one spare byte, so the text is terminated even when the whole file was read;
    // a failed read leaves an empty string.
    text[numRead > 0 ? numRead : 0] = 0;
    file->Close();
    file->Release();

    doc.Parse(text, nullptr, TIXML_ENCODING_UNKNOWN);
    kDeleteArray(text);
    if (doc.Error()) {
        kPrintf("kXmlLoadDocument(): file '%s', %s\n", fileName.Get(), kXmlErrorText(doc).Get());
        return false;
    }
    return true;
}

bool kXmlSaveDocument(const TiXmlDocument& doc, const kString& fileName)
{
    TiXmlPrinter printer;
    doc.Accept(&printer);
    kFile* file = kFileServer2::Instance()->NewFileObject();
    k_assert(file);
    if (!file->Open(fileName.Get(), "w")) {
        file->Release();
        return false;
    }
    const int size = int(printer.Size());
    const bool written = size == file->Write(printer.CStr(), size);
    file->Close();
    file->Release();
    return written;
}

kString kXmlErrorText(const TiXmlDocument& doc)
{
    kString text;
    text.Format("line %d: %s", doc.ErrorRow(), doc.ErrorDesc());
    return text;
}
