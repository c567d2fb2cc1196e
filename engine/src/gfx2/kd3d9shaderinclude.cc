/*
 * Serves shader include requests from files. Open reads an included file whole into a heap buffer
 * and hands it out, and Close frees that buffer, so each pointer from Open must go back through
 * Close. A name is tried as given first, then under the directory given at construction, which
 * always ends in a slash.
 */
#include "gfx2/kd3d9shaderinclude.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"

kD3D9ShaderInclude::kD3D9ShaderInclude(const kString& sourceFileDir) :
    shaderDir(sourceFileDir)
{
    // The file server's directory part may keep its separator already.
    const int length = this->shaderDir.Length();
    if (0 == length || this->shaderDir.Get()[length - 1] != '/') {
        this->shaderDir += "/";
    }
}

gfx::Result kD3D9ShaderInclude::Open(IncludeType /*type*/, const char* name, const void* /*parentData*/,
                                     const void** outData, uint32_t* outBytes)
{
    kFile* file = kFileServer2::Instance()->NewFileObject();
    if (!file) {
        return gfx::FAIL;
    }
    if (!file->Open(name, "r")) {
        const kString path = this->shaderDir + name;
        if (!file->Open(path.Get(), "r")) {
            kPrintf("kD3D9Shader: could not open include file '%s' nor '%s'!\n", name, path.Get());
            file->Release();
            return gfx::FAIL;
        }
    }
    const int size = file->GetSize();
    // An empty file still gets a one-byte buffer, so the pointer handed out is never null; the
    // byte count reported is then 0.
    char* data = new char[size_t(size > 0 ? size : 1)];
    const int bytesRead = size > 0 ? file->Read(data, size) : 0;
    file->Close();
    file->Release();
    *outData = data;
    *outBytes = uint32_t(bytesRead > 0 ? bytesRead : 0);
    return gfx::OK;
}

gfx::Result kD3D9ShaderInclude::Close(const void* data)
{
    delete[] static_cast<const char*>(data);
    return gfx::OK;
}
