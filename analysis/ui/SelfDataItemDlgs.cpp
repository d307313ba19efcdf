/*
 * Edits what defines a self-defined item: one dialog sets up a new item's name, type, description
 * and formula link, the other changes the description, default value and link of an existing one.
 * Both work on the caller's item and write their own fields on OK. The formula link is edited
 * through EditSelfDataLink, which stores into the item as soon as its own dialog is confirmed,
 * before the outer dialog closes. In the new-item dialog, ShowType keeps the link controls in step
 * with the chosen type, and OnOK makes the final checks.
 */
#include "analysis/ui/SelfDataItemDlgs.h"

#include "analysis/SelfDataTexts.h"
#include "analysis/ui/ExtDataDefineDlg.h"
#include "analysis/ui/ShowDlgItem.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>

namespace {

// Run by both constructors before the base class receives IDD, so the template is known by then.
// The static local limits the registration to the first call.
void RegisterSelfDataItemDlgsTemplates()
{
    static const bool done = [] {
        using N = CSelfDataNewDlg;
        RegisterDialogTemplate({N::IDD, "新建自定义数据", 240, 150,
                                {{DlgCtl::Static, 0, "名称"},
                                 {DlgCtl::Edit, N::IDC_NAME, ""},
                                 {DlgCtl::Static, 0, "类型"},
                                 {DlgCtl::DropList, N::IDC_TYPE, ""},
                                 {DlgCtl::Static, 0, "描述"},
                                 {DlgCtl::Edit, N::IDC_DESCRIPTION, ""},
                                 {DlgCtl::Static, N::IDC_TYPE_TEXT, ""},
                                 {DlgCtl::Check, N::IDC_LINK, ""},
                                 {DlgCtl::Button, N::IDC_INDICATOR, "指标"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        using M = CSelfDataModDlg;
        RegisterDialogTemplate({M::IDD, "自定义数据属性", 260, 130,
                                {{DlgCtl::Static, 0, "描述"},
                                 {DlgCtl::Edit, M::IDC_DESCRIPTION, ""},
                                 {DlgCtl::Static, 0, "关联指标"},
                                 {DlgCtl::Edit, M::IDC_LINK_TEXT, ""},
                                 {DlgCtl::Static, 0, "缺省数"},
                                 {DlgCtl::Edit, M::IDC_DEFAULT, ""},
                                 {DlgCtl::Button, M::IDC_INDICATOR, "指标"},
                                 {DlgCtl::Button, M::IDC_UNLINK, "去除关联"},
                                 {DlgCtl::Button, M::IDC_DISTRIBUTION, "横向分布图"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

void Enable(CWnd& dialog, UINT id, bool on)
{
    if (CWnd* w = dialog.GetDlgItem(id))
        w->EnableWindow(on ? TRUE : FALSE);
}

void FocusOn(CWnd& dialog, UINT id)
{
    if (QWidget* w = dialog.GetDlgItemWidget(id))
        w->setFocus();
}

// The extended-data properties on a self-defined item: the name is the
// item's file name and is changed only where the item is made, so it is
// shown greyed.
class CSelfDataLinkDlg : public CExtDataDefineDlg {
public:
    using CExtDataDefineDlg::CExtDataDefineDlg;
    BOOL OnInitDialog() override
    {
        // The base class has to set up the controls before the name can be greyed.
        CExtDataDefineDlg::OnInitDialog();
        Enable(*this, IDC_NAME, false);
        return TRUE;
    }
};

} // namespace

// Returns true when the link dialog was confirmed and the item has been written; a null item or a
// cancel returns false and writes nothing back.
bool EditSelfDataLink(CSelfDefineData* item, CWnd* parent)
{
    if (!item)
        return false;
    CSelfDataLinkDlg dialog(item->GetType() == SELFDATA_SERIES ? 0 : 1, parent);
    // Exchange with 0 fills the dialog from the item, and with 1, after OK, stores the dialog into
    // the item.
    dialog.Exchange(item, 0);
    if (dialog.DoModal() != IDOK)
        return false;
    // The name is the item's file name: the link never renames it.
    const std::string name = item->m_strName;
    dialog.Exchange(item, 1);
    item->m_strName = name;
    // Set after the exchange so that the item's type decides it: 1 for SELFDATA_SERIES, 0 for the
    // other types, whatever the dialog stored.
    item->m_dwStatistic = item->GetType() == SELFDATA_SERIES ? 1 : 0;
    return true;
}

// --- 新建自定义数据 ---------------------------------------------------------------

CSelfDataNewDlg::CSelfDataNewDlg(CSelfDefineData* item, const CSelfDefDataGroup* group, CWnd* parent)
    : CQVBaseDialog((RegisterSelfDataItemDlgsTemplates(), IDD), parent), m_pItem(item), m_pGroup(group)
{
}

BOOL CSelfDataNewDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (auto* types = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE))) {
        for (int t = 0; t < 4; ++t)
            types->addItem(ToQString(SelfDataTypeName(t)));
        // A missing item or a type outside 0 to 3 selects the first entry, so the list does not
        // start without a selection.
        types->setCurrentIndex(m_pItem && m_pItem->GetType() >= 0 && m_pItem->GetType() < 4 ? m_pItem->GetType() : 0);
    }
    if (m_pItem) {
        SetDlgItemText(IDC_NAME, m_pItem->m_strName);
        SetDlgItemText(IDC_DESCRIPTION, m_pItem->m_strDescription);
        CheckDlgButton(IDC_LINK, m_pItem->HasFormula() ? 1 : 0);
    }
    // Comes last because it reads the type and the link tick set above.
    ShowType();
    return TRUE;
}

// The list is filled with types 0 to 3 in order, so the index is the type number; no selection
// counts as 0.
int CSelfDataNewDlg::ChosenType() const
{
    auto* types = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE));
    return types ? std::max(0, types->currentIndex()) : 0;
}

// Brings the controls in line with the type and the link tick; run at start and whenever either
// changes. A string item cannot be linked, so its tick is cleared and not just hidden. Going from
// a ticked number to string and back therefore shows the link box unticked and the indicator
// button hidden.
void CSelfDataNewDlg::ShowType()
{
    const int type = ChosenType();
    SetDlgItemText(IDC_TYPE_TEXT, SelfDataTypeDescription(type));
    const bool text = type == SELFDATA_STRING;
    if (text)
        CheckDlgButton(IDC_LINK, 0);
    else
        SetDlgItemText(IDC_LINK, SelfDataLinkCaption(type));
    ShowDlgItem(*this, IDC_LINK, !text);
    ShowDlgItem(*this, IDC_INDICATOR, !text && IsDlgButtonChecked(IDC_LINK) == 1u);
}

// The focus goes to the name box because the refusals made through this method all concern the
// name.
bool CSelfDataNewDlg::Refuse(const std::string& message)
{
    QVMessageBox(message, MB_OK | MB_ICONINFORMATION);
    FocusOn(*this, IDC_NAME);
    return false;
}

void CSelfDataNewDlg::OnIndicator()
{
    const int type = ChosenType();
    if (!m_pItem || type == SELFDATA_STRING || IsDlgButtonChecked(IDC_LINK) != 1u)
        return;
    const std::string name = Trim(GetDlgItemText(IDC_NAME));
    if (name.empty()) {
        Refuse("请输入名称");
        return;
    }
    // Name and type go into the item first, because EditSelfDataLink picks its dialog variant by
    // the type and fills it from the item. The name is tested here just for being empty; validity
    // and duplicates are checked in OnOK.
    m_pItem->m_strName = name;
    m_pItem->SetType(type);
    m_pItem->m_dwStatistic = type == SELFDATA_SERIES ? 1 : 0;
    EditSelfDataLink(m_pItem, this);
}

void CSelfDataNewDlg::OnOK()
{
    if (!m_pItem)
        return;
    const std::string name = Trim(GetDlgItemText(IDC_NAME));
    if (name.empty()) {
        Refuse("请输入名称");
        return;
    }
    // The lookup with -1 covers all types, so a name used by an item of another type is refused
    // too. The item being made must not be in the group yet, or its own name could be found here.
    // Without a group the duplicate test is skipped.
    if (!IsValidSelfDataName(name) || (m_pGroup && m_pGroup->FindItem(name, -1))) {
        Refuse("名称非法或已存在，请重新设置");
        return;
    }
    const int type = ChosenType();
    const bool linked = type != SELFDATA_STRING && IsDlgButtonChecked(IDC_LINK) == 1u;
    // A ticked link needs a formula, which OnIndicator puts into the item; without one the dialog
    // stays open.
    if (linked && !m_pItem->HasFormula()) {
        QVMessageBox("请选择指标", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Drops a formula chosen earlier when the link was unticked afterwards or the type was changed
    // to string.
    if (!linked)
        m_pItem->m_strFormulaName.clear();
    // Stored again even if OnIndicator did so, since the type and name may have been changed after
    // the link was edited.
    m_pItem->SetType(type);
    m_pItem->m_strDescription = GetDlgItemText(IDC_DESCRIPTION);
    m_pItem->m_strName = name;
    EndDialog(IDOK);
}

BOOL CSelfDataNewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_TYPE && HIWORD(wParam) == CBN_SELCHANGE) {
        ShowType();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED) {
        // The tick decides whether the indicator button is visible, so a click refreshes the
        // controls just as a change of type does.
        if (id == IDC_LINK) {
            ShowType();
            return TRUE;
        }
        if (id == IDC_INDICATOR) {
            OnIndicator();
            return TRUE;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

// --- 自定义数据属性 ---------------------------------------------------------------

CSelfDataModDlg::CSelfDataModDlg(CSelfDefineData* item, std::function<void(CSelfDefineData*)> showDistribution,
                                 CWnd* parent)
    : CQVBaseDialog((RegisterSelfDataItemDlgsTemplates(), IDD), parent), m_pItem(item), m_showDistribution(std::move(showDistribution))
{
}

BOOL CSelfDataModDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (!m_pItem)
        return TRUE;
    const bool statistic = m_pItem->GetType() == SELFDATA_SERIES;
    SetWindowText(Format(statistic ? "自定义横向统计数据属性-%s" : "自定义数据属性-%s", m_pItem->m_strName.c_str()));
    ShowDlgItem(*this, IDC_DISTRIBUTION, statistic);
    if (!m_showDistribution)
        if (QWidget* w = GetDlgItemWidget(IDC_DISTRIBUTION))
            w->setToolTip(QStringLiteral("「指标横向分布」尚未提供"));
    // The text is made by SelfDataLinkText from the item; it changes through the link dialog and
    // not by typing.
    if (auto* link = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_LINK_TEXT)))
        link->setReadOnly(true);
    SetDlgItemText(IDC_DESCRIPTION, m_pItem->m_strDescription);
    // The %g format gives six significant digits, which hides the float's rounding: a stored 0.1
    // appears as "0.1" and not as 0.10000000149.
    SetDlgItemText(IDC_DEFAULT, Format("%g", double(m_pItem->m_fDefault)));
    ShowLink();
    return TRUE;
}

void CSelfDataModDlg::ShowLink()
{
    SetDlgItemText(IDC_LINK_TEXT, SelfDataLinkText(*m_pItem));
    Enable(*this, IDC_UNLINK, m_pItem->HasFormula());
    // The distribution needs both a linked formula and a callback to show it; without either the
    // button is greyed.
    Enable(*this, IDC_DISTRIBUTION, m_pItem->HasFormula() && bool(m_showDistribution));
}

void CSelfDataModDlg::OnIndicator()
{
    if (EditSelfDataLink(m_pItem, this))
        ShowLink();
}

void CSelfDataModDlg::OnUnlink()
{
    if (!m_pItem->HasFormula())
        return;
    if (QVMessageBox("确定要去除此项自定义数据的指标关联？\r\n系统将清除此项自定义数据的数值，是否继续?",
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Clearing the formula name removes the link, and the dialog then closes with IDOK so the
    // caller sees a change. Text typed into the description and default boxes is not stored on
    // this path.
    m_pItem->m_strFormulaName.clear();
    EndDialog(IDOK);
}

void CSelfDataModDlg::OnDistribution()
{
    if (!m_pItem->HasFormula()) {
        QVMessageBox("请选择指标", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_showDistribution)
        m_showDistribution(m_pItem);
}

void CSelfDataModDlg::OnOK()
{
    const std::string value = Trim(GetDlgItemText(IDC_DEFAULT));
    // Checked before the conversion because atof returns 0 for text it cannot read, which would
    // pass for a real default of 0. Nothing has been written to the item at this point, so a
    // refusal leaves it unchanged.
    if (!IsSelfDataNumberText(value)) {
        QVMessageBox("请输入一个有效的数", MB_OK | MB_ICONINFORMATION);
        if (QWidget* w = GetDlgItemWidget(IDC_DEFAULT))
            w->setFocus();
        return;
    }
    m_pItem->m_strDescription = GetDlgItemText(IDC_DESCRIPTION);
    m_pItem->m_fDefault = float(std::atof(value.c_str()));
    EndDialog(IDOK);
}

BOOL CSelfDataModDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_INDICATOR: OnIndicator(); return TRUE;
        case IDC_UNLINK: OnUnlink(); return TRUE;
        case IDC_DISTRIBUTION: OnDistribution(); return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
