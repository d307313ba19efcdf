#pragma once
// The one-value input box (dialog 322): a label over one edit, plain or
// masked. OK trims the text and checks it (not empty; a number; within the
// range; in start-up password mode the password against the stored form) and
// stays open with a message on the first failure. In start-up password mode
// a right password over the old MD5 form replaces the stored form by the
// salted one, which the caller then keeps. With the exit-on-cancel flag,
// Cancel asks whether to quit.

#include <string>

#include "controls/StartupPasswordRules.h"
#include "controls/TextInputCheck.h"
#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"

constexpr UINT IDD_TEXT_INPUT = 322;

class CTextInputDlg : public CQVBaseDialog {
public:
    explicit CTextInputDlg(CWnd* parent = nullptr);
    ~CTextInputDlg() override;

    // Sets the range (both ends included) and the range flag.
    void SetRange(float maximum, float minimum);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    // The start-up question: the box in start-up password mode with the
    // program's captions, Cancel asking whether to quit. storedForm is what
    // the settings keep and may come back replaced (see above); typed gets
    // the password. False when the user quit.
    static bool AskStartupPassword(std::string& storedForm, const SStartupPasswordRules& rules, std::string& typed,
                                   CWnd* parent = nullptr);
    // A password in the masked edit under the caption and label; typed gets
    // it. False when the user cancels (the box refuses an empty entry).
    static bool AskPassword(const std::string& caption, const std::string& label, std::string& typed,
                            CWnd* parent = nullptr);

    CQVButton m_btnOK;
    CQVButton m_btnCancel;
    std::string m_strValue;    // edit 1180
    std::string m_strLabel;    // static 1066
    std::string m_strPassword; // edit 1181
    std::string m_strCaption;
    BOOL m_bPasswordEdit = FALSE;
    BOOL m_bNumeric = FALSE;
    BOOL m_bRange = FALSE;
    float m_fMin = 0;
    float m_fMax = 0;
    BOOL m_bStartupPassword = FALSE;
    BOOL m_bExitOnCancel = FALSE;
    // Start-up password mode: the stored form as the caller read it from its settings.
    std::string m_strStoredDigest;
    // How the stored form is checked and renewed.
    SStartupPasswordRules m_passwordRules;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
};
