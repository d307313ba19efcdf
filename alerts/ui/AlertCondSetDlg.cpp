/*
 * Edits one alert condition: its name, source, parameters, monitored securities and ways of
 * alerting. LoadCondition fills the working copy m_edit, the handlers and ReadControls change it,
 * and it reaches the condition only through ApplyToCondition, which OK does not call itself.
 * Sources come from the formula tree, which also gets three built-in items backed by pseudo
 * formulas; a choice there goes through ChooseSource, which sets the parts of m_edit and the
 * controls that depend on the kind. Source and securities are kept current while the dialog runs;
 * the other controls are read at OK.
 */
#include "alerts/ui/AlertCondSetDlg.h"

#include "alerts/AlertSys.h"
#include "controls/ui/DialogControls.h"
#include "formula/FormulaObject.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "screening/ComposeCondition.h"
#include "screening/ConditionTreeCtl.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr unsigned kIdsSpriteFirst = 62359;
constexpr int kSpriteKinds = 16;
constexpr uint32_t kScreeningFormulaKind = 1, kTradingSystemKind = 2;
constexpr uint16_t kAlertTreeMode = 7;

void RegisterAlertCondSetDlgTemplate()
{
    static const bool done = [] {
        using D = CAlertCondSetDlg;
        RegisterDialogTemplate({D::IDD, "预警条件设定", 420, 330,
                                {{DlgCtl::Static, 0, "预警名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Custom, D::IDC_TREE, ""},
                                 {DlgCtl::Button, D::IDC_USAGE, "用法注释"},
                                 {DlgCtl::Static, D::IDC_PERIOD_LABEL, "分析周期"},
                                 {DlgCtl::DropList, D::IDC_PERIOD, ""},
                                 {DlgCtl::DropList, D::IDC_SPRITE, ""},
                                 {DlgCtl::Custom, D::IDC_PARAMS, ""},
                                 {DlgCtl::Static, D::IDC_DESCRIPTION, ""},
                                 {DlgCtl::Group, 0, "监控证券"},
                                 {DlgCtl::List, D::IDC_SECURITIES, ""},
                                 {DlgCtl::Button, D::IDC_ADD, "加入"},
                                 {DlgCtl::Button, D::IDC_REMOVE, "删除"},
                                 {DlgCtl::Check, D::IDC_MONITOR_BLOCK, "监控板块"},
                                 {DlgCtl::DropList, D::IDC_MONITOR_BLOCKS, ""},
                                 {DlgCtl::Group, 0, "预警方式"},
                                 {DlgCtl::Check, D::IDC_POPUP, "弹出预警框"},
                                 {DlgCtl::Check, D::IDC_SOUND, "发出声音"},
                                 {DlgCtl::Edit, D::IDC_SOUND_FILE, ""},
                                 {DlgCtl::Button, D::IDC_BROWSE, "..."},
                                 {DlgCtl::Check, D::IDC_KEEP, "预警后保持监控"},
                                 {DlgCtl::Check, D::IDC_SELL_T0, "卖出预警T+0"},
                                 {DlgCtl::Check, D::IDC_TO_BLOCK, "输出到板块"},
                                 {DlgCtl::DropList, D::IDC_OUTPUT_BLOCKS, ""},
                                 {DlgCtl::Check, D::IDC_TICKER, "输出到滚动信息栏"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// A built-in pseudo formula of two parameters, its description as the
// parameter guide.
std::unique_ptr<CFormulaObject> Pseudo(const char* name, const char* guide, FormulaParamDef p1, FormulaParamDef p2)
{
    auto f = std::make_unique<CFormulaObject>();
    f->m_strName = name;
    f->m_strParamWizard = guide;
    f->m_strDescription = guide;
    f->m_nParamCount = 2;
    f->m_strParamNames[0] = "Param#1";
    f->m_strParamNames[1] = "Param#2";
    f->m_params[0] = p1;
    f->m_params[1] = p2;
    return f;
}

// Gives the slot of a built-in kind in both m_pseudo and m_builtinItems, so the order here must
// match MakePseudoFormulas. -1 marks the kinds without a pseudo formula.
int PseudoIndex(uint16_t kind)
{
    switch (kind) {
    case ALERT_KIND_PRICE: return 0;
    case ALERT_KIND_RISE: return 1;
    case ALERT_KIND_SPRITE: return 2;
    default: return -1;
    }
}

// The reverse of DataFor. The variant does not record the type, so the caller must ask for the one
// that was stored.
template <class T>
T* PointerIn(const QVariant& v)
{
    return reinterpret_cast<T*>(v.value<quintptr>());
}

// The address is stored as a plain integer, which QVariant can compare; FillBlockCombo needs that
// to find a block with findData.
QVariant DataFor(const void* p)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(p));
}

// Buttons the template puts in the bottom row go beside their control instead.
void PutBeside(QWidget* control, std::initializer_list<QWidget*> buttons)
{
    if (!control || !control->parentWidget())
        return;
    auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout());
    if (!form)
        return;
    int row = -1;
    QFormLayout::ItemRole role;
    // The row stays at -1 when the control is not in this form, and then nothing is moved.
    form->getWidgetPosition(control, &row, &role);
    if (row < 0)
        return;
    // The control has to leave its cell first, because QFormLayout does not put a layout into an
    // occupied cell. The new line then takes over the same row and role.
    form->removeWidget(control);
    auto* line = new QHBoxLayout;
    // The stretch of 1 gives the spare width to the control. addWidget also takes a widget out of
    // the layout it was in, so the buttons leave their old row.
    line->addWidget(control, 1);
    for (QWidget* b : buttons)
        if (b)
            line->addWidget(b);
    form->setLayout(row, role, line);
}

} // namespace

CAlertCondSetDlg::CAlertCondSetDlg(CWnd* parent, bool newCondition)
    : CQVBaseDialog((RegisterAlertCondSetDlgTemplate(), IDD), parent), m_bNew(newCondition)
{
    // Made here and not at opening, because LoadCondition writes into the pseudo formulas before
    // the dialog is shown.
    MakePseudoFormulas();
}

CAlertCondSetDlg::~CAlertCondSetDlg() = default;

void CAlertCondSetDlg::MakePseudoFormulas()
{
    // 0 stands for "not chosen" (the descriptions say so), so 0 is in range.
    m_pseudo[0] = Pseudo("价格预警", "证券价格涨到Param#1以上 或者\r\n价格跌至Param#2以下\r\n(填0表示不选择)",
                         {0, 0, 1000, 0.01f}, {0, 0, 1000, 0.01f});
    m_pseudo[1] = Pseudo("幅度预警", "股价涨幅超过Param#1 % 或者\r\n股价跌幅超过Param#2 %\r\n(填0表示不选择)",
                         {0, 0, 100, 0.01f}, {0, 0, 100, 0.01f});
    m_pseudo[2] = Pseudo("短线精灵预警", "在Param#1分钟内(1-6分钟), 出现\r\nParam#2指定类型的短线精灵",
                         {1, 1, 6, 1}, {1, 1, 240, 1});
}

// Null for a kind without a pseudo formula. The dialog keeps ownership of the object returned.
CFormulaObject* CAlertCondSetDlg::PseudoFormulaOf(uint16_t kind) const
{
    const int i = PseudoIndex(kind);
    return i < 0 ? nullptr : m_pseudo[size_t(i)].get();
}

// The items are inserted by OnInitDialog, so the handles are of use only from then on.
HTREEITEM CAlertCondSetDlg::BuiltinItem(uint16_t kind) const
{
    const int i = PseudoIndex(kind);
    return i < 0 ? nullptr : m_builtinItems[size_t(i)];
}

void CAlertCondSetDlg::LoadCondition(CAlertCondition* condition)
{
    m_pCondition = condition;
    if (!condition)
        return;
    m_edit = LoadAlertCondEdit(*condition);
    // The two values also become the defaults of the pseudo formula. ShowSource ignores
    // m_edit.params for a new condition and shows the defaults, so this is how such a condition
    // opens with the loaded values.
    if (CFormulaObject* pseudo = PseudoFormulaOf(condition->m_wKind))
        for (int i = 0; i < 2; ++i)
            pseudo->m_params[i].m_fDefault = condition->Param(i);
}

void CAlertCondSetDlg::ApplyToCondition()
{
    if (m_pCondition)
        ApplyToCondition(*m_pCondition);
}

// The target may be another condition than the loaded one, for example a freshly made one.
void CAlertCondSetDlg::ApplyToCondition(CAlertCondition& target) const
{
    ApplyAlertCondEdit(m_edit, target);
}

void CAlertCondSetDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // A control that is absent or of another type gives null here, so the later methods test these
    // members before use.
    m_pSprite = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_SPRITE));
    m_pMonitorBlocks = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MONITOR_BLOCKS));
    m_pOutputBlocks = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OUTPUT_BLOCKS));
    m_pSecurities = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SECURITIES));
    m_pDescription = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_DESCRIPTION));
    if (m_pSecurities) {
        m_pSecurities->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_pSecurities->setMinimumHeight(60);
        m_pSecurities->setMaximumHeight(110);
    }
    if (m_pDescription)
        m_pDescription->setWordWrap(true);
    PutBeside(m_pSecurities, {GetDlgItemWidget(IDC_ADD), GetDlgItemWidget(IDC_REMOVE)});
    PutBeside(GetDlgItemWidget(IDC_SOUND_FILE), {GetDlgItemWidget(IDC_BROWSE)});
    // Period and short-line combo share one row, since ShowPeriodOrSprite shows at most one of
    // them.
    PutBeside(GetDlgItemWidget(IDC_PERIOD), {m_pSprite, GetDlgItemWidget(IDC_USAGE)});
    if (QWidget* area = GetCustomArea(IDC_TREE))
        area->setMinimumHeight(150);
    if (QWidget* area = GetCustomArea(IDC_PARAMS))
        area->setMinimumHeight(70);
}

BOOL CAlertCondSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // "用法注释" is on the dialog without an action behind it.
    if (CWnd* button = GetDlgItem(IDC_USAGE))
        button->EnableWindow(FALSE);
    // Without a loaded condition the edit starts empty, so nothing from an earlier run of the
    // dialog remains.
    if (!m_pCondition)
        m_edit = SAlertCondEdit{};
    // The parameter editor over its placeholder, the tree in its alert mode
    // with the three built-in items after the formulas.
    if (m_params.Create(this, CRect(0, 0, 300, 80), IDD_PARAM_EDIT))
        ReplaceDialogControl(*this, IDC_PARAMS, m_params);
    if (m_pFormulaTree)
        m_tree.SetFormulaTree(m_pFormulaTree);
    if (m_tree.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 300, 160), this, IDC_TREE))
        ReplaceDialogControl(*this, IDC_TREE, m_tree);
    if (QWidget* w = m_tree.GetWidget())
        w->setMinimumHeight(170);
    if (QWidget* w = m_params.GetWidget())
        w->setMinimumHeight(90);
    m_tree.SetOwner(this);
    m_tree.SetTreeMode(kAlertTreeMode);
    m_tree.CollapseKinds();
    // The handles are kept by kind, so that OnTreeSelection can tell these items from the formulas
    // by comparing handles.
    for (uint16_t kind : {ALERT_KIND_PRICE, ALERT_KIND_RISE, ALERT_KIND_SPRITE}) {
        const int i = PseudoIndex(kind);
        m_builtinItems[size_t(i)] = m_tree.InsertItem(m_pseudo[size_t(i)]->m_strName);
    }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PERIOD)))
        m_period.AttachCombo(combo);

    SetDlgItemText(IDC_NAME, m_edit.name);
    SetDlgItemText(IDC_SOUND_FILE, m_edit.soundFile);
    // ReadControls holds the same table for the way back. A flag added to only one of them would
    // be shown but not stored, or stored without being shown.
    const std::pair<UINT, uint32_t> checks[] = {{IDC_POPUP, ALERT_POPUP},   {IDC_SOUND, ALERT_SOUND},
                                                {IDC_KEEP, ALERT_KEEP_MONITORING}, {IDC_TO_BLOCK, ALERT_TO_BLOCK},
                                                {IDC_TICKER, ALERT_TO_TICKER}};
    for (const auto& [id, flag] : checks)
        CheckDlgButton(id, (m_edit.flags & flag) ? 1 : 0);
    CheckDlgButton(IDC_SELL_T0, m_edit.sellAlertT0 ? 1 : 0);
    CheckDlgButton(IDC_MONITOR_BLOCK, m_edit.monitorBlock ? 1 : 0);
    if (m_pSprite) {
        for (int i = 0; i < kSpriteKinds; ++i)
            m_pSprite->addItem(ToQString(LoadResString(kIdsSpriteFirst + unsigned(i))), i);
        // A kind that is not set shows the first entry.
        m_pSprite->setCurrentIndex(m_edit.spriteKind < kNoSpriteKind ? int(m_edit.spriteKind) : 0);
        // activated comes only from a choice by the user, so the setCurrentIndex above does not
        // replace the stored name with a caption.
        QObject::connect(m_pSprite, QOverload<int>::of(&QComboBox::activated), m_pSprite, [this](int i) {
            SetDlgItemText(IDC_NAME, LoadResString(kIdsSpriteFirst + unsigned(std::max(i, 0))));
        });
    }
    // A block whose option is off is passed as null, and the combo then shows its first entry.
    FillBlockCombo(m_pMonitorBlocks, m_edit.monitorBlock ? m_edit.monitoredBlock : nullptr);
    FillBlockCombo(m_pOutputBlocks, (m_edit.flags & ALERT_TO_BLOCK) ? m_edit.outputBlock : nullptr);
    if (m_pMonitorBlocks) {
        m_pMonitorBlocks->setEnabled(m_edit.monitorBlock);
        QObject::connect(m_pMonitorBlocks, QOverload<int>::of(&QComboBox::activated), m_pMonitorBlocks,
                         [this](int) { TakeMonitoredBlock(); });
    }
    ListSecurities();

    // The condition's source chosen, with its own parameter values and name.
    const CFormulaObject* source = PseudoFormulaOf(m_edit.kind);
    // The built-in kinds have their pseudo formula as source; these two kinds have the formula
    // stored in the edit instead.
    if (m_edit.kind == ALERT_KIND_SCREENING || m_edit.kind == ALERT_KIND_TRADING_SYSTEM)
        source = m_edit.formula;
    // A real formula has to be searched for in the tree, while a built-in kind has its handle at
    // hand.
    const HTREEITEM item = source && PseudoIndex(m_edit.kind) < 0 ? m_tree.FindFormulaItem(source)
                                                                  : BuiltinItem(m_edit.kind);
    if (m_edit.hasSource) {
        // The false keeps the stored name from being replaced by a proposed one. The cycle is
        // selected only after this call, because ChooseSource refills the period list for the
        // formula.
        ChooseSource(m_edit.kind, source, m_edit.sourceName, false);
        if (m_edit.kind == ALERT_KIND_SCREENING)
            m_period.SelectCycle(m_edit.period);
    } else {
        ShowSource(nullptr, false);
        ShowPeriodOrSprite();
    }
    // Showing the source in the tree is no new choice (its notice is ignored).
    m_hShownAtOpen = item;
    // The handle is stored before the selection, because the tree's notice can arrive while
    // SelectItem is still running.
    if (item)
        m_tree.SelectItem(item);
    return TRUE;
}

void CAlertCondSetDlg::FillBlockCombo(QComboBox* combo, const CSecBlock* selected)
{
    if (!combo)
        return;
    combo->clear();
    for (CSecBlock* block : m_blocks)
        combo->addItem(ToQString(block->GetName()), DataFor(block));
    // A null block, or one that is not in m_blocks, falls back to the first entry; with no blocks
    // at all the index is -1.
    const int at = selected ? combo->findData(DataFor(selected)) : -1;
    combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
}

CSecBlock* CAlertCondSetDlg::ComboBlock(QComboBox* combo) const
{
    return combo && combo->currentIndex() >= 0 ? PointerIn<CSecBlock>(combo->currentData()) : nullptr;
}

LRESULT CAlertCondSetDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_FORMULA_TREE_SELCHANGED) {
        OnTreeSelection();
        return 0;
    }
    return CQVBaseDialog::WindowProc(msg, wParam, lParam);
}

void CAlertCondSetDlg::OnTreeSelection()
{
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item || item == m_hShownAtOpen)
        return; // nothing chosen, or the source shown at opening: it stays
    // After the first different choice the item shown at opening counts like the others, so the
    // user can come back to it.
    m_hShownAtOpen = nullptr;
    uint16_t kind = ALERT_KIND_NONE;
    const CFormulaObject* formula = nullptr;
    std::string sourceName;
    for (uint16_t k : {ALERT_KIND_PRICE, ALERT_KIND_RISE, ALERT_KIND_SPRITE})
        if (item == BuiltinItem(k)) {
            kind = k;
            formula = PseudoFormulaOf(k);
        }
    // An entry that is no built-in item, no screening or trading-system formula and no composite
    // leaves the kind at ALERT_KIND_NONE, and ChooseSource then clears the source.
    if (kind == ALERT_KIND_NONE) {
        if (m_tree.CurrentItemKind() == FTI_FORMULA && m_tree.SelectedFormula()) {
            CFormulaObject* chosen = m_tree.SelectedFormula();
            if (chosen->GetKind() == kScreeningFormulaKind)
                kind = ALERT_KIND_SCREENING;
            else if (chosen->GetKind() == kTradingSystemKind)
                kind = ALERT_KIND_TRADING_SYSTEM;
            if (kind != ALERT_KIND_NONE) {
                formula = chosen;
                sourceName = chosen->m_strName;
            }
        } else if (m_tree.CurrentItemKind() == FTI_COMPOSITE) {
            kind = ALERT_KIND_COMPOSITE;
            sourceName = m_tree.SelectedItemText();
        }
    }
    ChooseSource(kind, formula, sourceName, true);
}

void CAlertCondSetDlg::ChooseSource(uint16_t kind, const CFormulaObject* formula, const std::string& sourceName,
                                    bool proposeName)
{
    // Only these two kinds bring real formulas with their own forbidden and default periods; for
    // the others the period list stays as it is.
    if (formula && (kind == ALERT_KIND_SCREENING || kind == ALERT_KIND_TRADING_SYSTEM))
        m_period.FillForFormula(formula->m_wForbiddenPeriods, formula->m_wDefaultPeriod, TRUE);
    // The condition's own formula shows the condition's values.
    const bool own = m_edit.formula && formula == m_edit.formula;
    // The comparison above had to come before these assignments: once m_edit.formula is set, it
    // would hold for any screening or trading-system formula just chosen.
    m_edit.kind = kind;
    m_edit.hasSource = kind != ALERT_KIND_NONE;
    // A pseudo formula is not stored here. It belongs to the dialog and is destroyed with it,
    // while the edit is meant to be applied to a condition that lives on.
    m_edit.formula = (kind == ALERT_KIND_SCREENING || kind == ALERT_KIND_TRADING_SYSTEM)
                         ? const_cast<CFormulaObject*>(formula)
                         : nullptr;
    m_edit.sourceName = sourceName;
    m_edit.periodEnabled = kind == ALERT_KIND_SCREENING;
    // Greying the box does not change its tick.
    if (QWidget* t0 = GetDlgItemWidget(IDC_SELL_T0))
        t0->setEnabled(kind == ALERT_KIND_TRADING_SYSTEM);
    ShowSource(formula, own || PseudoIndex(kind) >= 0);
    // The label is used for composites only. If the condition tree is not there or has no
    // composite of that name, the text stays empty and the label is hidden.
    if (m_pDescription) {
        std::string text;
        if (kind == ALERT_KIND_COMPOSITE && g_conditionTree)
            if (const CComposeCondition* composite = g_conditionTree->FindByName(sourceName))
                composite->GetDescription(text);
        m_pDescription->setText(ToQString(text));
        m_pDescription->setVisible(!text.empty());
    }
    // A combo without a selection gives -1, which max raises to 0, so the string id stays within
    // the captions. Index 3, for example, loads 62359 + 3 = 62362.
    const std::string spriteCaption =
        LoadResString(kIdsSpriteFirst + unsigned(m_pSprite ? std::max(m_pSprite->currentIndex(), 0) : 0));
    const std::string proposed = ProposedAlertName(kind, sourceName, spriteCaption);
    // The name follows a choice made in the tree, but an empty proposal does not wipe what the
    // user has typed.
    if (proposeName && !proposed.empty())
        SetDlgItemText(IDC_NAME, proposed);
    ShowPeriodOrSprite();
}

void CAlertCondSetDlg::ShowSource(const CFormulaObject* formula, bool ownValues)
{
    // ReadControls takes the number of parameters from this member, so it must follow what the
    // editor shows, null included.
    m_pShownFormula = formula;
    m_params.ShowWindow(formula ? SW_SHOW : SW_HIDE);
    if (!formula)
        return;
    m_params.SetFormula(formula);
    std::array<float, kMaxAlertParams> values{};
    for (int i = 0; i < formula->GetParamCount() && i < kMaxAlertParams; ++i)
        values[size_t(i)] = formula->m_params[i].m_fDefault;
    // The stored values go over the defaults only as far as they reach: with three parameters and
    // two stored values the third keeps its default. A new condition keeps the defaults
    // throughout.
    if (ownValues && m_pCondition && !m_bNew)
        for (int i = 0; i < std::min(m_edit.paramCount, kMaxAlertParams); ++i)
            values[size_t(i)] = m_edit.params[size_t(i)];
    m_params.SetParamValues(values.data(), std::min(formula->GetParamCount(), kMaxAlertParams));
}

// One label serves both combos and changes its text with the kind. For a price alert, which needs
// neither a period nor a short-line type, the label and both combos are hidden.
void CAlertCondSetDlg::ShowPeriodOrSprite()
{
    const bool period = m_edit.kind == ALERT_KIND_SCREENING;
    const bool sprite = m_edit.kind == ALERT_KIND_SPRITE;
    if (QWidget* label = GetDlgItemWidget(IDC_PERIOD_LABEL)) {
        SetDlgItemText(IDC_PERIOD_LABEL, sprite ? "短线精灵" : "分析周期");
        label->setVisible(period || sprite);
    }
    if (QWidget* combo = GetDlgItemWidget(IDC_PERIOD)) {
        combo->setVisible(period);
        combo->setEnabled(period);
    }
    if (m_pSprite)
        m_pSprite->setVisible(sprite);
}

// Rebuilds the list in the order of m_edit.securities, so a row number is also an index into that
// vector; RemoveSecurities depends on this. The vector must hold no null, which is why the methods
// that fill it skip nulls.
void CAlertCondSetDlg::ListSecurities()
{
    if (!m_pSecurities)
        return;
    m_pSecurities->clear();
    for (CSecurities* s : m_edit.securities) {
        auto* item = new QListWidgetItem(ToQString(s->GetName()), m_pSecurities);
        item->setData(Qt::UserRole, DataFor(s));
    }
}

void CAlertCondSetDlg::AddSecurities()
{
    CSelectSecuritiesDlg picker(FALSE, this);
    if (picker.DoModal() != IDOK)
        return;
    // Nulls and securities already listed are skipped: with A in the list, choosing A and B adds
    // only B.
    for (CSecurities* s : picker.m_arrChosen)
        if (s && std::find(m_edit.securities.begin(), m_edit.securities.end(), s) == m_edit.securities.end())
            m_edit.securities.push_back(s);
    ListSecurities();
}

void CAlertCondSetDlg::RemoveSecurities()
{
    // An empty vector has to stop here, because the fallback below would otherwise erase row 0 of
    // nothing.
    if (!m_pSecurities || m_edit.securities.empty())
        return;
    std::vector<int> rows;
    for (int i = 0; i < m_pSecurities->count(); ++i)
        if (m_pSecurities->item(i)->isSelected())
            rows.push_back(i);
    // Without a selection the entry at the last removed place goes.
    if (rows.empty())
        rows.push_back(m_nLastRemoved < int(m_edit.securities.size()) ? m_nLastRemoved : 0);
    // Erasing from the back keeps the remaining row numbers valid: with rows 1 and 3 selected, 3
    // goes first and 1 still names the same security.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_edit.securities.erase(m_edit.securities.begin() + *it);
    // The rows were gathered in rising order, so the front is the lowest. After rows 1 and 3 of
    // five are removed, the next removal without a selection takes row 1 again, which now holds
    // the former row 2.
    m_nLastRemoved = rows.front();
    ListSecurities();
}

void CAlertCondSetDlg::OnMonitorBlockCheck()
{
    const bool on = IsDlgButtonChecked(IDC_MONITOR_BLOCK) != 0;
    m_edit.monitorBlock = on;
    if (m_pMonitorBlocks)
        m_pMonitorBlocks->setEnabled(on);
    // Switching the block off empties the whole list, securities added by hand included.
    if (!on) {
        m_edit.securities.clear();
        ListSecurities();
        return;
    }
    if (m_pMonitorBlocks && m_pMonitorBlocks->currentIndex() < 0 && m_pMonitorBlocks->count() > 0)
        m_pMonitorBlocks->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the block has to be taken over by a direct call.
    TakeMonitoredBlock();
}

void CAlertCondSetDlg::TakeMonitoredBlock()
{
    CSecBlock* block = ComboBlock(m_pMonitorBlocks);
    m_edit.monitoredBlock = block;
    // Without a block the listed securities stay as they are.
    if (!block)
        return;
    // The members replace the list, hand-picked entries included. They are copied at this moment,
    // so a later change of the block does not reach the edit.
    m_edit.securities.clear();
    for (CSecurities* s : block->Members())
        if (s)
            m_edit.securities.push_back(s);
    ListSecurities();
}

void CAlertCondSetDlg::BrowseSound()
{
    FileDialogRequest request;
    request.open = true;
    request.filter = "声音文件(*.WAV)|*.WAV||";
    // The dialog starts from the path in the field. A chosen file goes back into the field only,
    // and ReadControls picks it up at OK; a cancelled prompt changes nothing.
    request.initialPath = GetDlgItemText(IDC_SOUND_FILE);
    std::string path;
    if (PromptForFileName(this, request, &path))
        SetDlgItemText(IDC_SOUND_FILE, path);
}

BOOL CAlertCondSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED)
        switch (LOWORD(wParam)) {
        case IDC_ADD: AddSecurities(); return TRUE;
        case IDC_REMOVE: RemoveSecurities(); return TRUE;
        case IDC_MONITOR_BLOCK: OnMonitorBlockCheck(); return TRUE;
        case IDC_BROWSE: BrowseSound(); return TRUE;
        case IDC_USAGE: return TRUE; // greyed
        default: break;
        }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CAlertCondSetDlg::ReadControls()
{
    m_edit.name = GetDlgItemText(IDC_NAME);
    m_edit.soundFile = GetDlgItemText(IDC_SOUND_FILE);
    // These three flags have no control in this dialog, so they are carried over from the edit.
    // The remaining bits start at zero and come from the ticks below, so that clearing a tick
    // clears its flag.
    uint32_t flags = m_edit.flags & (ALERT_TIME_WINDOW | ALERT_ALWAYS_EVALUATE | ALERT_DISABLED);
    if (m_bNew)
        flags |= ALERT_ALWAYS_EVALUATE;
    const std::pair<UINT, uint32_t> checks[] = {{IDC_POPUP, ALERT_POPUP},   {IDC_SOUND, ALERT_SOUND},
                                                {IDC_KEEP, ALERT_KEEP_MONITORING}, {IDC_TO_BLOCK, ALERT_TO_BLOCK},
                                                {IDC_TICKER, ALERT_TO_TICKER}};
    for (const auto& [id, flag] : checks)
        if (IsDlgButtonChecked(id))
            flags |= flag;
    m_edit.flags = flags;
    m_edit.sellAlertT0 = IsDlgButtonChecked(IDC_SELL_T0) != 0;
    m_edit.monitorBlock = IsDlgButtonChecked(IDC_MONITOR_BLOCK) != 0;
    m_edit.outputBlock = ComboBlock(m_pOutputBlocks);
    // The first entry of the monitored-block combo stands for none.
    m_edit.monitoredBlock =
        m_pMonitorBlocks && m_pMonitorBlocks->currentIndex() > 0 ? ComboBlock(m_pMonitorBlocks) : nullptr;
    // A source without a period leaves the stored period untouched.
    if (m_edit.periodEnabled)
        m_edit.period = m_period.GetSelectedCycle();
    // The combo was filled in order from 0, so its index is the kind itself, 0 to 15 for the 16
    // captions.
    m_edit.spriteSelected = m_pSprite && m_pSprite->currentIndex() >= 0;
    m_edit.spriteKind = m_edit.spriteSelected ? uint32_t(m_pSprite->currentIndex()) : kNoSpriteKind;
    // Count and values are cleared first, so that nothing of an earlier source is left behind when
    // the new one has fewer parameters or none.
    m_edit.paramCount = 0;
    m_edit.params.fill(0);
    if (m_pShownFormula && m_edit.kind != ALERT_KIND_COMPOSITE) {
        // Moves what was typed into m_fValues; without it the loop below would read the values
        // from before the typing.
        m_params.UpdateData(TRUE);
        m_edit.paramCount = std::min(m_pShownFormula->GetParamCount(), kMaxAlertParams);
        for (int i = 0; i < m_edit.paramCount; ++i)
            m_edit.params[size_t(i)] = m_params.m_fValues[i];
    }
}

void CAlertCondSetDlg::OnOK()
{
    ReadControls();
    // An empty alert system stands in when none was set, because the check takes a reference.
    // Being static, it is built once, at the first OK.
    static const CAlertSys kNoConditions;
    const AlertCondProblem problem =
        CheckAlertCondEdit(m_edit, m_pAlerts ? *m_pAlerts : kNoConditions, m_bNew ? nullptr : m_pCondition);
    // A problem keeps the dialog open with its controls untouched. The default case loads the
    // message by the number of the enumerator, so a new problem needs a string resource under its
    // own value. For the two name problems the focus moves to the name field.
    switch (problem) {
    case AlertCondProblem::None: break;
    case AlertCondProblem::NoSpriteKind: return; // stays silently
    default:
        QVMessageBox(LoadResString(static_cast<unsigned>(problem)), MB_OK | MB_ICONINFORMATION);
        if (problem == AlertCondProblem::NoName || problem == AlertCondProblem::NameTaken)
            if (QWidget* name = GetDlgItemWidget(IDC_NAME))
                name->setFocus();
        return;
    }
    // This is only a notice: the dialog closes with OK all the same.
    if (AlertPeriodIsCostly(m_edit))
        QVMessageBox(LoadResString(62545), MB_OK | MB_ICONINFORMATION);
    CQVBaseDialog::OnOK();
}
