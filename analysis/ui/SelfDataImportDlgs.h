#pragma once
// The text imports of self-defined data: "自定义数据导入" (dialog 401) for one
// file, with a preview of its first lines and the item it goes into, and
// "批量导入自定义数据" (dialog 538) for many files, each into the item named
// by its file title. Names from either pass the same check as a new item's.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>
#include <vector>

class CSelfDataManDlg;
class CSelfDefineData;
class QListWidget;

inline constexpr const char* kSelfDataFileFilter = "自定义数据文件 (*.txt)|*.txt|所有文件(*.*)|*.*||";

class CSelfDataImportDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 401;
    enum : UINT { IDC_PREVIEW = 1317, IDC_TYPE = 1134, IDC_MODE = 1132, IDC_NAME = 1133 };
    static constexpr int kPreviewLines = 11;

    CSelfDataImportDlg(CSelfDataManDlg* manager, const std::string& path, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    QListWidget* Preview() const { return m_pPreview; }
    // After OK: the item, the type and mode to import with.
    CSelfDefineData* m_pItem = nullptr;
    int m_nType = -1;
    int m_nMode = 0;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    CSelfDataManDlg* m_pManager;
    std::string m_strPath;
    int m_nDetected = -1;
    QListWidget* m_pPreview = nullptr;
};

class CBatchImpSelfDataDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 538;
    enum : UINT {
        IDC_FILES = 1317, IDC_ADD = 1007, IDC_REMOVE = 1006, IDC_NAME_FROM_FILE = 1085, IDC_DETECT = 1053,
        IDC_SPECIFY = 1054, IDC_TYPE = 1134, IDC_MODE = 1132, IDC_CREATE = 1082, IDC_NO_LINK = 1083,
    };

    explicit CBatchImpSelfDataDlg(CSelfDataManDlg* manager, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnRemove();
    // Appends the path unless the list has it already.
    void AddFile(const std::string& path);

    QListWidget* Files() const { return m_pFiles; }
    const std::vector<std::string>& Paths() const { return m_arrPaths; }
    // The total of the last OK.
    int m_nImported = 0;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CSelfDataManDlg* m_pManager;
    std::vector<std::string> m_arrPaths;
    QListWidget* m_pFiles = nullptr;
};
