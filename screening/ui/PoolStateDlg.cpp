/*
 * Edits one pool state in a dialog that works on copies until OK. OnInitDialog copies the state's
 * flags, texts, numbers and column ids into members, DoDataExchange carries the flags, texts and
 * numbers between members and controls, and OnOK checks them and writes the whole set back. The
 * column list has no exchange of its own: the add, remove and move commands change m_columns
 * directly and FillList redraws the list from it. With a null state the dialog opens on its
 * defaults and stores nothing.
 */
#include "screening/ui/PoolStateDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "quotelists/FieldCatalog.h"
#include "resources/StringTable.h"
#include "screening/SecuPoolObj.h"
#include "securities/ui/DialogLists.h"

#include <QComboBox>
#include <QCursor>
#include <QBoxLayout>
#include <QGridLayout>
#include <QListWidget>

#include <algorithm>

namespace {

constexpr UINT kIdsTooManyItems = 63176;   // "不能超过%d个项目"
constexpr UINT kIdsChooseFile = 63190;     // "请选择文件"
constexpr UINT kIdsKeepTooShort = 63191;   // "持续时间不能小于%d"
constexpr UINT kIdsLimitTooSmall = 63192;  // "计算证券数不能小于%d"
// Four texts with consecutive ids start here, 63186 to 63189; the next id already belongs to
// another message, so the unit loop must stop at four.
constexpr UINT kIdsFirstUnit = 63186;      // 天, 小时, 分钟, 秒

// The texts' own ids, for the layout.
constexpr UINT kLabelName = 2001, kLabelDescription = 2002, kLabelSecurities = 2003, kLabelEnter = 2004,
               kLabelDelete = 2005, kLabelColumns = 2006;

// The static's initializer runs on the first call only, so opening the dialog again does not
// register the template twice.
void RegisterPoolStateDlgTemplate()
{
    static const bool done = [] {
        using D = CPoolStateDlg;
        RegisterDialogTemplate({D::IDD, "股票池状态属性", 330, 300,
                                {{DlgCtl::Static, kLabelName, "状态名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Static, kLabelDescription, "状态说明文字"},
                                 {DlgCtl::Edit, D::IDC_DESCRIPTION, ""},
                                 {DlgCtl::Check, 1082, "高亮显示新加入证券"},
                                 {DlgCtl::Check, 1083, "进入时记录历史轨迹"},
                                 {DlgCtl::Check, 1084, "显示到股票池总览"},
                                 {DlgCtl::Check, 1085, "发出声音"},
                                 {DlgCtl::Edit, D::IDC_SOUND, ""},
                                 {DlgCtl::Button, D::IDC_BROWSE, "..."},
                                 {DlgCtl::Check, 1086, "弹出预警框"},
                                 {DlgCtl::Check, 1087, "输出到滚动信息栏"},
                                 {DlgCtl::Check, 1088, "基于前一状态计算收益"},
                                 {DlgCtl::Check, 1089, "收益分析，最多证券数"},
                                 {DlgCtl::Edit, D::IDC_LIMIT, ""},
                                 {DlgCtl::Static, kLabelSecurities, "只"},
                                 {DlgCtl::Static, kLabelEnter, "证券进入"},
                                 {DlgCtl::Edit, D::IDC_KEEP, ""},
                                 {DlgCtl::DropList, D::IDC_UNIT, ""},
                                 {DlgCtl::Static, kLabelDelete, "后删除"},
                                 {DlgCtl::Static, kLabelColumns, "列表内容"},
                                 {DlgCtl::Custom, D::IDC_COLUMNS, ""},
                                 {DlgCtl::Button, D::IDC_ADD, "新增"},
                                 {DlgCtl::Button, D::IDC_REMOVE, "删除"},
                                 {DlgCtl::Button, D::IDC_UP, "上移"},
                                 {DlgCtl::Button, D::IDC_DOWN, "下移"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Maps a flag index from 0 to 7 to the state's field; the caller keeps the index in that range.
// The order must match the check box ids from IDC_FLAG_FIRST on: index 3 is control 1085, the
// sound flag, and index 7 is 1089, the yield analysis.
uint32_t* FlagsOf(CSecuPoolStateObj& o, int i)
{
    uint32_t* const flags[] = {&o.m_bHighlightNew, &o.m_bRecordTrack, &o.m_bShowOverview, &o.m_bPlaySound,
                               &o.m_bPopupAlert,   &o.m_bScrollBar,   &o.m_bPrevStateYield, &o.m_bYieldAnalysis};
    return flags[i];
}

} // namespace

CPoolStateDlg::CPoolStateDlg(CSecuPoolStateObj* object, CWnd* parent)
    : CQVBaseDialog((RegisterPoolStateDlgTemplate(), IDD), parent), m_pObject(object)
{
}

// Lets the base create the controls, then arranges them in layouts of its own. An id fetched
// through w must be in the registered template, since the pointers are passed on unchecked.
void CPoolStateDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeAreaList(GetCustomArea(IDC_COLUMNS), false);
    // The names over the actions on entry, the keep time and the columns
    // beside their buttons.
    QWidget* body = GetWidget();
    // Deleting a layout does not delete its widgets; the old one must go first because a QWidget
    // takes only one layout.
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    const auto w = [this](UINT id) { return GetDlgItemWidget(id); };
    auto* names = new QGridLayout;
    names->addWidget(w(kLabelName), 0, 0);
    names->addWidget(w(IDC_NAME), 0, 1);
    names->addWidget(w(kLabelDescription), 1, 0);
    names->addWidget(w(IDC_DESCRIPTION), 1, 1);
    main->addLayout(names);
    auto* checks = new QGridLayout;
    // The sound and yield boxes, 1085 and 1089, are left out because they sit in rows of their own
    // beside their fields. Two boxes go to a row: index 3, which is 1086, lands in row 1, column
    // 1.
    const UINT grid[] = {1082, 1083, 1084, 1086, 1087, 1088};
    for (int i = 0; i < 6; ++i)
        checks->addWidget(w(grid[i]), i / 2, i % 2);
    main->addLayout(checks);
    auto* sound = new QHBoxLayout;
    sound->addWidget(w(IDC_SOUND_FLAG));
    sound->addWidget(w(IDC_SOUND), 1);
    sound->addWidget(w(IDC_BROWSE));
    main->addLayout(sound);
    auto* yield = new QHBoxLayout;
    yield->addWidget(w(IDC_YIELD_FLAG));
    yield->addWidget(w(IDC_LIMIT));
    yield->addWidget(w(kLabelSecurities));
    yield->addStretch(1);
    main->addLayout(yield);
    auto* keep = new QHBoxLayout;
    keep->addWidget(w(kLabelEnter));
    keep->addWidget(w(IDC_KEEP));
    keep->addWidget(w(IDC_UNIT));
    keep->addWidget(w(kLabelDelete));
    keep->addStretch(1);
    main->addLayout(keep);
    main->addWidget(w(kLabelColumns));
    auto* columns = new QHBoxLayout;
    columns->addWidget(w(IDC_COLUMNS), 1);
    auto* buttons = new QVBoxLayout;
    for (UINT id : {IDC_ADD, IDC_REMOVE, IDC_UP, IDC_DOWN})
        buttons->addWidget(w(id));
    buttons->addStretch(1);
    columns->addLayout(buttons);
    main->addLayout(columns, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(w(IDOK));
    bottom->addWidget(w(IDCANCEL));
    main->addLayout(bottom);
    w(IDC_BROWSE)->setFixedWidth(w(IDC_BROWSE)->sizeHint().height() * 2);
    GetCustomArea(IDC_COLUMNS)->setMinimumHeight(160);
    if (auto* units = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_UNIT)))
        for (UINT i = 0; i < 4; ++i)
            units->addItem(ToQString(LoadResString(kIdsFirstUnit + i)));
}

// The members are loaded before the base initialization, so that they are in place when the
// controls are filled from them. The list and the enabling follow it, because they need the
// controls; UpdateEnabling reads the check boxes themselves.
BOOL CPoolStateDlg::OnInitDialog()
{
    if (m_pObject) {
        for (int i = 0; i < 8; ++i)
            m_flags[i] = *FlagsOf(*m_pObject, i) ? 1 : 0;
        m_strName = m_pObject->m_strName;
        m_strDescription = m_pObject->m_strDescription;
        m_strSound = m_pObject->m_strSoundFile;
        m_nLimit = int(m_pObject->m_nYieldLimit);
        m_nKeep = int(m_pObject->m_nKeepTime);
        // A stored unit outside the four entries is pulled to the nearest one, so 7 becomes 3 and
        // -1 becomes 0.
        m_nUnit = std::clamp(m_pObject->m_nKeepUnit, 0, 3);
        m_columns = m_pObject->m_columns;
    }
    CQVBaseDialog::OnInitDialog();
    FillList();
    UpdateEnabling();
    return TRUE;
}

void CPoolStateDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    for (int i = 0; i < 8; ++i)
        DDX_Check(dx, IDC_FLAG_FIRST + UINT(i), m_flags[i]);
    DDX_Text(dx, IDC_NAME, m_strName);
    DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(dx, IDC_SOUND, m_strSound);
    DDX_Text(dx, IDC_LIMIT, m_nLimit);
    DDX_Text(dx, IDC_KEEP, m_nKeep);
    DDX_CBIndex(dx, IDC_UNIT, m_nUnit);
}

// Reads the boxes and not m_flags, which are only brought up to date by a data exchange and would
// be stale just after a click.
void CPoolStateDlg::UpdateEnabling()
{
    const BOOL sound = IsDlgButtonChecked(IDC_SOUND_FLAG) ? TRUE : FALSE;
    const BOOL yield = IsDlgButtonChecked(IDC_YIELD_FLAG) ? TRUE : FALSE;
    for (UINT id : {IDC_SOUND, IDC_BROWSE})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(sound);
    if (CWnd* w = GetDlgItem(IDC_LIMIT))
        w->EnableWindow(yield);
}

// Rebuilds the list from m_columns and puts the selection back on the row number it had, since
// clear() drops it.
void CPoolStateDlg::FillList()
{
    if (!m_pList)
        return;
    const int keep = SelectedRow();
    m_pList->clear();
    for (uint32_t id : m_columns)
        if (const SFieldDefItem* field = FindFieldDef(id))
            AddListRow(m_pList, field->caption, reinterpret_cast<const void*>(uintptr_t(id)));
    // After a removal the old row may be past the end: with row 4 of five removed, the selection
    // goes to row 3. On an empty list the minimum is -1, which SelectRow ignores.
    if (keep >= 0)
        SelectRow(std::min(keep, m_pList->count() - 1));
}

int CPoolStateDlg::SelectedRow() const
{
    return m_pList ? m_pList->currentRow() : -1;
}

void CPoolStateDlg::SelectRow(int row)
{
    if (m_pList && row >= 0 && row < m_pList->count())
        m_pList->setCurrentRow(row);
}

void CPoolStateDlg::AddColumn()
{
    m_menu = BuildFieldMenuModel(GetFieldCatalog(), true);
    CMenu menu;
    menu.CreatePopupMenu();
    for (const SFieldMenuGroup& group : m_menu.groups) {
        CMenu popup;
        popup.CreatePopupMenu();
        for (const SFieldMenuItem& item : group.items)
            popup.AppendMenu(MF_STRING | (item.columnBreak ? MF_MENUBARBREAK : 0), item.command, item.caption);
        menu.AppendMenu(MF_POPUP, &popup, group.caption);
    }
    const QPoint at = QCursor::pos();
    // With TPM_RETURNCMD the call returns the chosen command itself, and 0 when the menu is closed
    // without a choice.
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x(), at.y(), this);
    if (chosen)
        AddColumnByCommand(chosen);
}

void CPoolStateDlg::AddColumnByCommand(unsigned command)
{
    if (m_columns.size() >= size_t(kMaxColumns)) {
        QVMessageBox(Format(LoadResString(kIdsTooManyItems).c_str(), int(m_columns.size())));
        return;
    }
    // Builds the model when no menu has been opened yet, so a command can also be given directly.
    if (m_menu.groups.empty())
        m_menu = BuildFieldMenuModel(GetFieldCatalog(), true);
    const uint32_t field = FieldOfMenuCommand(m_menu, command);
    if (!field || std::find(m_columns.begin(), m_columns.end(), field) != m_columns.end())
        return;
    const int row = SelectedRow();
    // Inserts behind the selected row, or at the end without a selection: with row 1 selected in a
    // list of four the new index is 2, otherwise 4.
    const size_t at = row >= 0 && size_t(row) < m_columns.size() ? size_t(row) + 1 : m_columns.size();
    m_columns.insert(m_columns.begin() + std::ptrdiff_t(at), field);
    FillList();
    SelectRow(int(at));
}

void CPoolStateDlg::RemoveColumn()
{
    const int row = SelectedRow();
    if (row < 0 || size_t(row) >= m_columns.size())
        return;
    m_columns.erase(m_columns.begin() + row);
    FillList();
}

void CPoolStateDlg::MoveColumn(int step)
{
    const int row = SelectedRow();
    const int to = row + step;
    // The row is tested apart from the target: with nothing selected, row -1 and step 1 would give
    // 0, which passes as a target.
    if (row < 0 || to < 0 || size_t(row) >= m_columns.size() || size_t(to) >= m_columns.size())
        return;
    std::swap(m_columns[size_t(row)], m_columns[size_t(to)]);
    FillList();
    SelectRow(to);
}

void CPoolStateDlg::BrowseSound()
{
    FileDialogRequest request;
    request.open = true;
    request.defaultExt = "WAV";
    request.filter = "声音文件(*.WAV)|*.WAV||";
    std::string path;
    if (!PromptForFileName(this, request, &path))
        return;
    // The control must get the path too, because OnOK reads the texts back from the controls.
    m_strSound = path;
    SetDlgItemText(IDC_SOUND, path);
}

BOOL CPoolStateDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SOUND_FLAG:
    case IDC_YIELD_FLAG: UpdateEnabling(); break;
    case IDC_ADD: AddColumn(); return TRUE;
    case IDC_REMOVE: RemoveColumn(); return TRUE;
    case IDC_UP: MoveColumn(-1); return TRUE;
    case IDC_DOWN: MoveColumn(1); return TRUE;
    case IDC_BROWSE: BrowseSound(); return TRUE;
    default: break;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CPoolStateDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_flags[3] && m_strSound.empty()) {
        QVMessageBox(LoadResString(kIdsChooseFile));
        return;
    }
    if (m_nKeep < 1) {
        QVMessageBox(Format(LoadResString(kIdsKeepTooShort).c_str(), 1));
        return;
    }
    // The limit counts only with the yield analysis on, so a bad number in the disabled field does
    // not block OK.
    if (m_flags[7] && m_nLimit < 1) {
        QVMessageBox(Format(LoadResString(kIdsLimitTooSmall).c_str(), 1));
        return;
    }
    if (m_pObject) {
        for (int i = 0; i < 8; ++i)
            *FlagsOf(*m_pObject, i) = m_flags[i] ? 1 : 0;
        m_pObject->m_strName = m_strName;
        m_pObject->m_strDescription = m_strDescription;
        m_pObject->m_strSoundFile = m_strSound;
        // With the analysis off the limit may still be negative; -5 is stored as 0 instead of
        // wrapping to 4294967291.
        m_pObject->m_nYieldLimit = uint32_t(std::max(m_nLimit, 0));
        m_pObject->m_nKeepTime = uint32_t(m_nKeep);
        m_pObject->m_nKeepUnit = m_nUnit;
        m_pObject->m_columns = m_columns;
    }
    EndDialog(IDOK);
}
