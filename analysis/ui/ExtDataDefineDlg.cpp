/*
 * Edits one extended-data item through a formula-tree dialog. Exchange with direction 0 loads the
 * item into the members and the tree selection, and must run before the dialog is shown, because
 * OnInitDialog fills the controls from those members. OK reads the controls back, checks the name
 * and the formula, and closes; nothing reaches the item until the opener calls Exchange with
 * another direction. The mode decides how the shared m_nRankForm is read: an index into the
 * statistic methods for mode 0, a rank radio's index otherwise.
 */
#include "analysis/ui/ExtDataDefineDlg.h"

#include "formula/FormulaObject.h"
#include "marketdata/ExtDefineData.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "screening/ui/FormulaPageTemplates.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/ui/BlockPickers.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

#include <cstdlib>
#include <iterator>

namespace {

// The position in this list is what a statistic item stores in m_dwRankForm, so reordering or
// inserting captions changes the meaning of items already saved. Append new methods at the end.
const char* const kMethods[] = {"算术累加总和", "算术平均", "流通股加权平均", "总股本加权平均", "最大值", "最小值"};
constexpr int kMethodCount = int(std::size(kMethods));

// The ranking stores 0 for ranks scaled to 0..1000 and any other value for
// ranks 0..N-1, so each radio stores the form its caption names.
constexpr uint32_t kRankScaled = 0, kRankNatural = 1;

// Builds the template by copying page 103 and adding the item's own controls before the page
// buttons. The static initialiser makes this happen once, however many dialogs are constructed.
void RegisterExtDataDefineDlgTemplate()
{
    static const bool done = [] {
        RegisterFormulaPageTemplates();
        using D = CExtDataDefineDlg;
        // The pointer is dereferenced at once, so the formula page templates have to be registered
        // first; the copy leaves page 103 itself unchanged.
        DialogTemplate tmpl = *FindDialogTemplate(103);
        tmpl.id = D::IDD;
        tmpl.caption = "扩展数据属性";
        tmpl.widthDu = 420;
        // Order matters here: each Group entry opens the box that the entries after it belong to,
        // and BuildControls later finds a box as the parent of one of its controls.
        const DialogControl own[] = {
            {DlgCtl::Group, 0, "数据"},
            {DlgCtl::Static, 0, "数据名称"},
            {DlgCtl::Edit, D::IDC_NAME, ""},
            {DlgCtl::Check, D::IDC_INTRADAY, "盘中动态刷新"},
            {DlgCtl::Check, D::IDC_ADJUSTED, "计算时使用除权后的数据"},
            {DlgCtl::Check, D::IDC_RANK, "生成横向排名数据"},
            {DlgCtl::Static, D::IDC_METHOD_CAPTION, "横向统计方法"},
            {DlgCtl::DropList, D::IDC_METHOD, ""},
            {DlgCtl::Group, D::IDC_TREATMENT_GROUP, "使用时除权处理方法"},
            {DlgCtl::Radio, D::IDC_EXRIGHTS_FIRST, "不处理"},
            {DlgCtl::Radio, D::IDC_EXRIGHTS_FIRST + 1, "同股价处理方法相同"},
            {DlgCtl::Radio, D::IDC_EXRIGHTS_FIRST + 2, "同成交量处理方法相同"},
            {DlgCtl::Radio, D::IDC_RANK_NATURAL, "0-N自然排序"},
            {DlgCtl::Radio, D::IDC_RANK_SCALED, "0-1000归一化排序"},
            {DlgCtl::Group, 0, "无有效数据时"},
            {DlgCtl::Radio, D::IDC_FILL_PREVIOUS, "取前一组数值"},
            {DlgCtl::Radio, D::IDC_FILL_DEFAULT, "设为缺省数值"},
            {DlgCtl::Static, 0, "缺省数值"},
            {DlgCtl::Edit, D::IDC_DEFAULT, ""},
            {DlgCtl::Group, 0, "计算范围(为空表示包括指数的所有证券)"},
            {DlgCtl::Edit, D::IDC_RANGE, ""},
            {DlgCtl::Button, D::IDC_SET_RANGE, "设置范围"},
        };
        CFormulaTreeDlg::InsertBeforePageButtons(tmpl, own);
        RegisterDialogTemplate(std::move(tmpl));
        return true;
    }();
    (void)done;
}

// Gives null both when the control is missing and when it is a widget of another type, so callers
// test the result before using it.
template <class W>
W* Item(const CWnd& dlg, UINT id)
{
    return qobject_cast<W*>(dlg.GetDlgItemWidget(id));
}

} // namespace

// The comma expression registers the template before the base constructor receives IDD, since a
// statement in the body would run only after the base was built.
CExtDataDefineDlg::CExtDataDefineDlg(int mode, CWnd* parent)
    : CFormulaTreeDlg((RegisterExtDataDefineDlgTemplate(), IDD), parent), m_nMode(mode)
{
    SetTreeMode(kTreeMode);
}

CExtDataDefineDlg::~CExtDataDefineDlg() = default;

// Direction 0 loads and any other direction stores; a null item is ignored. The rank form is
// converted both ways: in mode 1 a stored 0 selects radio 1 (scaled), and radio 1 is stored as 0
// again, while a stored 5 selects radio 0 (natural) and is stored back as 1.
void CExtDataDefineDlg::Exchange(CExtDefineData* item, int direction)
{
    if (!item)
        return;
    if (direction == 0) {
        m_pItem = item;
        m_bIntraday = item->m_dwIntraday != 0;
        m_bAdjusted = item->m_dwAdjusted != 0;
        m_bRank = item->m_dwRank != 0;
        // Only 0 to 2 have a radio button; a larger stored value falls back to 0, the untreated
        // choice.
        m_nExRights = item->m_dwExRights <= 2 ? int(item->m_dwExRights) : 0;
        if (m_nMode == 0)
            m_nRankForm = item->m_dwRankForm < uint32_t(kMethodCount) ? int(item->m_dwRankForm) : 0;
        else
            m_nRankForm = item->m_dwRankForm == kRankScaled ? 1 : 0;
        m_nNoDataFill = item->m_dwNoDataFill ? 1 : 0;
        m_fDefault = item->m_fDefault;
        m_strName = item->m_strName;
        m_strRange = item->m_strRange;
        // The names are resolved to block pointers for the picker. A name without a block is
        // skipped, and without a block manager the list stays empty, but m_strRange still holds
        // the item's text.
        m_arrRangeBlocks.clear();
        if (const CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
            for (const std::string& name : item->RangeBlockNames())
                if (CSecBlock* block = blocks->FindBlock(name))
                    m_arrRangeBlocks.push_back(block);
        // The condition starts empty so that nothing of an earlier item survives when this one has
        // no formula.
        m_condition = CCondition();
        if (item->HasFormula()) {
            m_condition.m_nKind = int32_t(item->m_dwFormulaClass);
            m_condition.m_strName = item->m_strFormulaName;
            // The count is capped at kExtParamCount, the bound used for the item's parameters,
            // before SetParams reads that many values from m_fParams.
            m_condition.m_nParamCount = int32_t(std::min<uint32_t>(item->m_dwParamCount, kExtParamCount));
            m_condition.SetParams(m_condition.m_nParamCount, item->m_fParams);
            m_condition.m_wPeriod = item->m_wPeriod;
            m_condition.m_test.m_wLineIndex = item->m_wOutputLine;
        }
        // Called even for an empty condition, so the tree's selection follows the item in both
        // cases.
        SelectCondition(&m_condition);
        return;
    }
    item->m_dwIntraday = m_bIntraday ? 1 : 0;
    item->m_dwAdjusted = m_bAdjusted ? 1 : 0;
    item->m_dwRank = m_bRank ? 1 : 0;
    item->m_dwExRights = uint32_t(m_nExRights);
    if (m_nMode == 0)
        item->m_dwRankForm = uint32_t(m_nRankForm);
    else
        item->m_dwRankForm = m_nRankForm == 1 ? kRankScaled : kRankNatural;
    item->m_dwNoDataFill = uint32_t(m_nNoDataFill);
    item->m_fDefault = m_fDefault;
    item->m_strName = m_strName;
    std::vector<std::string> names;
    for (CSecBlock* block : m_arrRangeBlocks)
        names.push_back(block->GetName());
    // Picked blocks are written by name. With no blocks, the text itself goes back, which keeps a
    // range typed by hand and also an empty one.
    if (!m_arrRangeBlocks.empty())
        item->SetRangeBlockNames(names);
    else
        item->m_strRange = m_strRange;
    // Without a chosen formula only the name is cleared; the class, parameters, period and output
    // line stay in the item as they were.
    if (m_condition.m_nKind == COND_KIND_NONE || m_condition.m_strName.empty()) {
        item->m_strFormulaName.clear();
        return;
    }
    item->m_strFormulaName = m_condition.m_strName;
    item->m_dwFormulaClass = uint32_t(m_condition.m_nKind);
    item->m_dwParamCount = uint32_t(std::max(0, m_condition.m_nParamCount));
    item->SetParams(m_condition.m_nParamCount, m_condition.m_fParams);
    item->m_wPeriod = m_condition.m_wPeriod;
    item->m_wOutputLine = m_condition.m_test.m_wLineIndex;
}

// The base builds the page first, then the item's group boxes are moved into a second column. One
// control from each of the four boxes is enough to find its box through parentWidget(); a control
// lying directly on the dialog is skipped, as its parent would be the whole window.
void CExtDataDefineDlg::BuildControls(const DialogTemplate& tmpl)
{
    CFormulaTreeDlg::BuildControls(tmpl);
    auto* main = qobject_cast<QBoxLayout*>(GetWidget()->layout());
    if (!main)
        return;
    // The item's own choices in a column right of the page.
    auto* column = new QVBoxLayout;
    for (UINT id : {IDC_NAME, IDC_EXRIGHTS_FIRST, IDC_FILL_PREVIOUS, IDC_RANGE})
        if (QWidget* w = GetDlgItemWidget(id); w && w->parentWidget() != GetWidget())
            column->addWidget(w->parentWidget());
    QWidget* range = GetDlgItemWidget(IDC_RANGE);
    QWidget* pick = GetDlgItemWidget(IDC_SET_RANGE);
    // The button is added as the last row of the range box's form, so it sits beneath the edit it
    // fills.
    if (auto* rows = range ? qobject_cast<QFormLayout*>(range->parentWidget()->layout()) : nullptr; rows && pick)
        rows->addRow(pick);
    column->addStretch(1);
    main->addLayout(column, 1);
    // The ex-rights and the rank radios share one box and exclude only their own kind.
    m_pExRightsGroup = new QButtonGroup(GetWidget());
    m_pRankGroup = new QButtonGroup(GetWidget());
    for (int i = 0; i < 3; ++i)
        if (auto* b = Item<QAbstractButton>(*this, IDC_EXRIGHTS_FIRST + UINT(i)))
            m_pExRightsGroup->addButton(b, i);
    // The ids 0 for natural and 1 for scaled are the same values m_nRankForm uses for these
    // radios.
    if (auto* b = Item<QAbstractButton>(*this, IDC_RANK_NATURAL))
        m_pRankGroup->addButton(b, 0);
    if (auto* b = Item<QAbstractButton>(*this, IDC_RANK_SCALED))
        m_pRankGroup->addButton(b, 1);
}

// Shows the members in the controls once the base has set up the tree. A statistic item hides the
// rank check and the treatment box; a per-security item hides the method list. UpdateItemControls
// and EnableByRules come last because they work on controls filled here.
BOOL CExtDataDefineDlg::OnInitDialog()
{
    CFormulaTreeDlg::OnInitDialog();
    const bool statistic = m_nMode == 0;
    SetWindowText(statistic ? "横向统计数据属性" : "扩展数据属性");
    CheckDlgButton(IDC_INTRADAY, m_bIntraday ? 1 : 0);
    CheckDlgButton(IDC_ADJUSTED, m_bAdjusted ? 1 : 0);
    CheckDlgButton(IDC_RANK, m_bRank ? 1 : 0);
    for (int i = 0; i < 3; ++i)
        CheckDlgButton(IDC_EXRIGHTS_FIRST + UINT(i), m_nExRights == i ? 1 : 0);
    CheckDlgButton(IDC_FILL_PREVIOUS, m_nNoDataFill == 0 ? 1 : 0);
    CheckDlgButton(IDC_FILL_DEFAULT, m_nNoDataFill == 1 ? 1 : 0);
    SetDlgItemText(IDC_NAME, m_strName);
    SetDlgItemText(IDC_DEFAULT, Format("%g", double(m_fDefault)));
    SetDlgItemText(IDC_RANGE, m_strRange);
    if (QComboBox* methods = Combo(IDC_METHOD)) {
        for (const char* m : kMethods)
            methods->addItem(ToQString(m));
        // For a per-security item m_nRankForm is a radio index, not a method, so the hidden list
        // simply gets its first entry.
        methods->setCurrentIndex(statistic ? m_nRankForm : 0);
    }
    if (statistic) {
        if (QWidget* rank = GetDlgItemWidget(IDC_RANK))
            rank->hide();
        if (QWidget* box = GetDlgItemWidget(IDC_EXRIGHTS_FIRST); box && box->parentWidget() != GetWidget())
            box->parentWidget()->hide();
    } else {
        CheckDlgButton(IDC_RANK_NATURAL, m_nRankForm == 0 ? 1 : 0);
        CheckDlgButton(IDC_RANK_SCALED, m_nRankForm == 1 ? 1 : 0);
        for (UINT id : {IDC_METHOD_CAPTION, IDC_METHOD})
            if (QWidget* w = GetDlgItemWidget(id))
                w->hide();
    }
    UpdateItemControls();
    EnableByRules();
    return TRUE;
}

// The saved output line is selected only while the tree shows the item's own formula, compared by
// name. A line beyond the list is ignored: with two lines in the list, a saved index of 2 leaves
// the base's choice in place.
void CExtDataDefineDlg::UpdateItemControls()
{
    CFormulaTreeDlg::UpdateItemControls();
    // The item's own output line once its formula is shown again.
    QComboBox* lines = Combo(IDC_LINE);
    if (lines && m_pItem && m_pSource && m_pItem->m_strFormulaName == m_pSource->m_strName &&
        int(m_pItem->m_wOutputLine) < lines->count())
        lines->setCurrentIndex(m_pItem->m_wOutputLine);
}

// Ranked data has a sort form instead of an ex-rights treatment, so the rank check enables one set
// of radios, disables the other and retitles the box they share.
void CExtDataDefineDlg::ShowTreatment()
{
    const bool rank = IsDlgButtonChecked(IDC_RANK) == 1u;
    SetDlgItemText(IDC_TREATMENT_GROUP, rank ? "数据排序方法" : "使用时除权处理方法");
    if (auto* box = Item<QGroupBox>(*this, IDC_TREATMENT_GROUP))
        box->setTitle(ToQString(rank ? "数据排序方法" : "使用时除权处理方法"));
    for (int i = 0; i < 3; ++i)
        if (CWnd* w = GetDlgItem(IDC_EXRIGHTS_FIRST + UINT(i)))
            w->EnableWindow(!rank);
    for (UINT id : {IDC_RANK_NATURAL, IDC_RANK_SCALED})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(rank);
}

void CExtDataDefineDlg::EnableByRules()
{
    ShowTreatment();
    if (CWnd* w = GetDlgItem(IDC_DEFAULT))
        w->EnableWindow(IsDlgButtonChecked(IDC_FILL_DEFAULT) == 1u);
}

// The picker works on a copy, so cancelling leaves the current range alone. The new text ends each
// name with a comma, for example "A,B,", and is put both in m_strRange and in the edit:
// ControlsToValues compares the two and drops the picked blocks if they differ.
void CExtDataDefineDlg::OnSetRange()
{
    CSelectBlksDlg picker(this);
    std::vector<CSecBlock*> chosen = m_arrRangeBlocks;
    picker.m_pBlocks = &chosen;
    if (picker.DoModal() != IDOK)
        return;
    m_arrRangeBlocks = chosen;
    m_strRange.clear();
    for (CSecBlock* block : m_arrRangeBlocks)
        m_strRange += block->GetName() + ",";
    SetDlgItemText(IDC_RANGE, m_strRange);
}

// Reads every control into the members, including the default value when its edit is disabled. It
// does not touch the item.
void CExtDataDefineDlg::ControlsToValues()
{
    m_bIntraday = IsDlgButtonChecked(IDC_INTRADAY) == 1u;
    m_bAdjusted = IsDlgButtonChecked(IDC_ADJUSTED) == 1u;
    m_bRank = m_nMode != 0 && IsDlgButtonChecked(IDC_RANK) == 1u;
    m_nExRights = 0;
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(IDC_EXRIGHTS_FIRST + UINT(i)) == 1u)
            m_nExRights = i;
    if (m_nMode == 0) {
        QComboBox* methods = Combo(IDC_METHOD);
        m_nRankForm = methods && methods->currentIndex() >= 0 ? methods->currentIndex() : 0;
    } else {
        m_nRankForm = IsDlgButtonChecked(IDC_RANK_SCALED) == 1u ? 1 : 0;
    }
    m_nNoDataFill = IsDlgButtonChecked(IDC_FILL_DEFAULT) == 1u ? 1 : 0;
    const std::string value = Trim(GetDlgItemText(IDC_DEFAULT));
    char* end = nullptr;
    const float parsed = std::strtof(value.c_str(), &end);
    // The number counts only if the whole trimmed text was consumed: "1.5" is taken, while "1.5x"
    // or an empty field keeps the previous m_fDefault.
    if (!value.empty() && end && *end == '\0')
        m_fDefault = parsed;
    m_strName = Trim(GetDlgItemText(IDC_NAME));
    const std::string typed = GetDlgItemText(IDC_RANGE);
    // A range typed by hand stands for itself; the picked blocks only while it is theirs.
    if (typed != m_strRange) {
        m_strRange = typed;
        m_arrRangeBlocks.clear();
    }
}

// A failed check leaves the dialog open for correction. The members have changed by then, but the
// item has not, since storing is left to the opener after IDOK.
void CExtDataDefineDlg::OnPageOK()
{
    ControlsToValues();
    if (m_strName.empty()) {
        QVMessageBox("请输入名称");
        return;
    }
    if (!ReadItemFormula()) {
        QVMessageBox("请设置合理的条件");
        return;
    }
    EndDialog(IDOK);
}

bool CExtDataDefineDlg::ReadItemFormula()
{
    // An item keeps a formula, its values, period and output line, and no
    // test: the page's test of an indicator's line against values is not
    // asked here.
    CFormulaObject* formula = m_tree.CurrentItemKind() == FTI_FORMULA ? m_tree.SelectedFormula() : nullptr;
    // When the tree's current item is not a formula, the base reads its own condition, and that is
    // accepted only if it has a kind and a name.
    if (!formula) {
        if (!ReadCondition())
            return false;
        m_condition.Copy(Condition());
        return m_condition.m_nKind != COND_KIND_NONE && !m_condition.m_strName.empty();
    }
    // Brings the typed parameters into m_fValues before they are copied below; a refusal here
    // makes OnPageOK report an invalid condition.
    if (!m_paramEdit.UpdateData(TRUE))
        return false;
    // An empty period list means there is nothing to select from, so the default period is used.
    const uint16_t period = m_cycle.GetCount() > 0 ? m_cycle.GetSelectedCycle() : kConditionDefaultPeriod;
    m_condition = CCondition();
    // SetFormula comes before SetParams because the parameter count passed there is read from the
    // condition it has just set up.
    m_condition.SetFormula(formula, period);
    m_condition.SetParams(m_condition.m_nParamCount, m_paramEdit.m_fValues);
    QComboBox* lines = Combo(IDC_LINE);
    // With no line selected the index would be -1, which would turn into 65535 as an unsigned
    // 16-bit value; 0 is stored instead.
    m_condition.m_test.m_wLineIndex = uint16_t(lines && lines->currentIndex() >= 0 ? lines->currentIndex() : 0);
    return true;
}

BOOL CExtDataDefineDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_RANK:
        case IDC_FILL_PREVIOUS:
        case IDC_FILL_DEFAULT: EnableByRules(); return TRUE;
        case IDC_SET_RANGE: OnSetRange(); return TRUE;
        default: break;
        }
    }
    return CFormulaTreeDlg::OnCommand(wParam, lParam);
}
