/*
 * Loads localized texts from spreadsheet files and looks them up by id. AddLocaleTable reads the
 * ID and Text columns of a file's first table into textArray, at the key that idMap holds for each
 * id, and it reads each file at most once. GetLocaleText returns the stored text for a known id
 * and a lasting placeholder for an unknown one. Both methods require the server to be open.
 */
#include "locale/klocaleserver.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "xml/kxmlspreadsheet.h"

kLocaleServer* kLocaleServer::Singleton = nullptr;

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kLocaleServer");
    cl->SetInstanceSize(int(sizeof(kLocaleServer)));
    ks->AddClass("kroot", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kLocaleServer);
}

} // namespace

const kClassModule kLocaleServer::Module = {"klocaleserver", InitClass, NewObject};

kLocaleServer::kLocaleServer() :
    isOpen(false)
{
    k_assert(0 == Singleton);
    Singleton = this;
}

kLocaleServer::~kLocaleServer()
{
    if (this->isOpen) {
        this->Close();
    }
    // Placeholder strings are owned here and are freed only when the server is destroyed.
    for (int i = 0; i < this->missingTexts.Size(); i++) {
        kDelete(this->missingTexts[i]);
    }
    k_assert(this == Singleton);
    Singleton = nullptr;
}

kLocaleServer* kLocaleServer::Instance()
{
    k_assert(Singleton);
    return Singleton;
}

bool kLocaleServer::Open()
{
    k_assert(!this->IsOpen());
    this->isOpen = true;
    return true;
}

void kLocaleServer::Close()
{
    k_assert(this->IsOpen());
    this->isOpen = false;
}

void kLocaleServer::AddLocaleTable(const kString& filename)
{
    k_assert(this->IsOpen());
    k_assert(!filename.IsEmpty());
    if (this->loadedFiles.Find(filename)) {
        kPrintf("kLocaleServer::AddLocaleTable(): file '%s' already added skip it now.\n", filename.Get());
        return;
    }

    kXmlSpreadSheet sheet;
    sheet.SetFilename(filename);
    if (!sheet.Open()) {
        kError("kLocaleServer::Open(): Can't open file '%s'!\n", filename.Get());
    }
    if (sheet.NumTables() == 0) {
        kError("kLocaleServer::Open(): File '%s' don't contain tables.\n", filename.Get());
    }
    // Extra tables are reported and then ignored.
    if (sheet.NumTables() > 1) {
        kMessage("kLocaleServer::Open(): Warning: File '%s' contain more than one table, reading only the first one.\n",
                 filename.Get());
    }
    const kXmlTable* table = sheet.TableAt(0);
    if (table->NumRows() == 0) {
        kError("kLocaleServer::Open(): File '%s' table 1 don't contain data!\n", filename.Get());
    }

    const kString idTitle("ID");
    const kString textTitle("Text");
    // Row 0 is skipped, so the first row is treated as the header.
    for (int row = 1; row < table->NumRows(); row++) {
        const kString& id = table->Cell(row, idTitle).AsString();
        if (this->idMap.Exists(id.Get())) {
            kError("kLocaleServer::Open(): ID '%s' is not unique!\n", id.Get());
        }
        const int key = this->idMap[id.Get()];
        // The two-character sequences backslash-t and backslash-n in a cell become a real tab and
        // a real newline.
        const kString text = table->Cell(row, textTitle).AsString().Substitute("\\t", "\t").Substitute("\\n", "\n");
        this->textArray.Set(key, text);
    }

    sheet.Close();
    // The file is recorded only after a full read, so a later call with the same name is skipped.
    this->loadedFiles.Append(filename);
}

const char* kLocaleServer::GetLocaleText(const char* id)
{
    k_assert(this->IsOpen());
    k_assert(id);
    if (this->idMap.Exists(id)) {
        const int key = this->idMap[id];
        k_assert(key >= 0 && key < this->textArray.Size());
        return this->textArray[key].Get();
    }
    kPrintf("WARNING: kLocaleServer: Not found ID '%s'!\n", id);
    // One text per missing id, so a text handed out earlier never changes.
    const int missing = this->missingMap[id];
    // A key equal to missingTexts.Size() marks an id that has no placeholder yet; for example, the
    // first unknown id "menu" gets "Localize: menu" at index 0.
    if (missing == this->missingTexts.Size()) {
        kString* fallback = kNew(kString)("Localize: ");
        fallback->Append(id);
        this->missingTexts.Append(fallback);
    }
    return this->missingTexts[missing]->Get();
}
