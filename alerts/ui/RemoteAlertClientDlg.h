#pragma once
// "远程预警服务器设置" (dialog 414): the remote alert servers with their
// alert counts and connection states; servers are added, changed, removed,
// connected and disconnected here. The list is filled a second after the
// window opens and its states refreshed every 1.5 s.

#include "controls/dialogs/QVModelessDlg.h"

class QTreeWidget;
class RemoteAlertClient;

class CRemoteAlertClientDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 414;
    static constexpr UINT IDC_LIST = 1318, IDC_ADD = 1006, IDC_DELETE = 1008, IDC_MODIFY = 1009,
                          IDC_CONNECT_ALL = 1010, IDC_CONNECT = 1011, IDC_DISCONNECT = 1012;
    static constexpr UINT_PTR kFillTimer = 1, kRefreshTimer = 2;

    CRemoteAlertClientDlg(RemoteAlertClient& client, CWnd* parent);

    BOOL OnInitDialog() override;
    void FillServerList();
    void RefreshServerStates();
    QTreeWidget* List() const { return m_pList; }
    // The selected row, -1 when none.
    int SelectedRow() const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnAdd();
    void OnDelete();
    void OnModify();

    RemoteAlertClient& m_client;
    QTreeWidget* m_pList = nullptr;
};
