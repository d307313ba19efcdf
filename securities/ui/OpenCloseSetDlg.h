#pragma once
// The trading hours of one market definition: "交易时间设置" (dialog 354)
// with the trading days, the two call-auction periods and the sessions, and
// "开收盘时间设置" (dialog 355), which enters one new session. All edits go to
// a working copy; the target hours change only when OK passes the checks.

#include "controls/dialogs/QVBaseDialog.h"
#include "securities/MarketObj.h"

class QTimeEdit;
class QTreeWidget;

class COpenCloseModifyDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 355;
    static constexpr UINT IDC_OPEN = 1253, IDC_CLOSE = 1290;
    explicit COpenCloseModifyDlg(CWnd* parent = nullptr);
    // HHMM values.
    void SetTimes(int open, int close);
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nOpen = 930;
    int m_nClose = 1130;
    QTimeEdit* OpenEdit() const { return m_pOpen; }
    QTimeEdit* CloseEdit() const { return m_pClose; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    QTimeEdit* m_pOpen = nullptr;
    QTimeEdit* m_pClose = nullptr;
};

class COpenCloseSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 354;
    static constexpr UINT IDC_LIST = 1317, IDC_MONDAY = 1082, IDC_ADD = 1006, IDC_DELETE = 1007;
    static constexpr UINT IDC_AUCTION_OPEN_START = 1253, IDC_AUCTION_OPEN_END = 1290;
    static constexpr UINT IDC_AUCTION_CLOSE_START = 1255, IDC_AUCTION_CLOSE_END = 1256;
    explicit COpenCloseSetDlg(CWnd* parent = nullptr);

    // Copies the hours into the working copy and remembers them as the target.
    void SetTarget(COpenCloseTime* hours);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // "新增": a session from the entry dialog, the sessions kept in open order.
    void OnAddSession();
    // "删除": the selected session.
    void OnDeleteSession();

    const COpenCloseTime& WorkingCopy() const { return m_work; }
    QTreeWidget* List() const { return m_pList; }
    QTimeEdit* TimeEdit(UINT id) const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowSessions();
    void ToControls();
    // The trading days and auction times from the controls into the working copy.
    void FromControls();

    COpenCloseTime m_work;
    COpenCloseTime* m_pTarget = nullptr; // borrowed
    QTreeWidget* m_pList = nullptr;
    QTimeEdit* m_pTimes[4] = {};
};
