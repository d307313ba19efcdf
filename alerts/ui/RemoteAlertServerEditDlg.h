#pragma once
// The small editor of one remote alert server ("编辑远程预警服务器"): name,
// address, port, user name and password. OK checks what was typed and says
// what is missing; the note under the fields tells that the link carries
// the password in clear.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class CRemoteAlertServerEditDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 4141; // a dialog of this program alone
    static constexpr UINT IDC_NAME = 1180, IDC_HOST = 1181, IDC_PORT = 1182, IDC_USER = 1183, IDC_PASSWORD = 1184;

    explicit CRemoteAlertServerEditDlg(CWnd* parent);

    // Whether another server already has the name (checked at OK).
    std::function<bool(const std::string& name)> nameTaken;

    std::string m_strName, m_strHost, m_strUser, m_strPassword;
    uint16_t m_nPort = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The first thing wrong with the texts, empty when they are sound.
    static std::string CheckFields(const std::string& name, const std::string& host, const std::string& port,
                                   const std::string& user, const std::string& password);
};
