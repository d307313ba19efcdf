/*
 * Lets the user edit one link of the web link tree and writes the fields back into it once they
 * pass the checks. The caller builds the dialog with the tree, hands over the link with SetLink
 * before the dialog opens, and marks the tree as changed itself after IDOK. OnInitDialog copies
 * the link into the controls, OnCommand keeps the hot key in step with the typed name, and OnOK
 * checks and stores.
 */
#include "info/ui/UrlSetDlg.h"

#include "foundation/util/Pinyin.h"
#include "info/WebUrl.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr const char* kHelp =
    "地址中可用: XXXXXX 代码, ###### 小写代码, XX@@XX 市场加代码, ##@@## 小写市场加代码, @@ 市场, ** 小写市场, "
    "@YYYY 年, @YY 两位年, @MM 月, @DD 日, @HH 时, @MI 分, @SS 秒";

// Runs in the constructor's base initializer, so the template is registered before the base class
// gets its id; a second dialog finds it and registers nothing.
UINT UrlTemplate()
{
    using D = CUrlSetDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "个股相关网站链接", 300, 140,
                                {{DlgCtl::Edit, D::IDC_NAME, "链接名称"},
                                 {DlgCtl::Edit, D::IDC_URL, "链接地址"},
                                 {DlgCtl::DropList, D::IDC_OPEN_MODE, "打开方式"},
                                 {DlgCtl::Edit, D::IDC_HOT_KEY, "快捷键"},
                                 {DlgCtl::Static, D::IDC_HELP, kHelp},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return D::IDD;
}

QLineEdit* Edit(const CWnd& dlg, UINT id)
{
    return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id));
}

std::string TextOf(const CWnd& dlg, UINT id)
{
    const QLineEdit* e = Edit(dlg, id);
    return e ? Trim(e->text().toStdString()) : std::string();
}

} // namespace

CUrlSetDlg::CUrlSetDlg(CWebUrlTree* tree, CWnd* parent) : CQVBaseDialog(UrlTemplate(), parent), m_pTree(tree) {}

void CUrlSetDlg::SetLink(CWebUrlItem* link, BOOL adding)
{
    m_pLink = link;
    m_bAdding = adding;
}

BOOL CUrlSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetWindowText(m_bAdding ? "新增个股相关网站链接" : "修改个股相关网站链接");
    if (auto* mode = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OPEN_MODE))) {
        mode->addItem(QStringLiteral("内部浏览器"));
        mode->addItem(QStringLiteral("外部浏览器"));
        mode->setCurrentIndex(m_pLink && m_pLink->OpensOutside() ? 1 : 0);
    }
    if (m_pLink) {
        // With the name field's signals blocked, loading does not count as typing, which would put
        // pinyin initials in the hot key.
        const QSignalBlocker quiet(Edit(*this, IDC_NAME));
        Edit(*this, IDC_NAME)->setText(ToQString(m_pLink->m_strName));
        Edit(*this, IDC_URL)->setText(ToQString(m_pLink->m_strUrl));
        Edit(*this, IDC_HOT_KEY)->setText(ToQString(m_pLink->m_strHotKey));
    }
    return TRUE;
}

BOOL CUrlSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Each change of the name replaces the hot key, even one typed by hand, so a different hot key
    // has to be entered after the name.
    if (LOWORD(wParam) == IDC_NAME && HIWORD(wParam) == EN_CHANGE) {
        if (QLineEdit* key = Edit(*this, IDC_HOT_KEY))
            key->setText(ToQString(GetPinyinInitials(TextOf(*this, IDC_NAME))));
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CUrlSetDlg::OnOK()
{
    const std::string name = TextOf(*this, IDC_NAME);
    // The limit counts GBK bytes: a Chinese character takes two and an ASCII letter one, so a
    // mixed name may have more than six characters.
    if (GbkLength(name) > CWebUrlItem::kMaxNameBytes) {
        QVMessageBox("链接名称最多输入6个汉字", MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string url = TextOf(*this, IDC_URL);
    const std::string hotKey = ToUpperAscii(TextOf(*this, IDC_HOT_KEY));
    if (name.empty()) {
        QVMessageBox("请输入链接名称", MB_OK | MB_ICONWARNING);
        return;
    }
    // The tree keeps its common links as names followed by ",": a name with a
    // comma would come back from the file as two names and lose its place.
    if (name.find(',') != std::string::npos) {
        QVMessageBox("链接名称不能含有逗号", MB_OK | MB_ICONWARNING);
        return;
    }
    if (url.empty()) {
        QVMessageBox("请输入链接地址", MB_OK | MB_ICONWARNING);
        return;
    }
    // A name that differs only in case from the link's own is not looked up. For a changed name, a
    // hit on another link refuses it.
    const bool renamed = !m_pLink || !EqualsNoCase(name, m_pLink->m_strName);
    if (renamed && m_pTree)
        if (const CWebUrlItem* other = m_pTree->FindLink(name); other && other != m_pLink) {
            QVMessageBox("网站链接名称已经存在", MB_OK | MB_ICONWARNING);
            return;
        }
    if (m_pLink) {
        m_pLink->m_strName = name;
        m_pLink->m_strUrl = url;
        m_pLink->m_strHotKey = hotKey;
        const auto* mode = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OPEN_MODE));
        // Only index 1, the second entry added in OnInitDialog, means outside; a missing list
        // gives inside.
        m_pLink->m_wOpenMode = mode && mode->currentIndex() == 1 ? CWebUrlItem::openOutside : CWebUrlItem::openInside;
    }
    EndDialog(IDOK);
}
