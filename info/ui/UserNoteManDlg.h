#pragma once
// The note dialog ("备忘录", dialog 306): one note's text, day and time,
// security and price, icon and main mark, with the common phrases. The
// caller owns the note and keeps it on IDOK; OK refuses an empty text and a
// note without a security, and makes a main mark the only one of its security.

#include "controls/dialogs/QVBaseDialog.h"

class CSecurities;
class CUserNoteGroup;
class CUserNoteObj;
class QComboBox;
class QDateEdit;
class QTimeEdit;

class CUserNoteManDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 306;
    static constexpr UINT IDC_TEXT = 1180, IDC_DATE = 1253, IDC_TIME = 1235, IDC_NOW = 1006, IDC_SECURITY = 1007,
                          IDC_SECURITY_NAME = 1182, IDC_PRICE = 1181, IDC_ICON = 1132, IDC_MAIN = 1082,
                          IDC_PHRASES = 1317, IDC_ADD_PHRASE = 1008, IDC_REMOVE_PHRASE = 1009;

    explicit CUserNoteManDlg(CUserNoteGroup* group, CWnd* parent = nullptr);
    void SetNote(CUserNoteObj* note) { m_pNote = note; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The security the dialog holds now; the securities picker changes it.
    CSecurities* Security() const { return m_pSecurity; }
    void SetSecurity(CSecurities* security);
    QComboBox* PhraseCombo() const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void LoadFields();
    void SetDateTime(int64_t seconds);
    int64_t ChosenMoment() const;
    void PickSecurity();
    void AddPhrase();
    void RemovePhrase();

    CUserNoteGroup* m_pGroup;
    CUserNoteObj* m_pNote = nullptr;
    CSecurities* m_pSecurity = nullptr;
    QDateEdit* m_pDate = nullptr;
    QTimeEdit* m_pTime = nullptr;
};
