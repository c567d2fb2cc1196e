#ifndef K_RENDERPATH2_H
#define K_RENDERPATH2_H
//------------------------------------------------------------------------------
/**
    @class kRenderPath2
    How one frame is drawn, read from an XML file: the shader entries by
    alias (an entry's index is its shader bucket), the off-screen render
    targets, the global shader variables it presets and the named sections
    of passes, phases and sequences. The scene server owns one:

        SetFilename, OpenXml, (assign "shaders:" from GetShaderPath, open
        the display), Open, CloseXml ... Close.

    Close drops the sections and render targets but keeps the shader
    entries (a later Open appends the file's entries behind them) and the
    global variables. Look-ups are by exact name, the first match winning.
*/
#include "renderpath/krprendertarget.h"
#include "renderpath/krpsection.h"
#include "renderpath/krpshader.h"
#include "renderpath/krpxmlparser.h"
#include "util/karray.h"
#include "util/kstring.h"
#include "variable/kvariable.h"

class kRenderPath2
{
public:
    kRenderPath2();
    ~kRenderPath2();

    kRenderPath2(const kRenderPath2&) = delete;
    kRenderPath2& operator=(const kRenderPath2&) = delete;

    void SetFilename(const kString& name);
    const kString& GetFilename() const;

    /// Loads the document and reads the root's name and shader path; false
    /// when the file does not load or is not a render path (with a line).
    bool OpenXml();
    /// Builds shaders, render targets, variables and sections and validates
    /// them. Asserts a closed render path and an open document.
    bool Open();
    /// Frees the document (asserts one).
    void CloseXml();
    /// Drops sections and render targets (asserts an open render path).
    void Close();
    bool IsOpen() const;

    const kString& GetName() const;
    /// Becomes the "shaders" assign.
    const kString& GetShaderPath() const;

    //--- look-ups (-1 when absent) ----------------------------------------------
    int FindShaderIndex(const kString& alias) const;
    int FindRenderTargetIndex(const kString& name) const;
    int FindSectionIndex(const kString& name) const;

    //--- contents (an index out of range is asserted) ---------------------------
    int GetNumShaders() const;
    kRpShader& GetShader(int i);
    const kRpShader& GetShader(int i) const;
    int GetNumRenderTargets() const;
    kRpRenderTarget& GetRenderTarget(int i);
    const kRpRenderTarget& GetRenderTarget(int i) const;
    int GetNumSections() const;
    kRpSection& GetSection(int i);
    const kRpSection& GetSection(int i) const;
    /// The handles of the global variables the file declared, in file order.
    const kArray<kVariable::Handle>& GetVariableHandles() const;

    //--- building ---------------------------------------------------------------
    /// Validates the entry, appends a copy and gives it its bucket index.
    void AddShader(const kRpShader& shader);
    /// Validates the target, then appends a copy.
    void AddRenderTarget(const kRpRenderTarget& rt);
    /// Adds to the global variable context and records the handle.
    void AddVariable(const kVariable& var);
    /// Appends a copy.
    void AddSection(const kRpSection& section);

private:
    friend class kRpXmlParser;

    bool isOpen;
    kString filename;
    kString name;
    kString shaderPath;
    kRpXmlParser xmlParser;
    kArray<kRpSection> sections;
    kArray<kRpRenderTarget> renderTargets;
    kArray<kRpShader> shaders;
    kArray<kVariable::Handle> variableHandles;
};

//------------------------------------------------------------------------------
inline void kRenderPath2::SetFilename(const kString& name)
{
    this->filename = name;
}

inline const kString& kRenderPath2::GetFilename() const
{
    return this->filename;
}

inline bool kRenderPath2::IsOpen() const
{
    return this->isOpen;
}

inline const kString& kRenderPath2::GetName() const
{
    return this->name;
}

inline const kString& kRenderPath2::GetShaderPath() const
{
    return this->shaderPath;
}

inline int kRenderPath2::GetNumShaders() const
{
    return this->shaders.Size();
}

inline int kRenderPath2::GetNumRenderTargets() const
{
    return this->renderTargets.Size();
}

inline int kRenderPath2::GetNumSections() const
{
    return this->sections.Size();
}

inline const kArray<kVariable::Handle>& kRenderPath2::GetVariableHandles() const
{
    return this->variableHandles;
}

#endif
