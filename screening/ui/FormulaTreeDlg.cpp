/*
 * Drives a page where the user picks a tree item (a formula, a stored composite, a pattern, or the
 * finance or realtime fields) and sets its parameters, period and test. A selection change runs
 * UpdateItemControls, which hides the test controls and refills those that the item's kind and the
 * page mode call for. ReadCondition turns the controls into m_pCondition, and AddConditionToGroup
 * puts the outcome into m_pResult. SelectCondition goes the other way, from a given condition to
 * the controls, with m_test holding the test in between. The mode must be set before OnInitDialog,
 * which reads it.
 */
#include "screening/ui/FormulaTreeDlg.h"

#include "controls/ui/DialogControls.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/interp/WorkerThreads.h"
#include "formula/interp/ActionPerformer.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/util/NumberFormat.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "quotelists/FieldCatalog.h"
#include "resources/StringTable.h"
#include "screening/ConditionGroup.h"
#include "screening/ConditionTreeCtl.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// Null means that the program's own store is used.
CConditionTreeCtl* g_pageStore = nullptr;

// Both ends of each range are included. FillFieldTest lists the ids in ascending order, so
// changing a range shifts the list positions that ReadCondition later converts back to field ids.
constexpr int kFirstRealtimeField = 12, kLastRealtimeField = 66;
constexpr int kFirstCapitalField = 411, kLastCapitalField = 427;
constexpr int kFirstFinanceField = 451, kLastFinanceField = 484;

// The modes in which a formula gets both its test and its period. Modes 3 and 10 show the test
// alone; UpdateItemControls handles them separately.
bool ShowsTestAndPeriod(uint16_t mode)
{
    switch (mode) {
    case 2: case 4: case 6: case 8: case 12: case 13: case 14: return true;
    default: return false;
    }
}

// Falls back to the id as text, so a field without a definition or caption still takes its place
// in the list and the entries after it keep their positions.
std::string FieldCaption(int id)
{
    const SFieldDefItem* def = FindFieldDef(uint32_t(id));
    return def && !def->caption.empty() ? def->caption : Format("%d", id);
}

// An unnamed output is labelled by its position counted from one: index 0 gives "第1条指标线".
std::string LineLabel(const CFormulaObject& formula, int i)
{
    const auto& outputs = formula.Outputs();
    if (i < int(outputs.size()) && outputs[size_t(i)] && !outputs[size_t(i)]->m_strName.empty())
        return outputs[size_t(i)]->m_strName;
    return Format("第%d条指标线", i + 1);
}

} // namespace

// The store is kept as a bare pointer and must outlive its use by the pages; passing null goes
// back to the program's store.
void SetFormulaPageConditionStore(CConditionTreeCtl* store) { g_pageStore = store; }

CConditionTreeCtl* FormulaPageConditionStore() { return g_pageStore ? g_pageStore : g_conditionTree.Get(); }

// Without an OK button in the template the search ends at the end of the list, so the controls are
// appended.
void CFormulaTreeDlg::InsertBeforePageButtons(DialogTemplate& tmpl, std::span<const DialogControl> own)
{
    const auto at = std::find_if(tmpl.controls.begin(), tmpl.controls.end(),
                                 [](const DialogControl& c) { return c.id == IDC_PAGE_OK; });
    tmpl.controls.insert(at, own.begin(), own.end());
}

// The condition and the result exist from the start; the methods below dereference both without a
// null check.
CFormulaTreeDlg::CFormulaTreeDlg(UINT templateId, CWnd* parent)
    : CStackedPage(templateId, parent), m_pCondition(std::make_unique<CCondition>()),
      m_pResult(std::make_unique<CComposeCondition>())
{
}

CFormulaTreeDlg::~CFormulaTreeDlg() = default;

// Modes 5, 9, 10 and 11 have no period controls at all. The flag outranks later requests to show
// them, and ReadCondition then uses the default period.
void CFormulaTreeDlg::SetTreeMode(uint16_t mode, uint32_t option)
{
    m_wPageMode = mode;
    m_dwOption = option;
    m_bPeriodControls = (mode == 5 || mode == 9 || mode == 10 || mode == 11) ? 0 : 1;
}

// Only mode 8 accepts a preset, so SetTreeMode has to come first; in another mode the formula is
// ignored. OnInitDialog selects it once the tree is filled.
void CFormulaTreeDlg::PresetFormula(CFormulaObject* formula)
{
    if (m_wPageMode == 8)
        m_pSource = formula;
}

QComboBox* CFormulaTreeDlg::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItemWidget(id)); }

// An id that the template lacks is skipped, which lets pages with different control sets share
// this code.
void CFormulaTreeDlg::SetItemVisible(UINT id, bool visible)
{
    if (QWidget* w = GetDlgItemWidget(id))
        w->setVisible(visible);
}

void CFormulaTreeDlg::BuildControls(const DialogTemplate& tmpl)
{
    CStackedPage::BuildControls(tmpl);
    // The tree on the left; on the right the parameters over the period and
    // the test, one caption and its control per row.
    QWidget* body = GetWidget();
    // A Qt widget holds one layout at a time, so the inherited one must go before another can be
    // installed. Deleting a layout leaves the widgets it arranged alive.
    delete body->layout();
    auto* main = new QHBoxLayout(body);
    main->setContentsMargins(4, 4, 4, 4);
    auto* right = new QVBoxLayout;
    m_pColumn = right;
    if (QWidget* tree = GetDlgItemWidget(IDC_FORMULA_TREE)) {
        tree->setMinimumWidth(180);
        main->addWidget(tree, 2);
    }
    main->addLayout(right, 3);
    if (QWidget* hint = GetDlgItemWidget(1143))
        right->addWidget(hint);
    if (QWidget* area = GetDlgItemWidget(IDC_PLACEHOLDER)) {
        area->setMinimumHeight(150);
        right->addWidget(area, 1);
    }
    auto* grid = new QGridLayout;
    right->addLayout(grid);
    const std::pair<UINT, UINT> rows[] = {{IDC_PERIOD_CAPTION, IDC_PERIOD}, {IDC_LINE_CAPTION, IDC_LINE},
                                          {IDC_TEST_CAPTION, IDC_OPERATOR}};
    int r = 0;
    // The row advances even when a control is missing, so the three pairs keep rows 0 to 2 and the
    // bounds below land in row 3. There the two bounds and the word between them share the columns
    // that the controls above span.
    for (const auto& [caption, control] : rows) {
        if (QWidget* w = GetDlgItemWidget(caption))
            grid->addWidget(w, r, 0);
        if (QWidget* w = GetDlgItemWidget(control))
            grid->addWidget(w, r, 1, 1, 3);
        ++r;
    }
    if (QWidget* w = GetDlgItemWidget(IDC_VALUE1))
        grid->addWidget(w, r, 1);
    if (QWidget* w = GetDlgItemWidget(IDC_BETWEEN))
        grid->addWidget(w, r, 2);
    if (QWidget* w = GetDlgItemWidget(IDC_VALUE2))
        grid->addWidget(w, r, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (UINT id : {1246u, 1131u, 1289u, UINT(IDC_PAGE_OK), UINT(IDC_PAGE_CANCEL)})
        if (QWidget* w = GetDlgItemWidget(id))
            buttons->addWidget(w);
    right->addLayout(buttons);
}

// The order matters: the tree and period list replace their placeholders first, then the tree is
// filled for the mode, and only then can a preset formula or a stored condition be selected in it.
BOOL CFormulaTreeDlg::OnInitDialog()
{
    CStackedPage::OnInitDialog();
    if (m_tree.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 200, 300), this, IDC_FORMULA_TREE))
        ReplaceDialogControl(*this, IDC_FORMULA_TREE, m_tree);
    if (m_cycle.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 120, 24), this, IDC_PERIOD))
        ReplaceDialogControl(*this, IDC_PERIOD, m_cycle);
    if (!m_bPeriodControls)
        ShowPeriodControls(false);
    // The parameter editor takes the placeholder's place; the placeholder
    // stays for a composite's description and shows when the editor does not.
    if (QWidget* area = GetDlgItemWidget(IDC_PLACEHOLDER)) {
        if (m_paramEdit.Create(this, CRect(0, 0, 320, 180)))
            if (m_pColumn)
                m_pColumn->insertWidget(m_pColumn->indexOf(area), m_paramEdit.GetWidget(), 1);
        // The description of a composite can be long, so the label wraps and starts at the top
        // left.
        if (auto* label = qobject_cast<QLabel*>(area)) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
    }
    m_paramEdit.ShowWindow(SW_HIDE);
    m_tree.SetOwner(this);
    m_tree.SetTreeMode(m_wPageMode);
    m_tree.CollapseKinds();
    if (m_wPageMode == 8 && m_pSource && m_tree.SelectFormula(m_pSource))
        UpdateItemControls();
    ShowTestControls(false);
    SetItemVisible(IDC_LINE_CAPTION, false);
    SetItemVisible(IDC_LINE, false);
    if (m_pCondition->m_nKind != COND_KIND_NONE) {
        // SelectCondition copies its argument into m_pCondition, so it is handed a separate copy
        // rather than the very object it overwrites.
        const CCondition given(*m_pCondition); // shown now that the tree is there
        SelectCondition(&given);
    } else if (!m_pSource) {
        // With neither a condition nor a preset there is nothing a period could apply to;
        // selecting an item later decides anew.
        ShowPeriodControls(false);
    }
    return TRUE;
}

LRESULT CFormulaTreeDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_FORMULA_TREE_SELCHANGED) {
        // The controls are refreshed before the hook runs, so an override of
        // OnTreeSelectionChanged finds them matching the new item.
        UpdateItemControls();
        OnTreeSelectionChanged();
        return 0;
    }
    return CStackedPage::WindowProc(msg, wParam, lParam);
}

BOOL CFormulaTreeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_OPERATOR && code == CBN_SELCHANGE) {
        OnOperatorChanged();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_PAGE_OK) {
        OnPageOK();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_PAGE_CANCEL) {
        OnPageCancel();
        return TRUE;
    }
    return CStackedPage::OnCommand(wParam, lParam);
}

// Covers the line row too, so one call with false clears everything that the Fill methods may have
// shown.
void CFormulaTreeDlg::ShowTestControls(bool show)
{
    for (UINT id : {IDC_TEST_CAPTION, IDC_OPERATOR, IDC_VALUE1, IDC_VALUE2, IDC_BETWEEN, IDC_LINE_CAPTION, IDC_LINE})
        SetItemVisible(id, show);
}

// The page's own flag wins: in a mode without period controls, asking to show them still hides
// them.
void CFormulaTreeDlg::ShowPeriodControls(bool show)
{
    SetItemVisible(IDC_PERIOD_CAPTION, show && m_bPeriodControls);
    SetItemVisible(IDC_PERIOD, show && m_bPeriodControls);
}

// Brings the right-hand side in line with the tree's current item. Before the window exists it
// does nothing.
void CFormulaTreeDlg::UpdateItemControls()
{
    if (!IsWindow())
        return;
    const FormulaTreeItemKind kind = m_tree.CurrentItemKind();
    CFormulaObject* source = m_tree.SelectedFormula();
    // Field items have no formula of their own. Their placeholder formula stands in, so that the
    // switch on GetKind below can treat them like the other sources.
    if (kind == FTI_FINANCE)
        source = m_tree.FinancePlaceholder();
    else if (kind == FTI_REALTIME)
        source = m_tree.RealtimePlaceholder();
    m_pSource = source;
    // Leaving a pattern repaints the page, as entering one does further down.
    if (m_wShownKind == FTI_PATTERN && kind != FTI_PATTERN)
        Invalidate();
    m_wShownKind = kind;

    const bool editor = kind == FTI_FORMULA || kind == FTI_COMPOSITE || kind == FTI_PATTERN;
    m_paramEdit.ShowWindow(editor && kind != FTI_COMPOSITE ? SW_SHOW : SW_HIDE);
    // The exact opposite of the editor's condition above, so either the editor or the placeholder
    // shows, never both. For kinds other than a composite the placeholder's text is emptied.
    SetItemVisible(IDC_PLACEHOLDER, !editor || kind == FTI_COMPOSITE);
    std::string description;
    if (kind == FTI_COMPOSITE)
        if (const CComposeCondition* composite = SelectedComposite())
            composite->GetDescription(description);
    SetDlgItemText(IDC_PLACEHOLDER, description);

    bool test = false, period = false;
    if (kind == FTI_FINANCE || kind == FTI_REALTIME) {
        test = true;
    } else if (kind == FTI_PATTERN) {
        Invalidate();
        m_paramEdit.SetPatternMatch(true, 0, 0, false, "");
    } else if (kind == FTI_FORMULA && source) {
        m_paramEdit.SetFormula(source);
        m_cycle.FillForFormula(source->m_wForbiddenPeriods, source->m_wDefaultPeriod, TRUE);
        // When the item is the formula of the condition being edited, its saved parameters and
        // period replace what the two calls above filled in. For another formula the test is
        // reset, so bounds set for the previous one do not carry over.
        if (m_pCondition->m_nKind != COND_KIND_NONE && m_pCondition->FindSource(m_tree.FormulaTree()) == source) {
            m_paramEdit.SetParamValues(m_pCondition->m_fParams, m_pCondition->m_nParamCount);
            m_cycle.SelectCycle(m_pCondition->m_wPeriod);
        } else {
            m_test.Reset();
        }
        if (ShowsTestAndPeriod(m_wPageMode)) {
            test = period = true;
        } else if (m_wPageMode == 3 || m_wPageMode == 10) {
            test = true;
        }
    }
    // Everything is hidden first because each Fill method only turns on what it needs; otherwise
    // controls of the previous item would stay visible.
    ShowTestControls(false);
    if (test && source) {
        switch (source->GetKind()) {
        case COND_KIND_INDICATOR: FillLineTest(*source); break;
        case COND_KIND_TRADESYS: FillSignalChoice(*source); break;
        case COND_KIND_FINANCE: FillFieldTest(true); break;
        case COND_KIND_REALTIME: FillFieldTest(false); break;
        default: break; // screening and colour-candle formulas carry their own signal
        }
    }
    ShowPeriodControls(period);
}

// Fills the line list and, outside the modes that need just a line, the whole test. Entry
// positions equal output indexes, which is how ShowTest and ReadChoice refer to lines.
void CFormulaTreeDlg::FillLineTest(const CFormulaObject& formula)
{
    QComboBox* lines = Combo(IDC_LINE);
    QComboBox* v1 = Combo(IDC_VALUE1);
    QComboBox* v2 = Combo(IDC_VALUE2);
    QComboBox* ops = Combo(IDC_OPERATOR);
    if (!lines || !v1 || !v2 || !ops)
        return;
    for (QComboBox* c : {lines, v1, v2, ops})
        c->clear();
    m_strLineCaption = "指标线";
    SetDlgItemText(IDC_LINE_CAPTION, m_strLineCaption);
    const int count = int(formula.Outputs().size());
    for (int i = 0; i < count; ++i) {
        const QString label = ToQString(LineLabel(formula, i));
        lines->addItem(label);
        // A bound can be another line only when there is more than one. With a single output the
        // bound lists stay empty and what is typed is read as a number.
        if (count > 1) {
            v1->addItem(label);
            v2->addItem(label);
        }
    }
    SetItemVisible(IDC_LINE_CAPTION, true);
    SetItemVisible(IDC_LINE, true);
    // These modes want only the choice of a line, so operator and bounds stay hidden. An indicator
    // without outputs leaves nothing selected.
    if (m_wPageMode == 8 || m_wPageMode == 10 || m_wPageMode == 12) {
        lines->setCurrentIndex(count > 0 ? 0 : -1);
        return;
    }
    // OnOperatorChanged and ShowTest use an entry's position as the operator's value, so the
    // entries have to follow the order of the constants.
    for (unsigned op = COND_OP_GREATER; op <= COND_OP_KEEP_ABOVE_THEN_DOWN; ++op)
        ops->addItem(ToQString(LoadResString(62317 + op)));
    for (UINT id : {IDC_TEST_CAPTION, IDC_OPERATOR, IDC_VALUE1})
        SetItemVisible(id, true);
    // Runs after the operator list is made visible, since OnOperatorChanged shows the second bound
    // only beside a visible operator.
    ShowTest();
}

// A trading system is chosen by signal instead of being compared with bounds, so only the line row
// is used, under another caption.
void CFormulaTreeDlg::FillSignalChoice(const CFormulaObject& formula)
{
    QComboBox* lines = Combo(IDC_LINE);
    if (!lines)
        return;
    lines->clear();
    std::vector<std::string> names;
    for (int i = 0; i < int(formula.Outputs().size()); ++i)
        names.push_back(LineLabel(formula, i));
    for (const std::string& entry : TradeSignalEntries(names))
        lines->addItem(ToQString(entry));
    lines->setCurrentIndex(0);
    m_strLineCaption = LoadResString(62519);
    SetDlgItemText(IDC_LINE_CAPTION, m_strLineCaption);
    SetItemVisible(IDC_LINE_CAPTION, true);
    SetItemVisible(IDC_LINE, true);
}

// Offers a field, an operator and numeric bounds. The bound lists stay empty, so ReadChoice never
// takes a typed bound for a line.
void CFormulaTreeDlg::FillFieldTest(bool finance)
{
    QComboBox* lines = Combo(IDC_LINE);
    QComboBox* ops = Combo(IDC_OPERATOR);
    if (!lines || !ops)
        return;
    for (UINT id : {IDC_LINE, IDC_VALUE1, IDC_VALUE2, IDC_OPERATOR})
        if (QComboBox* c = Combo(id))
            c->clear();
    m_strLineCaption = finance ? "财务指标" : "动态行情";
    SetDlgItemText(IDC_LINE_CAPTION, m_strLineCaption);
    if (finance) {
        // The two ranges form one list: fields 411 to 427 take positions 0 to 16, so field 451
        // sits at position 17. ReadCondition and SelectCondition translate between position and
        // field id.
        for (int id = kFirstCapitalField; id <= kLastCapitalField; ++id)
            lines->addItem(ToQString(FieldCaption(id)));
        for (int id = kFirstFinanceField; id <= kLastFinanceField; ++id)
            lines->addItem(ToQString(FieldCaption(id)));
    } else {
        for (int id = kFirstRealtimeField; id <= kLastRealtimeField; ++id)
            lines->addItem(ToQString(FieldCaption(id)));
    }
    lines->setCurrentIndex(0);
    // The list stops at the range operator; the two that count periods before a crossing are
    // offered for indicator lines only.
    for (unsigned op = COND_OP_GREATER; op <= COND_OP_BETWEEN; ++op)
        ops->addItem(ToQString(LoadResString(62317 + op)));
    m_nOperator = 0;
    ops->setCurrentIndex(0);
    for (UINT id : {IDC_LINE_CAPTION, IDC_LINE, IDC_TEST_CAPTION, IDC_OPERATOR, IDC_VALUE1})
        SetItemVisible(id, true);
    m_strValue1 = "5";
    m_strValue2 = "10";
    if (QComboBox* v1 = Combo(IDC_VALUE1))
        v1->setEditText(ToQString(m_strValue1));
    if (QComboBox* v2 = Combo(IDC_VALUE2))
        v2->setEditText(ToQString(m_strValue2));
    OnOperatorChanged();
}

// Shows the second bound and the word between the bounds for the three operators that take two
// values. With bounds 5 and 10 the range operator reads "5 到 10".
void CFormulaTreeDlg::OnOperatorChanged()
{
    QComboBox* ops = Combo(IDC_OPERATOR);
    const int op = ops ? ops->currentIndex() : -1;
    const bool two = op == COND_OP_BETWEEN || op == COND_OP_KEEP_BELOW_THEN_UP || op == COND_OP_KEEP_ABOVE_THEN_DOWN;
    // isVisibleTo asks whether the list would show once the page does, so this also works while
    // the page itself is still hidden.
    const bool visible = ops && ops->isVisibleTo(GetWidget());
    SetItemVisible(IDC_BETWEEN, two && visible);
    SetItemVisible(IDC_VALUE2, two && visible);
    m_strBetween = op == COND_OP_BETWEEN ? "到" : op == COND_OP_KEEP_BELOW_THEN_UP ? "周期后上穿"
                 : op == COND_OP_KEEP_ABOVE_THEN_DOWN ? "周期后下破" : "";
    SetDlgItemText(IDC_BETWEEN, m_strBetween);
}

// Puts m_test into the controls, whose lists must be filled already because indexes are checked
// against their counts.
void CFormulaTreeDlg::ShowTest()
{
    QComboBox* v1 = Combo(IDC_VALUE1);
    QComboBox* v2 = Combo(IDC_VALUE2);
    QComboBox* lines = Combo(IDC_LINE);
    QComboBox* ops = Combo(IDC_OPERATOR);
    if (!v1 || !v2 || !lines || !ops)
        return;
    if (!m_test.m_bValue1IsLine)
        m_strValue1 = FormatValueAuto(m_test.m_fValue1);
    if (!m_test.m_bValue2IsLine)
        m_strValue2 = FormatValueAuto(m_test.m_fValue2);
    // A line bound stores the line's index as a float: 1.0 selects the second entry. For a number
    // the selection is cleared first, since clearing it also empties the edit text that is set
    // next.
    auto show = [](QComboBox* c, bool isLine, float value, const std::string& text) {
        if (isLine && int(value) >= 0 && int(value) < c->count()) {
            c->setCurrentIndex(int(value));
        } else {
            c->setCurrentIndex(-1);
            c->setEditText(ToQString(text));
        }
    };
    show(v1, m_test.m_bValue1IsLine != 0, m_test.m_fValue1, m_strValue1);
    show(v2, m_test.m_bValue2IsLine != 0, m_test.m_fValue2, m_strValue2);
    // A line or operator outside the filled lists falls back to the first entry.
    lines->setCurrentIndex(m_test.m_wLineIndex < lines->count() ? m_test.m_wLineIndex : 0);
    m_nOperator = m_test.m_wOperator < ops->count() ? m_test.m_wOperator : 0;
    ops->setCurrentIndex(m_nOperator);
    OnOperatorChanged();
}

// Reports the controls as they are, with -1 for a missing selection; ReadTest turns that into 0
// for line and operator. If the user types 5 and no line is called "5", the bound has line -1 and
// text "5".
SConditionTestChoice CFormulaTreeDlg::ReadChoice() const
{
    SConditionTestChoice choice;
    QComboBox* lines = Combo(IDC_LINE);
    QComboBox* ops = Combo(IDC_OPERATOR);
    choice.line = lines ? lines->currentIndex() : 0;
    choice.op = ops ? ops->currentIndex() : 0;
    // A bound is a line when its text is one of the entries; a typed number otherwise.
    auto bound = [](QComboBox* c, int& line, std::string& text) {
        text = c ? FromQString(c->currentText()) : std::string();
        line = c && c->count() > 0 ? c->findText(c->currentText(), Qt::MatchExactly) : -1;
    };
    bound(Combo(IDC_VALUE1), choice.value1Line, choice.value1Text);
    bound(Combo(IDC_VALUE2), choice.value2Line, choice.value2Text);
    return choice;
}

// Reads only formula, parameters and line, with the default period and no operator or bounds.
// Fails when the item is not a formula or the editor does not accept its input.
BOOL CFormulaTreeDlg::ReadFormulaLine()
{
    CFormulaObject* formula = m_tree.CurrentItemKind() == FTI_FORMULA ? m_tree.SelectedFormula() : nullptr;
    if (!formula || !m_paramEdit.UpdateData(TRUE))
        return FALSE;
    CCondition& c = *m_pCondition;
    c.SetFormula(formula, kConditionDefaultPeriod);
    // The count is taken after SetFormula, so it belongs to the formula just set. ReadCondition
    // keeps the same order.
    c.SetParams(c.m_nParamCount, m_paramEdit.m_fValues);
    QComboBox* lines = Combo(IDC_LINE);
    c.m_test.m_wLineIndex = uint16_t(lines && lines->currentIndex() > 0 ? lines->currentIndex() : 0);
    return TRUE;
}

// m_pCondition receives the test only after ReadConditionTest has accepted it; on FALSE its test
// is left alone.
BOOL CFormulaTreeDlg::ReadTest()
{
    SConditionTestChoice choice = ReadChoice();
    if (choice.line < 0)
        choice.line = 0;
    if (choice.op < 0)
        choice.op = 0;
    if (!ReadConditionTest(choice, m_test))
        return FALSE;
    m_nOperator = choice.op;
    m_strValue1 = choice.value1Text;
    m_strValue2 = choice.value2Text;
    m_pCondition->m_test.Copy(&m_test);
    return TRUE;
}

// The composite is looked up in the store by the item's text. Null when another kind is selected,
// there is no store, or the store has no such name.
const CComposeCondition* CFormulaTreeDlg::SelectedComposite() const
{
    if (m_tree.CurrentItemKind() != FTI_COMPOSITE || !m_tree.SelectedComposite())
        return nullptr;
    CConditionTreeCtl* store = FormulaPageConditionStore();
    return store ? store->FindByName(m_tree.SelectedItemText()) : nullptr;
}

// An empty name matches the first item of the kind, which is how SelectCondition finds the finance
// and realtime items.
bool CFormulaTreeDlg::SelectItemOfKind(FormulaTreeItemKind kind, const std::string& name)
{
    QTreeWidget* tree = m_tree.GetTree();
    if (!tree)
        return false;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (m_tree.GetItemKind(*it) == kind && (name.empty() || m_tree.GetItemText(*it) == name)) {
            tree->setCurrentItem(*it);
            tree->scrollToItem(*it);
            return true;
        }
    return false;
}

bool CFormulaTreeDlg::SelectCompositeByName(const std::string& name)
{
    // Without this check an empty name would select the first composite in the tree.
    return !name.empty() && SelectItemOfKind(FTI_COMPOSITE, name);
}

// Fills m_pCondition from the controls according to the item's kind. Some fields are written
// before the last check, so after FALSE the condition may be partly changed and must not be used.
BOOL CFormulaTreeDlg::ReadCondition()
{
    CCondition& c = *m_pCondition;
    switch (m_tree.CurrentItemKind()) {
    case FTI_FORMULA: {
        CFormulaObject* formula = m_tree.SelectedFormula();
        if (!formula || !m_paramEdit.UpdateData(TRUE))
            return FALSE;
        const uint16_t period = m_bPeriodControls && m_cycle.GetCount() > 0 ? m_cycle.GetSelectedCycle()
                                                                           : kConditionDefaultPeriod;
        c.SetFormula(formula, period);
        c.SetParams(c.m_nParamCount, m_paramEdit.m_fValues);
        if (formula->GetKind() == COND_KIND_INDICATOR) {
            if (!ReadTest())
                return FALSE;
        } else if (formula->GetKind() == COND_KIND_TRADESYS) {
            QComboBox* lines = Combo(IDC_LINE);
            m_test.m_wLineIndex = uint16_t(m_wPageMode == 6 || !lines || lines->currentIndex() < 0 ? 0 : lines->currentIndex());
            m_test.m_wOperator = COND_OP_SIGNAL;
            c.m_test.Copy(&m_test);
        } else {
            m_test.m_wOperator = COND_OP_SIGNAL;
            c.m_test.Copy(&m_test);
        }
        return TRUE;
    }
    case FTI_COMPOSITE: {
        const CComposeCondition* composite = SelectedComposite();
        if (!composite)
            return FALSE;
        // A composite is recorded by name alone; SelectCondition later finds it in the tree by
        // that name.
        c.m_nKind = COND_KIND_COMPOSITE;
        c.m_strName = composite->m_strName;
        c.m_nParamCount = 0;
        return TRUE;
    }
    case FTI_PATTERN: {
        if (!m_tree.SelectedPattern() || !m_paramEdit.UpdateData(TRUE))
            return FALSE;
        // A pattern has a single parameter, the editor's first value, and no period of its own.
        c.m_nParamCount = 1;
        c.m_fParams[0] = m_paramEdit.m_fValues[0];
        c.m_nKind = COND_KIND_PATTERN;
        c.m_wPeriod = kConditionDefaultPeriod;
        c.m_strName = m_tree.SelectedItemText();
        return TRUE;
    }
    case FTI_FINANCE:
    case FTI_REALTIME: {
        const bool finance = m_tree.CurrentItemKind() == FTI_FINANCE;
        CFormulaObject* placeholder = finance ? m_tree.FinancePlaceholder() : m_tree.RealtimePlaceholder();
        c.m_nKind = finance ? COND_KIND_FINANCE : COND_KIND_REALTIME;
        c.m_strName = placeholder ? placeholder->m_strName : "";
        c.m_nParamCount = 0;
        if (!ReadTest())
            return FALSE;
        // ReadTest has already copied the list position into the condition. It is converted to the
        // field id and copied again, so finance position 17 ends up as field 451.
        const int field = ConditionFieldOfEntry(finance, m_test.m_wLineIndex);
        if (field < 0)
            return FALSE;
        m_test.m_wLineIndex = uint16_t(field);
        c.m_test.Copy(&m_test);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Rebuilds m_pResult from the current item. ReadCondition runs first; when it fails, the earlier
// result stays untouched.
BOOL CFormulaTreeDlg::AddConditionToGroup()
{
    if (!ReadCondition())
        return FALSE;
    const FormulaTreeItemKind kind = m_tree.CurrentItemKind();
    if (kind == FTI_COMPOSITE) {
        // ReadCondition has just found this composite in the store, so the lookup does not give
        // null here.
        m_pResult->Copy(SelectedComposite());
        return TRUE;
    }
    if (kind != FTI_FORMULA && kind != FTI_FINANCE && kind != FTI_REALTIME && kind != FTI_PATTERN)
        return FALSE;
    // Drops what an earlier call left, so the result holds exactly the one condition added below.
    m_pResult->DeleteAll();
    m_pResult->m_dwConditionKind = uint32_t(m_pCondition->m_nKind);
    m_pResult->m_bScript = 0;
    if (kind == FTI_FORMULA)
        if (CFormulaObject* formula = m_tree.SelectedFormula()) {
            PooledPerformer performer = TakePooledPerformerScoped();
            performer->SetFormula(formula);
            m_pResult->m_bScript = performer->HasCodeKind(3) ? 1 : 0;
            // The performer goes back to the pool at the end of the scope, so it is detached from
            // the formula first.
            performer->SetFormula(nullptr);
        }
    // The result gets its own copy, so later reads into m_pCondition do not alter it.
    m_pResult->AddCondition(new CCondition(*m_pCondition), m_pResult->GetCount());
    return TRUE;
}

// Stores the condition first and shows it only when the window exists; before that OnInitDialog
// shows it later. Null changes nothing.
void CFormulaTreeDlg::SelectCondition(const CCondition* condition)
{
    if (!condition)
        return;
    m_pCondition->Copy(*condition);
    m_test.Copy(&condition->m_test);
    if (condition->m_nKind == COND_KIND_NONE)
        return;
    if (!condition->m_test.m_bValue1IsLine)
        m_strValue1 = FormatValueAuto(condition->m_test.m_fValue1);
    if (!condition->m_test.m_bValue2IsLine)
        m_strValue2 = FormatValueAuto(condition->m_test.m_fValue2);
    if (!IsWindow())
        return;
    if (condition->m_nKind == COND_KIND_COMPOSITE) {
        SelectCompositeByName(condition->m_strName);
        return;
    }
    if (condition->m_nKind == COND_KIND_PATTERN)
        return;
    if (condition->m_nKind == COND_KIND_FINANCE || condition->m_nKind == COND_KIND_REALTIME) {
        // The field's item, then its entry, operator and bounds.
        const bool finance = condition->m_nKind == COND_KIND_FINANCE;
        // The item is selected before the test is shown, because ShowTest can pick a field only
        // from a filled list.
        if (!SelectItemOfKind(finance ? FTI_FINANCE : FTI_REALTIME))
            return;
        // The controls need a list position while the condition keeps the field id, so the
        // conversion is done on a copy. A field that is not in the list shows as the first entry.
        CConditionParam shown;
        shown.Copy(&condition->m_test);
        const int entry = EntryOfConditionField(finance, condition->m_test.m_wLineIndex);
        shown.m_wLineIndex = uint16_t(entry < 0 ? 0 : entry);
        shown.m_bValue1IsLine = shown.m_bValue2IsLine = 0;
        m_test.Copy(&shown);
        ShowTest();
        return;
    }
    CFormulaObject* source = condition->FindSource(m_tree.FormulaTree());
    if (source && m_tree.SelectFormula(source)) {
        if (HTREEITEM item = m_tree.FindFormulaItem(source))
            m_tree.GetTree()->scrollToItem(item);
        // m_pCondition and m_test already hold the given condition, so this finds the same source
        // and restores its parameters, period and test instead of resetting them.
        UpdateItemControls();
    }
}

// Keeps a copy of the whole composite but shows either its named item or just its first condition.
// Before the window exists a named composite also takes the second way.
void CFormulaTreeDlg::SetComposeCondition(const CComposeCondition* composite, bool selectByName)
{
    if (!composite)
        return;
    m_pResult->Copy(composite);
    if (!composite->m_strName.empty() && selectByName && IsWindow()) {
        SelectCompositeByName(composite->m_strName);
        return;
    }
    if (CCondition* first = m_pResult->GetFirstCondition())
        SelectCondition(first);
}
