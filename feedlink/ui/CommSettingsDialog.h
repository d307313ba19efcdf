#pragma once
// The communication settings: how the driver reaches its quote server
// (directly or through a proxy) and the disconnect seconds. Runs modally on a
// copy of the settings; OK writes them back.

#include "feedlink/core/ProxySettings.h"
#include "platform/gui/Dialog.h"

#include <string>

class CommSettingsDialog : public CDialog {
public:
    enum : UINT { IDD = 1008, IDC_TYPE = 1001, IDC_ADDRESS = 1008, IDC_PORT = 1002, IDC_VERIFY = 1004,
                  IDC_USER = 1003, IDC_PASSWORD = 1005, IDC_SECONDS = 1035, IDC_TEST = 1000, IDC_STORE = 1040 };

    // `passwordPlace` says where the password is kept.
    CommSettingsDialog(ProxySettings& settings, std::string passwordPlace, CWnd* parent = nullptr);
    // Modal; IDOK when the settings were written back.
    int Run() { return DoModal(); }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableControls();

    ProxySettings& m_target;
    std::string m_place;
    int m_type = 0;
    std::string m_address;
    int m_port = 0;
    int m_verify = 0;
    std::string m_user;
    std::string m_password;
    int m_seconds = 0;
};
