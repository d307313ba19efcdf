/*
 * Edits one star field definition through a dialog whose axis and range lists depend on the kind
 * of points chosen. OnInitDialog fills the fixed lists, copies the definition in with Exchange(0)
 * and lets OnTypeChanged build the dependent lists; OnOK writes back with Exchange(1). List
 * positions are stored directly as kinds and statistics, so the order of the entries is part of
 * the data format. Formula axes keep their conditions in dialog members until OK, with a flag
 * telling whether each one has been chosen.
 */
#include "analysis/ui/StarViewSetDlg.h"

#include "controls/ui/DialogControls.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "resources/StringTable.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "securities/FieldItemTables.h"
#include "securities/FieldText.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"

#include <QComboBox>
#include <QVariant>

namespace {

// The "First" ids start runs of consecutive strings that are loaded by counting upwards, so the
// strings of a run must stay adjacent and in order.
constexpr unsigned kStringSecKind = 63110, kStringFirstStatistic = 63017, kStringSecRange = 63112,
                   kStringBlockRange = 63113, kStringFirstSecAxis = 63100, kStringFirstBlockAxis = 63027,
                   kStringFormulaAxis = 63109, kStringQuoteAxis = 63114, kStringFinanceAxis = 63115,
                   kStringAllBlocks = 62801, kStringBadCondition = 62335;
// Both ends are included, which gives 32 finance fields; entries store the offset from the first,
// 0 for 453 up to 31 for 484.
constexpr uint32_t kFinanceFirst = 453, kFinanceLast = 484;
constexpr uint16_t kFormulaTreeMode = 12;

// Called from the constructor's initialiser list, so the template exists before the base class
// receives its id. The lookup makes repeated construction register it only once.
UINT RegisterStarViewSetDlgTemplate()
{
    using D = CStarViewSetDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "星空图设置", 260, 250,
                                {{DlgCtl::Static, 0, "标题"},
                                 {DlgCtl::Edit, D::IDC_TITLE, ""},
                                 {DlgCtl::Static, 0, "类型"},
                                 {DlgCtl::DropList, D::IDC_KIND, ""},
                                 {DlgCtl::Group, D::IDC_RANGE_FRAME, "证券范围"},
                                 {DlgCtl::DropList, D::IDC_RANGE, ""},
                                 {DlgCtl::Check, D::IDC_CURRENT_LIST, "当前动态显示牌列表"},
                                 {DlgCtl::Group, 0, "横轴"},
                                 {DlgCtl::Static, 0, "X轴"},
                                 {DlgCtl::DropList, D::IDC_X_AXIS, ""},
                                 {DlgCtl::DropList, D::IDC_X_QUOTE, ""},
                                 {DlgCtl::DropList, D::IDC_X_FINANCE, ""},
                                 {DlgCtl::Static, D::IDC_X_LABEL, "条件"},
                                 {DlgCtl::Static, D::IDC_X_STAT_LABEL, "X轴统计方法"},
                                 {DlgCtl::DropList, D::IDC_X_STAT, ""},
                                 {DlgCtl::Group, 0, "竖轴"},
                                 {DlgCtl::Static, 0, "Y轴"},
                                 {DlgCtl::DropList, D::IDC_Y_AXIS, ""},
                                 {DlgCtl::DropList, D::IDC_Y_QUOTE, ""},
                                 {DlgCtl::DropList, D::IDC_Y_FINANCE, ""},
                                 {DlgCtl::Static, D::IDC_Y_LABEL, "条件"},
                                 {DlgCtl::Static, D::IDC_Y_STAT_LABEL, "Y轴统计方法"},
                                 {DlgCtl::DropList, D::IDC_Y_STAT, ""},
                                 {DlgCtl::Group, 0, "选项"},
                                 {DlgCtl::Check, D::IDC_TOOLBAR, "显示工具条"},
                                 {DlgCtl::Check, D::IDC_AUTO_REFRESH, "自动刷新"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return D::IDD;
}

// The picker of a formula axis: tree mode 12, the chosen formula with its
// parameters, period and test read into the axis condition on OK.
class CStarFormulaPicker : public CSelectFormulaDlg {
public:
    // Keeps a reference to the caller's condition and preselects it, so the picker opens on the
    // formula the axis already has.
    CStarFormulaPicker(CCondition& target, CWnd* parent) : CSelectFormulaDlg(parent), m_target(target)
    {
        SetTreeMode(kFormulaTreeMode, 0);
        SelectCondition(&target);
    }

protected:
    // An axis takes the value of one line of the formula: its parameters,
    // period and line count, no test of the line is asked for.
    void OnPageOK() override
    {
        // A selected tree item that is not a formula counts as no choice. Like parameters that
        // fail UpdateData, it brings the message and leaves the picker open, with the target
        // untouched.
        CFormulaObject* formula = m_tree.CurrentItemKind() == FTI_FORMULA ? m_tree.SelectedFormula() : nullptr;
        if (!formula || !m_paramEdit.UpdateData(TRUE)) {
            QVMessageBox(LoadResString(kStringBadCondition));
            return;
        }
        // The cycle list can be empty, and then there is no selection to read, so the default
        // period is used.
        const uint16_t period = m_cycle.GetCount() > 0 ? m_cycle.GetSelectedCycle() : kConditionDefaultPeriod;
        m_target.SetFormula(formula, period);
        // The count is read from the target itself, so SetFormula has to come first: it must be
        // the count for the new formula, not for the previous one.
        m_target.SetParams(m_target.m_nParamCount, m_paramEdit.m_fValues);
        // The line whose value the axis takes ("指标线").
        auto* line = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LINE));
        m_target.m_test.m_wLineIndex = uint16_t(line && line->currentIndex() > 0 ? line->currentIndex() : 0);
        EndDialog(IDOK);
    }

private:
    CCondition& m_target;
};

// An empty result means no caption: the id is 0, the text services are absent or the field is
// unknown. Callers decide whether to skip the field or show its number.
std::string FieldCaption(uint32_t id)
{
    SFieldDefInfo info;
    IFieldTextServices* services = GetFieldTextServices();
    if (id == 0 || !services || !services->FindFieldDef(id, info))
        return {};
    return info.caption;
}

// Every leaf block of the manager, in its list order.
std::vector<std::string> LeafBlockNames()
{
    std::vector<std::string> names;
    if (const CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
        for (const CSecBlock& block : blocks->GetBlockList())
            if (!block.IsGroup())
                names.push_back(block.GetName());
    return names;
}

std::vector<std::string> BlockKindNames()
{
    // The entry for all blocks comes first, so this list has a row even without a block manager,
    // and falling back to row 0 means all blocks.
    std::vector<std::string> names{LoadResString(kStringAllBlocks)};
    if (const CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
        for (const CSecBlock* kind : blocks->GetKindList())
            names.push_back(kind->GetName());
    return names;
}

} // namespace

CStarViewSetDlg::CStarViewSetDlg(CWnd* parent) : CQVBaseDialog(RegisterStarViewSetDlgTemplate(), parent) {}

CStarViewSetDlg::~CStarViewSetDlg() = default;

// Returns the stored function by reference so that it can be replaced. The default runs the picker
// modally and reports true only on IDOK.
CStarViewSetDlg::FormulaPicker& CStarViewSetDlg::Picker()
{
    static FormulaPicker picker = [](CCondition& condition, CWnd* parent) {
        CStarFormulaPicker dialog(condition, parent);
        return dialog.DoModal() == IDOK;
    };
    return picker;
}

// Gives -1 both for a missing combo and for one without a selection, so callers clamp it before
// storing it in an unsigned field.
int CStarViewSetDlg::Selection(UINT id) const
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id));
    return combo ? combo->currentIndex() : -1;
}

// An index outside the list falls back to row 0, or to -1 when the list is empty. For example,
// index 10 in a list of 3 rows selects row 0.
void CStarViewSetDlg::Select(UINT id, int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id)))
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : (combo->count() > 0 ? 0 : -1));
}

void CStarViewSetDlg::Fill(UINT id, const std::vector<std::string>& texts)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id));
    if (!combo)
        return;
    combo->clear();
    for (const std::string& t : texts)
        combo->addItem(QString::fromStdString(t));
}

std::string CStarViewSetDlg::SelectedText(UINT id) const
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id));
    return combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
}

// The order matters: the fixed lists must be filled before Exchange(0) selects in them, and
// Exchange(0) must load the members before OnTypeChanged picks the axis and range entries from
// them.
BOOL CStarViewSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    Fill(IDC_KIND, {LoadResString(kStringSecKind), LoadResString(kStringSecKind + 1)});
    std::vector<std::string> statistics;
    // Nine statistics, 63017 to 63025; the row number is the value stored in the definition.
    for (unsigned id = kStringFirstStatistic; id < kStringFirstStatistic + 9; ++id)
        statistics.push_back(LoadResString(id));
    Fill(IDC_X_STAT, statistics);
    Fill(IDC_Y_STAT, statistics);
    // Quote fields: entry index n - 3 for n = 3..54 (the item kept with the
    // entry, so a field the table lacks shifts nothing).
    for (UINT id : {IDC_X_QUOTE, IDC_Y_QUOTE, IDC_X_FINANCE, IDC_Y_FINANCE})
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id)))
            combo->clear();
    // For example, if n = 5 has no caption, n = 6 lands on row 2 but still carries the value 3.
    // That is why these lists are read by item data and not by row.
    for (int n = 3; n <= 54; ++n)
        if (const uint32_t field = DynaInfoItemToFieldId(n)) {
            const std::string caption = FieldCaption(field);
            if (caption.empty())
                continue;
            for (UINT id : {IDC_X_QUOTE, IDC_Y_QUOTE})
                if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id)))
                    combo->addItem(QString::fromStdString(caption), n - 3);
        }
    // Unlike the quote fields, a field without a caption is not skipped but listed by its number,
    // so each list keeps all 32 rows.
    for (uint32_t field = kFinanceFirst; field <= kFinanceLast; ++field) {
        const std::string caption = FieldCaption(field);
        for (UINT id : {IDC_X_FINANCE, IDC_Y_FINANCE})
            if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id)))
                combo->addItem(QString::fromStdString(caption.empty() ? std::to_string(field) : caption),
                               int(field - kFinanceFirst));
    }
    Exchange(0);
    OnTypeChanged(true);
    OnCurrentListClicked();
    return TRUE;
}

// Direction 0 loads the members and controls; any other value writes the controls into the
// definition. Without a definition it returns FALSE in both directions. The axis and range lists
// are not selected here, because OnTypeChanged has yet to build them.
BOOL CStarViewSetDlg::Exchange(int direction)
{
    CStarFieldObj* d = m_pDefinition;
    if (!d)
        return FALSE;
    // findData gives -1 for a stored value that has no entry; the clamp then selects the first
    // row.
    auto dataIndexOf = [this](UINT id, int value) {
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id)))
            combo->setCurrentIndex(std::max(0, combo->findData(value)));
    };
    auto dataOf = [this](UINT id) {
        auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id));
        return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
    };
    if (direction == 0) {
        m_strTitle = d->m_strName;
        m_strRangeName = d->m_strRangeName;
        m_nKind = d->m_wPointKind;
        m_nXStat = d->m_wXStatistic;
        m_nYStat = d->m_wYStatistic;
        m_nXAxis = d->m_wXAxisKind;
        m_nYAxis = d->m_wYAxisKind;
        m_nXQuote = d->m_wXQuoteIndex;
        m_nYQuote = d->m_wYQuoteIndex;
        m_nXFinance = d->m_wXFinanceIndex;
        m_nYFinance = d->m_wYFinanceIndex;
        m_bAutoRefresh = d->m_bAutoRefresh ? 1 : 0;
        m_bToolBar = d->m_bShowToolBar ? 1 : 0;
        m_bCurrentList = d->m_bUseCurrentList ? 1 : 0;
        // The dialog works on its own copies, so choosing a formula does not touch the
        // definition's conditions before OK.
        m_xCondition.Copy(d->m_xCondition);
        m_yCondition.Copy(d->m_yCondition);
        SetDlgItemText(IDC_TITLE, m_strTitle);
        Select(IDC_KIND, m_nKind);
        Select(IDC_X_STAT, m_nXStat);
        Select(IDC_Y_STAT, m_nYStat);
        dataIndexOf(IDC_X_QUOTE, m_nXQuote);
        dataIndexOf(IDC_Y_QUOTE, m_nYQuote);
        dataIndexOf(IDC_X_FINANCE, m_nXFinance);
        dataIndexOf(IDC_Y_FINANCE, m_nYFinance);
        CheckDlgButton(IDC_TOOLBAR, m_bToolBar);
        CheckDlgButton(IDC_AUTO_REFRESH, m_bAutoRefresh);
        CheckDlgButton(IDC_CURRENT_LIST, m_bCurrentList);
        return TRUE;
    }
    m_strTitle = GetDlgItemText(IDC_TITLE);
    d->m_strName = m_strTitle;
    // The clamp must come before the cast: an unselected list gives -1, which would turn into
    // 65535 as uint16_t.
    d->m_wPointKind = uint16_t(std::max(0, Selection(IDC_KIND)));
    d->m_wXStatistic = uint16_t(std::max(0, Selection(IDC_X_STAT)));
    d->m_wYStatistic = uint16_t(std::max(0, Selection(IDC_Y_STAT)));
    d->m_wXAxisKind = uint16_t(std::max(0, Selection(IDC_X_AXIS)));
    d->m_wYAxisKind = uint16_t(std::max(0, Selection(IDC_Y_AXIS)));
    d->m_bShowToolBar = IsDlgButtonChecked(IDC_TOOLBAR) == 1u ? 1 : 0;
    d->m_bAutoRefresh = IsDlgButtonChecked(IDC_AUTO_REFRESH) == 1u ? 1 : 0;
    // The check box is only hidden for block points and can still be ticked, so the kind is tested
    // as well before the flag is stored.
    d->m_bUseCurrentList = IsDlgButtonChecked(IDC_CURRENT_LIST) == 1u && d->m_wPointKind == STAR_POINTS_SECURITIES ? 1 : 0;
    d->m_wXQuoteIndex = uint16_t(dataOf(IDC_X_QUOTE));
    d->m_wYQuoteIndex = uint16_t(dataOf(IDC_Y_QUOTE));
    d->m_wXFinanceIndex = uint16_t(dataOf(IDC_X_FINANCE));
    d->m_wYFinanceIndex = uint16_t(dataOf(IDC_Y_FINANCE));
    // The range is stored by name and not by row, so it can be found again after blocks are added
    // or reordered.
    d->m_strRangeName = SelectedText(IDC_RANGE);
    // The formula entry has a different position for each kind of points, so the stored axis kind
    // can only be compared once the point kind is known.
    const int formulaKind = d->m_wPointKind == STAR_POINTS_BLOCKS ? int(STAR_BLK_FORMULA) : int(STAR_SEC_FORMULA);
    if (d->m_wXAxisKind == formulaKind) {
        // The flag is false when the picker was cancelled and the axis was left on the formula
        // entry. Returning FALSE keeps the dialog open.
        if (!m_bXFormula) {
            QVMessageBox(LoadResString(kStringBadCondition));
            return FALSE;
        }
        d->m_xCondition.Copy(m_xCondition);
    }
    if (d->m_wYAxisKind == formulaKind) {
        if (!m_bYFormula) {
            QVMessageBox(LoadResString(kStringBadCondition));
            return FALSE;
        }
        d->m_yCondition.Copy(m_yCondition);
    }
    return TRUE;
}

// Rebuilds everything that depends on the kind of points. The initial flag is true only while the
// dialog opens; it keeps a stored formula axis from bringing up the picker.
void CStarViewSetDlg::OnTypeChanged(bool initial)
{
    m_nKind = std::max(0, Selection(IDC_KIND));
    const bool blocks = m_nKind == STAR_POINTS_BLOCKS;
    if (CWnd* current = GetDlgItem(IDC_CURRENT_LIST))
        current->ShowWindow(blocks ? SW_HIDE : SW_SHOW);
    std::vector<std::string> axes;
    // Rows must agree with the STAR_SEC_ and STAR_BLK_ values they are compared with. Securities
    // have nine fixed measures on rows 0 to 8, then formula 9, quote 10 and finance 11; blocks
    // have eight on rows 0 to 7, then formula 8, quote 9 and finance 10.
    if (!blocks) {
        for (unsigned id = kStringFirstSecAxis; id <= kStringFirstSecAxis + 8; ++id)
            axes.push_back(LoadResString(id));
        axes.push_back(LoadResString(kStringFormulaAxis));
    } else {
        for (unsigned id = kStringFirstBlockAxis; id <= kStringFirstBlockAxis + 7; ++id)
            axes.push_back(LoadResString(id));
        axes.push_back(LoadResString(kStringFormulaAxis));
    }
    axes.push_back(LoadResString(kStringQuoteAxis));
    axes.push_back(LoadResString(kStringFinanceAxis));
    Fill(IDC_X_AXIS, axes);
    Fill(IDC_Y_AXIS, axes);
    SetDlgItemText(IDC_RANGE_FRAME, LoadResString(blocks ? kStringBlockRange : kStringSecRange));
    Fill(IDC_RANGE, blocks ? BlockKindNames() : LeafBlockNames());
    // Statistics do not apply to single securities, so both lists are disabled. For blocks
    // UpdateAxisControls decides on them, and the range is enabled again in case the current-list
    // box had disabled it.
    if (!blocks) {
        for (UINT id : {IDC_X_STAT, IDC_Y_STAT})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(FALSE);
        OnCurrentListClicked();
    } else if (CWnd* range = GetDlgItem(IDC_RANGE)) {
        range->EnableWindow(TRUE);
    }
    Select(IDC_X_AXIS, m_nXAxis);
    Select(IDC_Y_AXIS, m_nYAxis);
    const std::string& rangeName = m_strRangeName;
    // A stored name takes precedence over the row number; a name no longer in the list falls back
    // to row 0.
    int range = m_nRange;
    if (!rangeName.empty()) {
        range = 0;
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_RANGE)))
            if (const int found = combo->findText(QString::fromStdString(rangeName), Qt::MatchExactly); found >= 0)
                range = found;
    }
    Select(IDC_RANGE, range);
    UpdateAxisControls(IDC_X_AXIS, !initial);
    UpdateAxisControls(IDC_Y_AXIS, !initial);
    m_nRange = Selection(IDC_RANGE);
}

// Serves both axes: the control id selects the matching set of controls, condition and flag. With
// ask set, a formula axis opens the picker; otherwise the condition already held is accepted.
void CStarViewSetDlg::UpdateAxisControls(UINT axisControl, bool ask)
{
    const bool x = axisControl == IDC_X_AXIS;
    const UINT quote = x ? IDC_X_QUOTE : IDC_Y_QUOTE, label = x ? IDC_X_LABEL : IDC_Y_LABEL,
               statistic = x ? IDC_X_STAT : IDC_Y_STAT, finance = x ? IDC_X_FINANCE : IDC_Y_FINANCE;
    CCondition& condition = x ? m_xCondition : m_yCondition;
    bool& chosen = x ? m_bXFormula : m_bYFormula;
    const int kind = Selection(axisControl);
    const bool blocks = Selection(IDC_KIND) == STAR_POINTS_BLOCKS;
    // Reset before anything else, so that leaving the formula entry or cancelling the picker
    // cannot keep an earlier choice valid.
    chosen = false;
    SetDlgItemText(label, std::string());
    const int quoteKind = blocks ? int(STAR_BLK_QUOTE_FIELD) : int(STAR_SEC_QUOTE_FIELD);
    const int financeKind = blocks ? int(STAR_BLK_FINANCE) : int(STAR_SEC_FINANCE);
    const int formulaKind = blocks ? int(STAR_BLK_FORMULA) : int(STAR_SEC_FORMULA);
    auto show = [this](UINT id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show(quote, kind == quoteKind);
    show(finance, kind == financeKind);
    show(label, kind == formulaKind);
    // Formula, quote and finance are the last three block entries, rows 8 to 10, so one comparison
    // enables the statistic for them and disables it for the fixed measures.
    if (blocks)
        if (CWnd* w = GetDlgItem(statistic))
            w->EnableWindow(kind >= STAR_BLK_FORMULA);
    if (kind != formulaKind)
        return;
    if (ask) {
        // On cancel the axis stays on the formula entry with an empty label and the flag false,
        // which makes Exchange(1) refuse OK.
        if (!Picker() || !Picker()(condition, this))
            return;
    }
    chosen = true;
    std::string description;
    condition.GetDescription(description, true, true);
    SetDlgItemText(label, description);
    show(label, true);
}

// The range list has no effect on the points while the current list supplies them, so it is
// disabled as long as the box is ticked.
void CStarViewSetDlg::OnCurrentListClicked()
{
    if (CWnd* range = GetDlgItem(IDC_RANGE))
        range->EnableWindow(IsDlgButtonChecked(IDC_CURRENT_LIST) != 1u);
}

void CStarViewSetDlg::OnOK()
{
    // No block (or no block kind) to take the range from: nothing sensible
    // could be stored, so OK is refused.
    if (Selection(IDC_RANGE) < 0 &&
        !(Selection(IDC_KIND) == STAR_POINTS_SECURITIES && IsDlgButtonChecked(IDC_CURRENT_LIST) == 1u)) {
        QVMessageBox("没有可选的范围，请先建立板块", MB_OK | MB_ICONWARNING);
        return;
    }
    // A refused exchange does not end the dialog, so the user can still choose a formula or
    // another axis.
    if (!Exchange(1))
        return;
    EndDialog(IDOK);
}

BOOL CStarViewSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
        switch (id) {
        case IDC_KIND:
            // Axis rows mean different things for the two kinds: row 8 is a fixed measure for
            // securities but the formula for blocks. The old rows and the range name are dropped
            // before the lists are rebuilt.
            m_nXAxis = m_nYAxis = m_nRange = 0;
            m_strRangeName.clear();
            OnTypeChanged(false);
            return TRUE;
        case IDC_X_AXIS:
        // The user picked this entry, so a formula axis asks for its formula at once.
        case IDC_Y_AXIS: UpdateAxisControls(id, true); return TRUE;
        default: break;
        }
    }
    if (code == BN_CLICKED && id == IDC_CURRENT_LIST) {
        OnCurrentListClicked();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
