/*
 * Edits a page's name and hot key in two linked fields. The starting values come from the
 * constructor, or from the page given to SetPage, and OnInitDialog shows them. From then on a
 * change to the name rewrites the hot key through OnCommand. OnOK checks both fields and stores
 * them in the members; the page itself is not altered here.
 */
#include "shell/layout/ui/SetLytInfoDlg.h"

#include "foundation/util/Pinyin.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/LayoutNames.h"
#include "shell/layout/LayoutScheme.h"

#include <algorithm>

namespace {

void RegisterSetLytInfoDlgTemplate()
{
    static const bool done = [] {
        using D = CSetLytInfoDlg;
        RegisterDialogTemplate({D::IDD, "修改版面信息", 180, 70,
                                {{DlgCtl::Static, 0, "版面名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Static, 0, "快捷键"},
                                 {DlgCtl::Edit, D::IDC_HOT_KEY, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Going through QString trims Unicode white space too, such as the full-width space.
std::string Trimmed(const std::string& text)
{
    return FromQString(ToQString(text).trimmed());
}

// True for empty text, so OnOK tests for that first. The bytes of a Chinese character fall outside
// the ranges and fail.
bool IsLettersAndDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

} // namespace

CSetLytInfoDlg::CSetLytInfoDlg(std::string name, std::string hotKey, CWnd* parent)
    : CQVBaseDialog((RegisterSetLytInfoDlgTemplate(), IDD), parent), m_strName(std::move(name)), m_strHotKey(std::move(hotKey))
{
}

// Call before the dialog is initialised. A null page keeps the constructor's values, and a null
// scheme turns off the check for a name in use.
void CSetLytInfoDlg::SetPage(CLayoutItemGroup* page, CMarketLayoutScheme* scheme)
{
    m_pPage = page;
    m_pScheme = scheme;
    if (page) {
        m_strName = page->m_strName;
        m_strHotKey = page->m_strShortName;
    }
}

BOOL CSetLytInfoDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The stored hot key is shown as it is, not the initials of the name.
    m_bFilling = true;
    SetDlgItemText(IDC_NAME, m_strName);
    SetDlgItemText(IDC_HOT_KEY, m_strHotKey);
    m_bFilling = false;
    return TRUE;
}

BOOL CSetLytInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_NAME && HIWORD(wParam) == EN_CHANGE) {
        // Each later change of the name replaces the hot key, even one typed by hand.
        if (!m_bFilling)
            SetDlgItemText(IDC_HOT_KEY, GetPinyinInitials(GetDlgItemText(IDC_NAME)));
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CSetLytInfoDlg::OnOK()
{
    const std::string name = Trimmed(GetDlgItemText(IDC_NAME));
    const std::string hotKey = Trimmed(GetDlgItemText(IDC_HOT_KEY));
    // The chain stops at the first reason found. An unchanged name skips the lookup, which would
    // otherwise find the page itself: page "A" kept as "A" passes, while "B" is looked up.
    const char* refusal = nullptr;
    if (name.empty())
        refusal = "请输入版面名称";
    else if (hotKey.empty())
        refusal = "请输入版面快捷键";
    else if (!IsLettersAndDigits(hotKey))
        refusal = "快捷键只能由'0-9','a-z','A-Z'等字母组成";
    else if (m_pScheme && name != (m_pPage ? m_pPage->m_strName : m_strName) && m_pScheme->FindIndexedLayout(name))
        refusal = "该版面名称已经存在，请重新命名";
    // The name becomes the page's file name.
    else if (!IsValidPageName(name))
        refusal = kInvalidLayoutNameText;
    // The dialog stays open and both members keep their former values.
    if (refusal) {
        QVMessageBox(refusal, MB_OK | MB_ICONWARNING);
        return;
    }
    m_strName = name;
    m_strHotKey = hotKey;
    CQVBaseDialog::OnOK();
}
