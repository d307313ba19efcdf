/*
 * Edits one market definition on a private copy, m_work, and writes it back to the caller's object
 * when everything has passed. SetMarket has to come before the dialog opens, because OnInitDialog
 * builds the grid and fills the controls from that copy. During editing, the end of a cell edit
 * leads to a row check that gives the row its number or takes it away, and that number decides
 * whether the row is saved. OK runs TransferMarket(true), which checks rows and fields, rebuilds
 * the kind blocks from the grid and copies the result to the target. Trading hours are edited
 * directly in m_work by their own dialog.
 */
#include "securities/ui/MarketEditDlg.h"

#include "controls/grid/GridCellCombo.h"
#include "foundation/util/TextHelpers.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/MarketGroup.h"
#include "securities/ui/OpenCloseSetDlg.h"

#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The position in this array is the stored currency value, so reordering the names would change
// the meaning of saved markets.
const char* const kCurrencies[] = {"人民币", "美元", "港币", "台币", "日元", "欧元"};
const char* const kHeaders[] = {"序号", "名称", "券种", "分类掩码", "小数位", "每手单位", "涨停%", "跌停%", "币种"};
// Multiples of the unit width worked out in InitGrid. They add up to 8.7, a little under the nine
// units available.
constexpr double kWidths[] = {0.5, 1.2, 1.1, 1.9, 0.9, 1.0, 0.55, 0.55, 1.0};

// An upper limit of 0 switches the range check off. TransferMarket reads the fields into values[]
// by position, so the order of kIntFields has to stay order, levels, time zone, code length, name
// length.
struct SIntField {
    UINT id;
    int low, high;
};
// The integer fields with their ranges (0, 0: no range).
const SIntField kIntFields[] = {
    {CMarketEditDlg::IDC_ORDER, 0, 0},         {CMarketEditDlg::IDC_LEVELS, 1, 10},
    {CMarketEditDlg::IDC_TIME_ZONE, 1, 24},    {CMarketEditDlg::IDC_CODE_LENGTH, 1, 10},
    {CMarketEditDlg::IDC_NAME_LENGTH, 1, 20},
};

// Called from the constructor's base initialiser, so the template is known before the base class
// gets IDD; the static flag limits it to one registration.
void RegisterMarketEditDlgTemplate()
{
    static const bool done = [] {
        using D = CMarketEditDlg;
        RegisterDialogTemplate({D::IDD, "市场定义", 420, 300,
                                {{DlgCtl::Static, 0, "市场代码"}, {DlgCtl::Edit, D::IDC_CODE, ""},
                                 {DlgCtl::Static, 0, "市场名称"}, {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Static, 0, "市场序号"}, {DlgCtl::Edit, D::IDC_ORDER, ""},
                                 {DlgCtl::Static, 0, "简称"}, {DlgCtl::Edit, D::IDC_SHORT_NAME, ""},
                                 {DlgCtl::Static, 0, "指数代码"}, {DlgCtl::Edit, D::IDC_INDEX_CODE, ""},
                                 {DlgCtl::Static, 0, "买卖盘(档)"}, {DlgCtl::Edit, D::IDC_LEVELS, ""},
                                 {DlgCtl::Static, 0, "时区"}, {DlgCtl::Edit, D::IDC_TIME_ZONE, ""},
                                 {DlgCtl::Static, 0, "代码长度"}, {DlgCtl::Edit, D::IDC_CODE_LENGTH, ""},
                                 {DlgCtl::Static, 0, "名称长度"}, {DlgCtl::Edit, D::IDC_NAME_LENGTH, ""},
                                 {DlgCtl::Check, D::IDC_24_HOUR, "24小时交易"},
                                 {DlgCtl::Check, D::IDC_SPLIT_ON_HOUR, "15/30/60分钟线按整点切分"},
                                 {DlgCtl::Static, 0, "屏蔽代码"}, {DlgCtl::Edit, D::IDC_BLOCKED, ""},
                                 {DlgCtl::Static, 0, "分类识别掩码(#通配数字,@配字母,*配任意,分号分割多个掩码)"},
                                 {DlgCtl::Custom, D::IDC_GRID, ""},
                                 {DlgCtl::Button, D::IDC_TRADING_HOURS, "设置开盘时间"},
                                 {DlgCtl::Button, D::IDC_DATA_PATH, "设置数据路径"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// The currency cell's choices: empty, then the currencies (stored as 0 to 5).
std::vector<std::string> CurrencyChoices()
{
    std::vector<std::string> choices{""};
    for (const char* c : kCurrencies)
        choices.push_back(c);
    return choices;
}

// Returns the first exact match, or -1. ReadKindRow turns that -1 into a value past the last
// currency.
int IndexOf(const std::vector<std::string>& choices, const std::string& text)
{
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == text)
            return int(i);
    return -1;
}

} // namespace

CMarketEditDlg::CMarketEditDlg(CMarketGroup& group, CWnd* parent)
    : CQVBaseDialog((RegisterMarketEditDlgTemplate(), IDD), parent), m_group(group), m_work(std::make_unique<CMarketObj>())
{
}

// Defined here, where CMarketObj is a complete type, as deleting m_work requires.
CMarketEditDlg::~CMarketEditDlg() = default;

// Keeps the pointer as well as a copy, so the target has to outlive the dialog's OK. A null target
// is ignored and leaves the earlier state in place.
void CMarketEditDlg::SetMarket(CMarketObj* target, bool isNew)
{
    if (!target)
        return;
    m_pTarget = target;
    m_bNew = isNew;
    m_work->CopyFrom(*target);
}

void CMarketEditDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_GRID);
    m_grid.Create(CRect(0, 0, 600, 380), this, IDC_GRID);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid is created as a child of the dialog and then moved into the custom area, so that
    // the area's layout controls its place and size.
    m_grid.GetWidget()->setParent(area);
    m_grid.GetWidget()->setMinimumSize(600, 380);
    layout->addWidget(m_grid.GetWidget());
}

std::vector<std::string> CMarketEditDlg::KindChoices() const
{
    // The empty first entry lets a row go without a kind. The cell holds the kind's name, not its
    // id, and ReadKindRow looks the id up again by that name.
    std::vector<std::string> choices{""};
    for (int i = 0; i < m_group.Kinds().GetCount(); ++i)
        choices.push_back(m_group.Kinds().GetKind(i)->m_strName);
    return choices;
}

void CMarketEditDlg::InitGrid()
{
    m_grid.SetEditable(TRUE);
    m_grid.SetListMode(TRUE);
    m_grid.SetRowCount(kKindRows + 1);
    m_grid.SetColumnCount(9);
    m_grid.SetFixedRowCount(1);
    // With the minimum width of 600 the unit is 600 / 9 - 1 = 65, which makes the mask column 123
    // wide and the number column 32.
    const int u = std::max(m_grid.GetWidget()->width(), 600) / 9 - 1;
    const std::vector<std::string> currencies = CurrencyChoices();
    const std::vector<std::string> kinds = KindChoices();
    for (int c = 0; c < 9; ++c) {
        m_grid.SetColumnWidth(c, int(kWidths[c] * u));
        m_grid.SetItemText(0, c, kHeaders[c]);
    }
    for (int r = 1; r <= kKindRows; ++r) {
        m_grid.SetRowHeight(r, 18);
        // The number column is written by the code alone, because a filled number marks the row as
        // one to save.
        m_grid.SetItemState(r, 0, m_grid.GetItemState(r, 0) | CELLSTATE_READONLY);
        for (int c : {2, 8}) {
            // The cell type has to be set before the cast, which finds a combo only once the cell
            // has become one.
            m_grid.SetCellType(r, c, RUNTIME_CLASS(CGridCellCombo));
            if (auto* combo = dynamic_cast<CGridCellCombo*>(m_grid.GetCell(r, c)))
                combo->SetOptions(c == 2 ? kinds : currencies);
        }
        for (int c = 0; c < 9; ++c)
            m_grid.SetItemText(r, c, "");
    }
}

// Places a block by its id, not by its order in the market: id 0 goes to row 1 and id 18 to row
// 19, below the header row. OnGridEndEdit uses the reverse, row - 1, and the two have to stay in
// step.
void CMarketEditDlg::ShowKindRow(const CMarketBlockObj& block)
{
    if (block.m_dwId > 18)
        return;
    const int r = int(block.m_dwId) + 1;
    // Stays empty when no kind has the block's id, and the cell then shows no kind.
    std::string kind;
    for (int i = 0; i < m_group.Kinds().GetCount(); ++i)
        if (m_group.Kinds().GetKind(i)->m_dwId == block.m_wKind)
            kind = m_group.Kinds().GetKind(i)->m_strName;
    m_grid.SetItemText(r, 0, Format("%d", int(block.m_dwId)));
    m_grid.SetItemText(r, 1, block.m_strName);
    m_grid.SetItemText(r, 2, kind);
    m_grid.SetItemText(r, 3, block.m_strMasks);
    m_grid.SetItemText(r, 4, Format("%d", int(block.m_wDecimals)));
    m_grid.SetItemText(r, 5, Format("%d", int(block.m_wLot)));
    m_grid.SetItemText(r, 6, Format("%.f", double(block.m_fLimitUp)));
    m_grid.SetItemText(r, 7, Format("%.f", double(block.m_fLimitDown)));
    // Values from 6 up have no name and show as an empty cell, which also covers what ReadKindRow
    // stores for an empty choice.
    m_grid.SetItemText(r, 8, block.m_wCurrency < 6 ? kCurrencies[block.m_wCurrency] : "");
}

SKindRowCells CMarketEditDlg::RowCells(int row) const
{
    SKindRowCells cells;
    // Grid column c lands in cells[c - 1], since the number column is left out: cells[0] is the
    // name, cells[1] the kind and cells[7] the currency.
    for (int c = 1; c <= 8; ++c)
        cells[size_t(c - 1)] = m_grid.GetItemText(row, c);
    return cells;
}

// Returns the result of CheckKindRow: 0 is an error, 1 makes OnGridEndEdit number the row and -1
// makes it clear the number. On an error the focus moves to the offending column even when
// messages are off.
int CMarketEditDlg::ValidateKindRow(int row, bool withMessages)
{
    SKindRowCells cells = RowCells(row);
    const SKindRowCheck check = CheckKindRow(cells);
    if (check.result == 0) {
        if (withMessages)
            QVMessageBox(check.message, MB_OK);
        m_grid.SetFocusCell(row, check.column);
    }
    return check.result;
}

bool CMarketEditDlg::ReadKindRow(int row, CMarketBlockObj& block) const
{
    const std::string number = Trim(m_grid.GetItemText(row, 0));
    // A row without a number is not in use, whatever its other cells hold.
    if (number.empty())
        return false;
    SKindRowCells cells = RowCells(row);
    for (std::string& c : cells)
        c = Trim(c);
    block.m_dwId = uint32_t(std::strtoul(number.c_str(), nullptr, 10));
    block.m_strName = cells[0];
    const CSecKindObj* kind = m_group.Kinds().FindByName(cells[1]);
    // A name that matches no kind is stored as kind 0.
    block.m_wKind = uint16_t(kind ? kind->m_dwId : 0);
    block.m_strMasks = cells[2];
    block.m_wDecimals = uint16_t(std::atoi(cells[3].c_str()));
    block.m_wLot = uint16_t(std::atoi(cells[4].c_str()));
    block.m_fLimitUp = float(std::atof(cells[5].c_str()));
    block.m_fLimitDown = float(std::atof(cells[6].c_str()));
    const std::vector<std::string> currencies = CurrencyChoices();
    const int at = IndexOf(currencies, cells[7]);
    // The list starts with the empty choice, so a currency's value is its position less one: "美元"
    // is at 2 and is stored as 1. The empty choice gives -1, which becomes 65535 in 16 bits;
    // unknown text gives 7 - 1 = 6. Both are shown as empty by ShowKindRow.
    block.m_wCurrency = uint16_t((at < 0 ? int(currencies.size()) : at) - 1);
    return true;
}

// Rows outside the kind rows, such as the header, are ignored. On result 0 the number stays as it
// was, and the check on OK then stops at that row with a message.
void CMarketEditDlg::OnGridEndEdit(int row)
{
    if (row < 1 || row > kKindRows)
        return;
    const int result = ValidateKindRow(row, false);
    if (result == 1)
        m_grid.SetItemText(row, 0, Format("%d", row - 1));
    else if (result == -1)
        m_grid.SetItemText(row, 0, "");
    m_grid.Invalidate();
}

BOOL CMarketEditDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // "设置数据路径" is on the dialog without an action behind it.
    if (CWnd* button = GetDlgItem(IDC_DATA_PATH))
        button->EnableWindow(FALSE);
    // The grid comes first: InitGrid blanks the cells, so running it later would wipe what
    // TransferMarket shows.
    InitGrid();
    TransferMarket(false);
    return TRUE;
}

// Copies m_work to the controls, or with save the controls to m_work and on to the target. Saving
// returns false after the first failed check, and the target is untouched in that case.
bool CMarketEditDlg::TransferMarket(bool save)
{
    CMarketObj& m = *m_work;
    if (!save) {
        SetDlgItemText(IDC_CODE, m.m_strCode);
        SetDlgItemText(IDC_NAME, m.m_strName);
        SetDlgItemText(IDC_ORDER, Format("%u", m.m_dwOrder));
        SetDlgItemText(IDC_SHORT_NAME, m.m_strShortName);
        SetDlgItemText(IDC_INDEX_CODE, m.m_strIndexCode);
        SetDlgItemText(IDC_LEVELS, Format("%d", int(m.m_wBidAskLevels)));
        SetDlgItemText(IDC_TIME_ZONE, Format("%u", m.m_OpenClose.m_dwTimeZone));
        SetDlgItemText(IDC_CODE_LENGTH, Format("%d", int(m.m_wCodeLength)));
        SetDlgItemText(IDC_NAME_LENGTH, Format("%d", int(m.m_wNameLength)));
        CheckDlgButton(IDC_24_HOUR, m.m_b24Hour ? 1 : 0);
        CheckDlgButton(IDC_SPLIT_ON_HOUR, m.m_bSplitOnHour ? 1 : 0);
        SetDlgItemText(IDC_BLOCKED, m.m_strBlockedCodes);
        for (int i = 0; i < m.GetKindBlockCount(); ++i)
            if (const CMarketBlockObj* b = m.GetKindBlock(i))
                ShowKindRow(*b);
        return true;
    }
    // The first bad row ends the save, so the user sees one message at a time with the focus on
    // its cell.
    for (int r = 1; r <= kKindRows; ++r)
        if (ValidateKindRow(r, true) == 0)
            return false;
    int values[5] = {};
    for (size_t i = 0; i < std::size(kIntFields); ++i) {
        const SIntField& f = kIntFields[i];
        const std::string text = Trim(GetDlgItemText(f.id));
        values[i] = std::atoi(text.c_str());
        // A ranged field answers both non-numeric text and a number out of range with the range
        // message: 11 levels fail against 1 to 10. The market order has no range and needs just to
        // be a number.
        if (!IsNumberString(text, false) || (f.high > 0 && (values[i] < f.low || values[i] > f.high))) {
            QVMessageBox(f.high > 0 ? IntegerRangeMessage(f.low, f.high) : std::string("请输入数字"), MB_OK);
            if (CWnd* edit = GetDlgItem(f.id))
                edit->SetFocus();
            return false;
        }
    }
    const std::string code = Trim(GetDlgItemText(IDC_CODE));
    const std::string name = Trim(GetDlgItemText(IDC_NAME));
    const std::string shortName = Trim(GetDlgItemText(IDC_SHORT_NAME));
    const std::string indexCode = Trim(GetDlgItemText(IDC_INDEX_CODE));
    if (const std::string message = CheckMarketFields(code, name, shortName, indexCode, m_bNew, m_group);
        !message.empty()) {
        QVMessageBox(message, MB_OK);
        return false;
    }
    // The blocks are rebuilt from the grid instead of being updated. If a later check fails,
    // m_work is already changed, but the grid keeps its text and the next OK rebuilds the blocks
    // from it.
    m.DeleteAll();
    for (int r = 1; r <= kKindRows; ++r) {
        CMarketBlockObj block;
        // The currency is not among the arguments of AddKindBlock, so it is set through the
        // returned block.
        if (ReadKindRow(r, block))
            m.AddKindBlock(block.m_dwId, block.m_strName, block.m_strMasks, block.m_wLot, block.m_wKind,
                           block.m_wDecimals, block.m_fLimitUp, block.m_fLimitDown)
                ->m_wCurrency = block.m_wCurrency;
    }
    if (m.GetKindBlockCount() == 0) {
        QVMessageBox("请增加分类券种", MB_OK);
        return false;
    }
    // The sessions have no control on this dialog; they come from the copied market or from
    // OnSetTradingHours.
    if (m.m_OpenClose.m_arrSessions.empty()) {
        QVMessageBox("请设置市场开收盘时间", MB_OK);
        return false;
    }
    m.m_strCode = code;
    m.m_strName = name;
    m.m_dwOrder = uint32_t(values[0]);
    m.m_strShortName = shortName;
    m.m_strIndexCode = indexCode;
    m.m_wBidAskLevels = uint16_t(values[1]);
    m.m_OpenClose.m_dwTimeZone = uint32_t(values[2]);
    m.m_wCodeLength = uint16_t(values[3]);
    m.m_wNameLength = uint16_t(values[4]);
    m.m_b24Hour = IsDlgButtonChecked(IDC_24_HOUR) ? 1 : 0;
    m.m_bSplitOnHour = IsDlgButtonChecked(IDC_SPLIT_ON_HOUR) ? 1 : 0;
    m.m_strBlockedCodes = GetDlgItemText(IDC_BLOCKED);
    // The one place where the caller's market is written, after the last check, so it gets the
    // complete definition or no change.
    if (m_pTarget)
        m_pTarget->CopyFrom(m);
    return true;
}

void CMarketEditDlg::OnOK()
{
    if (TransferMarket(true))
        CQVBaseDialog::OnOK();
}

// The hours dialog works on m_work, so its changes reach the target with this dialog's OK and are
// dropped on cancel.
void CMarketEditDlg::OnSetTradingHours()
{
    COpenCloseSetDlg hours(this);
    hours.SetTarget(&m_work->m_OpenClose);
    hours.DoModal();
}

BOOL CMarketEditDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_TRADING_HOURS: OnSetTradingHours(); return TRUE;
    case IDC_DATA_PATH: return TRUE; // greyed
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

BOOL CMarketEditDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* notify = reinterpret_cast<const GridNotify*>(lParam);
    if (wParam == IDC_GRID && notify && notify->hdr.code == LVN_ENDLABELEDITA) {
        // Checked once the cell has taken its text.
        const int row = notify->iRow;
        // Queued, so that the check reads the new text and not the old. The row is copied first
        // because the notification structure may be gone by then, and with the widget as context
        // Qt drops the call if the widget is destroyed before it runs.
        QMetaObject::invokeMethod(GetWidget(), [this, row] { OnGridEndEdit(row); }, Qt::QueuedConnection);
    }
    return CQVBaseDialog::OnNotify(wParam, lParam, result);
}
