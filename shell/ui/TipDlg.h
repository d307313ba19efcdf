#pragma once
// The tip of the day (dialog 125): a white area with a picture, "你知道吗..."
// and the current tip; "next" reads the following one, the box chooses
// whether the dialog comes up at each start. Where reading stopped, and the
// tips file's time (a newer file starts again at its first tip), are kept in
// the program's profile under "Tip".

#include "controls/dialogs/QVBaseDialog.h"
#include "shell/ui/TipFile.h"

#include <string>

constexpr UINT IDD_TIP = 125;
constexpr UINT IDC_TIP_AREA = 1000;
constexpr UINT IDC_TIP_STARTUP = 1001;
constexpr UINT IDC_TIP_NEXT = 1002;
constexpr UINT IDC_TIP_TEXT = 1004;

class CTipDlg : public CQVBaseDialog {
public:
    // tipsFile: the tips file; empty: "tips.txt" in the program's folder.
    explicit CTipDlg(CWnd* parent = nullptr, std::string tipsFile = {});
    ~CTipDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // True when the dialog is to come up at start.
    static bool ShowsAtStartup();
    // Reads and shows the next tip.
    void OnNextTip();

    int m_bStartup = 1;
    std::string m_strTip;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ReadNextTip();

    CTipFile m_file;
};
