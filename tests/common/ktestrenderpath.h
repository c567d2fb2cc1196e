#ifndef K_TESTRENDERPATH_H
#define K_TESTRENDERPATH_H
//------------------------------------------------------------------------------
/**
    A render path that draws nothing, for tests that open the scene server
    only to run the frame protocol; and a way to give a scene server's
    render path the shader aliases a test's materials name.
*/
#include "renderpath/krenderpath2.h"
#include "renderpath/krpshader.h"
#include "scene/ksceneserver.h"

inline const char* kTestEmptyRenderPath()
{
    return "<RenderPath name=\"empty\" shaderPath=\"data:shaders/\"><Section name=\"default\"/></RenderPath>\n";
}

/// Appends alias to the scene server's render path with the shader resource
/// named file: one already loaded under that name is shared, else it loads
/// from the file. The bucket is the entry's place in the list.
inline int kTestAddPathShader(kSceneServer* server, const char* alias, const char* file)
{
    kRenderPath2* renderPath = server->GetRenderPath();
    kRpShader entry;
    entry.SetName(alias);
    entry.SetFile(file);
    renderPath->AddShader(entry);
    return renderPath->GetNumShaders() - 1;
}

#endif
