#ifndef K_TESTRENDERPATH_H
#define K_TESTRENDERPATH_H
//------------------------------------------------------------------------------
/**
    A render path that draws nothing, for tests that open the scene server
    only to run the frame protocol.
*/

inline const char* kTestEmptyRenderPath()
{
    return "<RenderPath name=\"empty\" shaderPath=\"data:shaders/\"><Section name=\"default\"/></RenderPath>\n";
}

#endif
