#pragma once
// Choosing one or several existing files or folders together, on Qt's own
// file dialog: the name edit and type list are hidden and the OK button says
// "选择". Every selected item that still exists goes, as a full path, into the
// program-wide list; an item gone meanwhile is left out. With nothing
// selected the dialog stays open.

#include <string>
#include <vector>

#include "platform/gui/Wnd.h"

// The paths of the last choice (emptied at each OK) and the folder the dialog showed last.
extern std::vector<std::string> g_arrSelectedFilePaths;
extern std::string g_strSelectFileFolder;

class CSelectMultiFileDialog {
public:
    // filter as the program writes it, "描述(*.a;*.b)|*.a;*.b||".
    CSelectMultiFileDialog(BOOL open = TRUE, const char* defaultExt = nullptr, const char* fileName = nullptr,
                           const char* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CSelectMultiFileDialog();

    // At most 259 characters are kept.
    void SetFolder(const std::string& path);
    // IDOK with the chosen paths in g_arrSelectedFilePaths; IDCANCEL otherwise.
    virtual int DoModal();

protected:
    std::string m_strFolder;
    std::string m_strFileName;
    std::string m_strFilter;
    std::string m_strDefaultExt;
    CWnd* m_pParent;
};
