#ifndef K_RPXMLPARSER_H
#define K_RPXMLPARSER_H
//------------------------------------------------------------------------------
/**
    @class kRpXmlParser
    Reads a render path file into its kRenderPath2. The document is loaded
    through the engine's file server (assigns and archives work) and stays
    open between OpenXml and CloseXml.

    A broken rule of the file (a missing or empty required attribute, an
    unknown render target or shader parameter name in a known place...) is
    a fatal error naming the file and the element, or a warning naming them
    where the file can still be drawn (an unknown element is skipped, an
    unknown shader parameter ignored, a short Float4 filled with zeros).
*/
#include "util/kstring.h"
#include "variable/kvariable.h"

class TiXmlDocument;
class TiXmlElement;
class kRenderPath2;
class kRpPass;
class kRpPhase;
class kRpSection;
class kRpSequence;

class kRpXmlParser
{
public:
    kRpXmlParser();
    ~kRpXmlParser();

    kRpXmlParser(const kRpXmlParser&) = delete;
    kRpXmlParser& operator=(const kRpXmlParser&) = delete;

    /// Asserts non-null.
    void SetRenderPath(kRenderPath2* rp);
    /// Loads the render path's file; false with a line when it does not
    /// load or its root is no "RenderPath" element.
    bool OpenXml();
    /// Frees the document (asserts one).
    void CloseXml();
    bool IsOpen() const;
    /// The root "RenderPath" element of the open document.
    TiXmlElement* GetRootElement() const;
    /// Reads the root's children into the render path.
    bool ParseRenderPath();

    //--- one reader per element kind --------------------------------------------
    void ParseShader(TiXmlElement* elm, kRenderPath2* renderPath);
    void ParseRenderTarget(TiXmlElement* elm, kRenderPath2* renderPath);
    void ParseGlobalVariable(kVariable::Type dataType, TiXmlElement* elm, kRenderPath2* renderPath);
    void ParseSection(TiXmlElement* elm, kRenderPath2* renderPath);
    void ParsePass(TiXmlElement* elm, kRpSection* section);
    void ParsePhase(TiXmlElement* elm, kRpPass* pass);
    void ParseSequence(TiXmlElement* elm, kRpPhase* phase);
    /// A shader state of a pass (sequence null) or of a sequence (pass null).
    void ParseShaderState(kVariable::Type dataType, TiXmlElement* elm, kRpPass* pass,
                          kRpSequence* sequence);

private:
    kRenderPath2* renderPath;
    TiXmlDocument* xmlDocument;
};

#endif
