#ifndef K_GUIDIRLISTER_H
#define K_GUIDIRLISTER_H
//------------------------------------------------------------------------------
/**
    @class kGuiDirLister
    A text view listing the entries of one folder (through the file
    server, so assigns work) whose names match a wildcard pattern, in the
    order the file system gives them, optionally without their extensions,
    without folders or without files. ".", ".." and "CVS" are never
    listed. The folder is listed on show and again in the next frame after
    any setting changed.
*/
#include "gui/kguitextview.h"

class kGuiDirLister : public kGuiTextView
{
public:
    kGuiDirLister();
    ~kGuiDirLister() override;

    void OnShow() override;
    void OnFrame() override;

    /// Lists the folder now.
    void List();

    void SetDirectory(const char* dir);
    const char* GetDirectory() const;
    void SetPattern(const char* pattern);
    const char* GetPattern() const;
    void SetStripExtension(bool b);
    bool GetStripExtension() const;
    void SetIgnoreSubDirs(bool b);
    bool GetIgnoreSubDirs() const;
    void SetIgnoreFiles(bool b);
    bool GetIgnoreFiles() const;
    /// The selected line, or null when no line is selected.
    const char* GetSelection() const;

    /// The class module of kguidirlister.
    static const kClassModule Module;
    /// The script commands of kguidirlister.
    static void InitCmds(kClass* cl);

private:
    kString directory;
    kString pattern;
    bool stripExtension;
    bool ignoreSubDirs;
    bool ignoreFiles;
    bool dirty;
};

//------------------------------------------------------------------------------
inline const char* kGuiDirLister::GetDirectory() const
{
    return this->directory.Get();
}

inline const char* kGuiDirLister::GetPattern() const
{
    return this->pattern.Get();
}

inline bool kGuiDirLister::GetStripExtension() const
{
    return this->stripExtension;
}

inline bool kGuiDirLister::GetIgnoreSubDirs() const
{
    return this->ignoreSubDirs;
}

inline bool kGuiDirLister::GetIgnoreFiles() const
{
    return this->ignoreFiles;
}

#endif
