#pragma once
// The import page ("数据导入"): a bar file of the program's own export, of
// 飞狐交易师 or of 大智慧 written into the markets' history files, all of
// its bars (supplementing or overwriting the stored ones) or those of a date
// range. The run steps the progress bar and lets the waiting messages
// through between securities; the page cannot be closed meanwhile.

#include "marketdata/ui/DataPageControls.h"

#include <string>

class QDateEdit;

class CDataImportDlg : public CDataPage {
public:
    static constexpr UINT IDD = 207;
    static constexpr UINT IDC_DATA_TYPE = 1132, IDC_FORMAT = 1133, IDC_PATH = 1180, IDC_STATUS = 1181,
                          IDC_PROGRESS = 1216;
    static constexpr UINT IDC_SUPPLEMENT = 1053, IDC_OVERWRITE = 1054, IDC_RANGE = 1055, IDC_START = 1253,
                          IDC_END = 1235;
    static constexpr UINT IDC_CHOOSE = 1007, IDC_RUN = 1006;

    explicit CDataImportDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    bool IsRunning() const override { return m_bBusy; }

    void OnImport();
    // The file-dialog filter and, until a file is chosen, the pattern in the path.
    void UpdateFilter();
    const std::string& Filter() const { return m_strFilter; }
    QDateEdit* StartPicker() const { return m_pStart; }
    QDateEdit* EndPicker() const { return m_pEnd; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnWayClicked();
    int ComboIndex(UINT id) const;

    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    std::string m_strFilter;
    std::string m_strPattern;
    bool m_bBusy = false;
};
