#pragma once
// Dialogs built from a template (DialogTemplate.h), modal or modeless.
//
// Building: push buttons go to a row at the bottom right in table order; a
// label followed by an edit, combo or list forms one labelled row; a group box
// takes the controls after it up to the next group; every other control is a
// row of its own; Custom areas stretch. Control ids are kept (GetDlgItem), and
// controls report to the dialog as WM_COMMAND with the usual notification
// codes (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK).
// IDOK runs OnOK, IDCANCEL (also Escape and the close box) runs OnCancel.

#include <string>

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/Wnd.h"

class QLayout;
class CDialog;

// Moves values between controls and members (UpdateData).
class CDataExchange {
public:
    CDataExchange(CDialog* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    bool m_failed = false;
    void Fail() { m_failed = true; }
};

void DDX_Text(CDataExchange* dx, UINT id, std::string& value);
void DDX_Text(CDataExchange* dx, UINT id, int& value);
void DDX_Text(CDataExchange* dx, UINT id, double& value);
void DDX_Check(CDataExchange* dx, UINT id, int& value);
void DDX_CBIndex(CDataExchange* dx, UINT id, int& index);
void DDX_LBIndex(CDataExchange* dx, UINT id, int& index);
// Binds a CWnd-derived member (a button class, a control class) to the control.
void DDX_Control(CDataExchange* dx, UINT id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // Shows the dialog and waits; gives the EndDialog result (-1 when the
    // template is missing). The window is destroyed afterwards.
    virtual int DoModal();
    // Modeless: builds the window (not shown unless the template says so).
    // A null parent keeps the parent given to the constructor as m_pParentWnd;
    // the window is then owned by the main window.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id) override;
    void EndDialog(int result);
    bool IsModal() const { return m_modal; }
    UINT GetTemplateId() const { return m_nIDTemplate; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);

    // The owner given at construction (notify target of modeless dialogs).
    CWnd* m_pParentWnd = nullptr;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    // Makes the controls of the template; override to lay out differently.
    virtual void BuildControls(const DialogTemplate& tmpl);
    // The area of a Custom control, for the dialog to fill.
    QWidget* GetCustomArea(UINT id) const { return GetDlgItemWidget(id); }

    UINT m_nIDTemplate = 0;

private:
    friend class CDialogWidget;
    BOOL BuildWindow(CWnd* ownerParent);
    QWidget* MakeControl(const DialogControl& c, QWidget* parent);

    bool m_modal = false;
    int m_nModalResult = -1;
};
