/*
 * Edits a custom index on a working copy, so the edited index gets its new settings on OK.
 * SetCustomIndex has to come before the dialog opens, because OnInitDialog fills the controls from
 * the copy, and m_bNewIndex has to be set before that, as it decides whether a fresh code is made.
 * Members and weights are changed in the copy at once and the list is redrawn from it; name, code,
 * date and options are read from the controls in OnOK, which checks them, copies the result back
 * and saves it.
 */
#include "analysis/ui/SelfDefineIndexDlg.h"

#include "acquisition/CustomIndexCodes.h"
#include "acquisition/CustomIndexList.h"
#include "controls/ui/TextInputDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "quotelists/ui/ChinaDatePicker.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The position is the weight mode's number and also the offset of its radio button from
// IDC_MODE_FIRST, so the order must stay in step with the modes.
const char* const kModeCaptions[6] = {"总股本加权", "流通盘加权", "相等权重", "自定义权重", "流通市值", "平均价格"};

void RegisterSelfDefineIndexDlgTemplates()
{
    // The initializer of a function's static variable runs once, so later dialogs find the
    // templates already registered.
    static const bool done = [] {
        std::vector<DialogControl> controls = {{DlgCtl::Group, 0, "加权方式"}};
        for (UINT i = 0; i < 6; ++i)
            controls.push_back({DlgCtl::Radio, CSelfDefineIndexDlg::IDC_MODE_FIRST + i, kModeCaptions[i]});
        controls.push_back({DlgCtl::Group, 0, "指数定义"});
        controls.push_back({DlgCtl::Static, 0, "基准日期"});
        controls.push_back({DlgCtl::Custom, CSelfDefineIndexDlg::IDC_BASE_DATE, ""});
        controls.push_back({DlgCtl::Static, 0, "指数名称"});
        controls.push_back({DlgCtl::Edit, CSelfDefineIndexDlg::IDC_NAME, ""});
        controls.push_back({DlgCtl::Static, 0, "指数代码"});
        controls.push_back({DlgCtl::Custom, CSelfDefineIndexDlg::IDC_CODE_SPIN, ""});
        controls.push_back({DlgCtl::Static, 0, "新股上市"});
        controls.push_back({DlgCtl::Custom, CSelfDefineIndexDlg::IDC_LISTING_DAYS, ""});
        controls.push_back({DlgCtl::Static, 0, "基准指数"});
        controls.push_back({DlgCtl::Edit, CSelfDefineIndexDlg::IDC_BASE_VALUE, ""});
        controls.push_back({DlgCtl::Check, CSelfDefineIndexDlg::IDC_SKIP_SUSPENDED, "不计停牌"});
        controls.push_back({DlgCtl::Check, CSelfDefineIndexDlg::IDC_ADJUST_PRICES, "价格复权"});
        controls.push_back({DlgCtl::Group, 0, "成分股"});
        controls.push_back({DlgCtl::Custom, CSelfDefineIndexDlg::IDC_MEMBERS, ""});
        controls.push_back({DlgCtl::Button, CSelfDefineIndexDlg::IDC_ADD, "新增"});
        controls.push_back({DlgCtl::Button, CSelfDefineIndexDlg::IDC_REMOVE, "删除"});
        controls.push_back({DlgCtl::Button, CSelfDefineIndexDlg::IDC_WEIGHT, "修改权重"});
        controls.push_back({DlgCtl::Button, CSelfDefineIndexDlg::IDC_REFRESH, "刷新数据"});
        controls.push_back({DlgCtl::DefButton, IDOK, "确定"});
        controls.push_back({DlgCtl::Button, IDCANCEL, "取消"});
        RegisterDialogTemplate({CSelfDefineIndexDlg::IDD, "自定义指数", 300, 330, controls});
        return true;
    }();
    (void)done;
}

// The number after "$$AA" in the edit's text ("AA07" gives 7); 0 when it is none.
int CodeNumber(const std::string& text)
{
    // Just four characters are accepted, so "AA7" gives 0. Letters after the prefix give 0 as
    // well, through atoi.
    if (text.size() != 4 || text.compare(0, 2, "AA") != 0)
        return 0;
    return std::atoi(text.c_str() + 2);
}

} // namespace

// The comma expression registers the templates first and then yields IDD, so the base class finds
// its template.
CSelfDefineIndexDlg::CSelfDefineIndexDlg(CWnd* parent)
    : CQVBaseDialog((RegisterSelfDefineIndexDlgTemplates(), IDD), parent), m_pWork(std::make_unique<CCustomIndex>())
{
}

CSelfDefineIndexDlg::~CSelfDefineIndexDlg() = default;

void CSelfDefineIndexDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pBaseDate = MakeChinaDatePicker(GetCustomArea(IDC_BASE_DATE));

    // The code: "$$", the edit with the number, and the spin's two arrows.
    QWidget* codeArea = GetCustomArea(IDC_CODE_SPIN);
    auto* row = new QHBoxLayout(codeArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("$$"), codeArea));
    auto* edit = new QLineEdit(codeArea);
    // OnInitDialog, StepCode and OnOK find the edit by this name, and OnInitDialog finds the
    // arrows by theirs; a renamed widget must be renamed there too.
    edit->setObjectName(QStringLiteral("code"));
    edit->setMaxLength(4);
    row->addWidget(edit, 1);
    for (int step : {1, -1}) {
        auto* arrow = new QToolButton(codeArea);
        arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setObjectName(step > 0 ? QStringLiteral("codeUp") : QStringLiteral("codeDown"));
        QObject::connect(arrow, &QToolButton::clicked, arrow, [this, step] { StepCode(step); });
        row->addWidget(arrow);
    }

    QWidget* daysArea = GetCustomArea(IDC_LISTING_DAYS);
    auto* daysRow = new QHBoxLayout(daysArea);
    daysRow->setContentsMargins(0, 0, 0, 0);
    m_pListingDays = new QSpinBox(daysArea);
    // The lower limit of 2 matches the one that SetCustomIndex applies to the working copy.
    m_pListingDays->setRange(2, 9999);
    daysRow->addWidget(m_pListingDays);
    daysRow->addWidget(new QLabel(QStringLiteral("天计入指数"), daysArea));
    daysRow->addStretch(1);

    QWidget* listArea = GetCustomArea(IDC_MEMBERS);
    auto* listLayout = new QHBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(listArea);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setMinimumHeight(160);
    m_pList->setHeaderLabels({QString::fromStdString(LoadResString(62552)), QString::fromStdString(LoadResString(62542)),
                              QString::fromStdString(LoadResString(62541))});
    m_pList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_pList->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this] { OnChangeWeight(); });
    listLayout->addWidget(m_pList);
}

// With a null index the working copy is left as it is, and an accepted OK ends as a cancel.
void CSelfDefineIndexDlg::SetCustomIndex(CCustomIndex* index)
{
    m_pEdited = index;
    if (!index)
        return;
    m_pWork->CopyFrom(*index);
    if (m_bNewIndex)
        if (CCustomIndexList* store = CCustomIndexList::GetGlobal()) {
            std::string code;
            // The new code goes into the caller's index as well as the copy, so it remains there
            // even if the dialog is cancelled.
            if (store->MakeNewCode(false, code)) {
                index->m_strCode = code;
                m_pWork->m_strCode = code;
            }
        }
    if (m_pWork->m_dwMinimumBars < 2)
        m_pWork->m_dwMinimumBars = 2;
}

BOOL CSelfDefineIndexDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    const CCustomIndex& w = *m_pWork;
    // A mode above 5 is shown as the last radio button; ApplyWeightMode below then puts that mode
    // into the working copy.
    CheckDlgButton(IDC_MODE_FIRST + std::min<uint32_t>(w.m_dwWeightMode, 5), 1);
    SetPickerTime(m_pBaseDate, w.m_tBaseDate);
    SetDlgItemText(IDC_NAME, w.m_strName);
    // The edit holds the code without its "$$", which stands in a label: "$$AA07" appears as
    // "AA07". OnOK puts the prefix back.
    if (auto* code = GetCustomArea(IDC_CODE_SPIN)->findChild<QLineEdit*>(QStringLiteral("code")))
        code->setText(QString::fromStdString(w.m_strCode.size() > 2 ? w.m_strCode.substr(2) : std::string()));
    m_pListingDays->setValue(int(std::max<uint32_t>(w.m_dwMinimumBars, 2)));
    SetDlgItemText(IDC_BASE_VALUE, Format("%g", double(w.m_fBaseValue)));
    CheckDlgButton(IDC_SKIP_SUSPENDED, (w.m_dwOptions & CIO_SKIP_SUSPENDED) ? 1u : 0u);
    CheckDlgButton(IDC_ADJUST_PRICES, (w.m_dwOptions & CIO_ADJUST_PRICES) ? 1u : 0u);
    // The code is stepped only while the index is being made.
    for (const char* name : {"codeUp", "codeDown"})
        if (auto* arrow = GetCustomArea(IDC_CODE_SPIN)->findChild<QToolButton*>(QString::fromLatin1(name)))
            arrow->setEnabled(m_bNewIndex != FALSE);
    // "刷新数据" has no action.
    if (CWnd* refresh = GetDlgItem(IDC_REFRESH))
        refresh->EnableWindow(FALSE);
    // The columns by the list's width once it is laid out: 1.3, 0.75 and 0.75
    // of a third of it.
    m_pList->header()->setStretchLastSection(false);
    // The timer of 0 waits until the event loop runs, when the list has its real width. A viewport
    // of 310 pixels gives w = 100 and columns of 130, 75 and 75. With the list as the timer's
    // context, the call is dropped if the list is destroyed first.
    QTimer::singleShot(0, m_pList, [list = m_pList] {
        const int w = std::max(60, (list->viewport()->width() - 10) / 3);
        list->setColumnWidth(0, w * 13 / 10);
        list->setColumnWidth(1, w * 3 / 4);
        list->setColumnWidth(2, w * 3 / 4);
    });
    // Comes after the radio button is checked, because it reads the mode from there; it also fills
    // the list for the first time.
    ApplyWeightMode();
    return TRUE;
}

BOOL CSelfDefineIndexDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= IDC_MODE_FIRST && id <= IDC_MODE_LAST) {
        ApplyWeightMode();
        return TRUE;
    }
    switch (id) {
    case IDC_ADD: OnAddMembers(); return TRUE;
    case IDC_REMOVE: OnRemoveMember(); return TRUE;
    case IDC_WEIGHT: OnChangeWeight(); return TRUE;
    case IDC_REFRESH: return TRUE; // greyed: no action
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

// The radio ids are consecutive, so the offset is the mode: the fourth button gives 3. With none
// checked, the working copy's mode stands.
uint32_t CSelfDefineIndexDlg::CheckedMode() const
{
    for (UINT id = IDC_MODE_FIRST; id <= IDC_MODE_LAST; ++id)
        if (IsDlgButtonChecked(id) != 0)
            return id - IDC_MODE_FIRST;
    return m_pWork->m_dwWeightMode;
}

// Brings the copy, the weight button and the list in line with the checked mode. The list is
// filled last, as it shows the weights of the new mode.
void CSelfDefineIndexDlg::ApplyWeightMode()
{
    const uint32_t mode = CheckedMode();
    if (CWnd* weight = GetDlgItem(IDC_WEIGHT))
        weight->EnableWindow(mode == CIW_CUSTOM);
    m_pWork->SetWeightMode(mode);
    FillList();
}

// Rebuilds the rows in member order, so a row number is also an index into m_members. The current
// row is noted before clear() drops it and restored by position: if row 1 of three is removed, the
// former row 2 is current next. If the last row is removed, none is restored here.
void CSelfDefineIndexDlg::FillList()
{
    const int keep = SelectedMember();
    m_pList->clear();
    for (const CCustomIndexSecuItem& m : m_pWork->m_members) {
        auto* row = new QTreeWidgetItem(m_pList);
        row->setText(0, QString::fromStdString(m.m_pSecurity ? m.m_pSecurity->GetName() : std::string()));
        row->setText(1, QString::fromStdString(Format("%.2f", double(m.m_fWeight))));
        // The share is a fraction: 0.125 is shown as 12.50%.
        row->setText(2, QString::fromStdString(Format("%.2f%%", double(m.m_fShare) * 100.0)));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (keep >= 0 && keep < m_pList->topLevelItemCount())
        m_pList->setCurrentItem(m_pList->topLevelItem(keep));
}

int CSelfDefineIndexDlg::SelectedMember() const
{
    QTreeWidgetItem* item = m_pList ? m_pList->currentItem() : nullptr;
    return item ? m_pList->indexOfTopLevelItem(item) : -1;
}

void CSelfDefineIndexDlg::OnAddMembers()
{
    CSelectSecuritiesDlg picker(FALSE, this);
    if (picker.DoModal() != IDOK)
        return;
    for (CSecurities* s : picker.m_arrChosen) {
        // The test runs against the growing member list, so a security chosen twice in one go is
        // also added once.
        const bool held = std::any_of(m_pWork->m_members.begin(), m_pWork->m_members.end(),
                                      [s](const CCustomIndexSecuItem& m) { return m.m_pSecurity == s; });
        // Another custom index is no member: indexes over each other would
        // feed each other's volume and quote without end.
        if (s && !held && !IsCustomIndexCode(s->GetFullCode()))
            m_pWork->AddMember(s);
    }
    // The weights are normalised once after the whole selection rather than after each security,
    // and before the list shows them.
    m_pWork->NormalizeWeights();
    FillList();
}

void CSelfDefineIndexDlg::OnRemoveMember()
{
    const int i = SelectedMember();
    if (i < 0)
        return;
    m_pWork->RemoveMemberAt(size_t(i));
    m_pWork->NormalizeWeights();
    FillList();
}

void CSelfDefineIndexDlg::OnChangeWeight()
{
    const int i = SelectedMember();
    // The mode is tested again because a double click on a row comes here without passing the
    // button, which is grey in the other modes.
    if (CheckedMode() != CIW_CUSTOM || i < 0 || size_t(i) >= m_pWork->m_members.size())
        return;
    // The reference is held across the input dialog, so the member list must not change while that
    // is open.
    CCustomIndexSecuItem& m = m_pWork->m_members[size_t(i)];
    CTextInputDlg input(this);
    input.m_strValue = Format("%.0f", double(m.m_fWeight));
    input.m_strLabel = LoadResString(63215); // 请输入自定义权重
    input.m_strCaption = m.m_pSecurity ? m.m_pSecurity->GetName() : std::string();
    input.m_bNumeric = TRUE;
    input.SetRange(1e12f, 0);
    if (input.DoModal() != IDOK)
        return;
    m.m_fCustomWeight = float(std::atof(input.m_strValue.c_str()));
    m.m_fWeight = m.m_fCustomWeight;
    m_pWork->NormalizeWeights();
    FillList();
}

// Moves to the next free code in the given direction and wraps at both ends. From "AA07" upwards
// with "AA08" taken, the edit shows "AA09".
void CSelfDefineIndexDlg::StepCode(int step)
{
    if (!m_bNewIndex || step == 0)
        return;
    auto* edit = GetCustomArea(IDC_CODE_SPIN)->findChild<QLineEdit*>(QStringLiteral("code"));
    CCustomIndexList* store = CCustomIndexList::GetGlobal();
    if (!edit || !store)
        return;
    // Text that is no code counts as 0, so the up arrow starts at 1 and the down arrow at
    // kMaxSelfIndexes.
    int n = CodeNumber(edit->text().toStdString());
    const auto wrap = [](int v) { return v < 1 ? kMaxSelfIndexes : (v > kMaxSelfIndexes ? 1 : v); };
    // Every code tried at most once: with all of them taken the spin stays.
    for (int tries = 0; tries < kMaxSelfIndexes; ++tries) {
        n = wrap(n + step);
        const std::string code = CustomIndexCode(false, n);
        if (!store->FindIndexByCode(code, false)) {
            edit->setText(QString::fromStdString(code.substr(2)));
            return;
        }
    }
}

// The input is checked before the copy takes the control values, so a refused OK leaves the dialog
// open with the edited index unchanged.
void CSelfDefineIndexDlg::OnOK()
{
    CCustomIndex& w = *m_pWork;
    const std::string baseText = GetDlgItemText(IDC_BASE_VALUE);
    char* end = nullptr;
    const double baseValue = std::strtod(baseText.c_str(), &end);
    // The text must be a number to its very end: "100x" is refused, while "1e3" passes as 1000.
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused too.
    if (baseText.empty() || (end && *end != '\0') || !(baseValue >= 1 && baseValue <= 100000)) {
        QVMessageBox("基准指数应在1至100000之间", MB_OK | MB_ICONWARNING);
        return;
    }
    if (w.m_members.empty()) {
        QVMessageBox(LoadResString(62444), MB_OK | MB_ICONWARNING); // 请选择证券
        return;
    }
    auto* codeEdit = GetCustomArea(IDC_CODE_SPIN)->findChild<QLineEdit*>(QStringLiteral("code"));
    const std::string code = "$$" + (codeEdit ? codeEdit->text().trimmed().toStdString() : std::string());
    CCustomIndexList* store = CCustomIndexList::GetGlobal();
    // The number is tested besides the form, so that "AA00" is refused.
    if (!IsSelfIndexCode(code) || CodeNumber(code.substr(2)) < 1) {
        QVMessageBox("指数代码应为AA01至AA99", MB_OK | MB_ICONWARNING);
        return;
    }
    // Another index's code is refused for a new index and for an edit alike.
    if (CCustomIndex* holder = store ? store->FindIndexByCode(code, false) : nullptr; holder && holder != m_pEdited) {
        QVMessageBox(LoadResString(63217), MB_OK | MB_ICONWARNING); // 指数代码已经存在,请重新设定
        return;
    }
    std::string name = QString::fromStdString(GetDlgItemText(IDC_NAME)).trimmed().toStdString();
    if (name.empty()) {
        QVMessageBox(LoadResString(63218), MB_OK | MB_ICONWARNING); // 请输入指数名称
        return;
    }
    w.m_dwOptions = (IsDlgButtonChecked(IDC_ADJUST_PRICES) != 0 ? CIO_ADJUST_PRICES : 0) |
                    (IsDlgButtonChecked(IDC_SKIP_SUSPENDED) != 0 ? CIO_SKIP_SUSPENDED : 0);
    w.m_dwWeightMode = CheckedMode();
    w.m_tBaseDate = uint32_t(PickerTime(m_pBaseDate));
    w.m_strName = name;
    w.m_dwMinimumBars = uint32_t(m_pListingDays->value());
    w.m_fBaseValue = float(baseValue);
    w.m_strCode = code;
    w.m_wKind = CCustomIndex::kKindSelf;
    w.m_fDivisor = 0;

    if (!m_pEdited) {
        EndDialog(IDCANCEL);
        return;
    }
    // The old code has to be noted here, because CopyFrom overwrites it and the old file is found
    // through it below.
    const std::string oldCode = m_pEdited->m_strCode;
    m_pEdited->CopyFrom(w);
    // An existing index that the store holds also has its security brought up to date, before the
    // file is written.
    if (!m_bNewIndex && store && store->Holds(m_pEdited))
        store->UpdateIndexSecurity(*m_pEdited);
    // If saving fails the dialog stays open, and the file under the old code is still there
    // because it is removed after a successful save.
    if (!m_pEdited->Save()) {
        QVMessageBox(Format("%s 文件保存失败", code.c_str()), MB_OK | MB_ICONWARNING);
        return;
    }
    // The file path depends on the code, so a changed code would otherwise leave the index on disk
    // twice. After a change from "$$AA07" to "$$AA09", the file of "$$AA07" goes.
    if (oldCode != code)
        if (const std::string old = CCustomIndex::FilePathOf(oldCode); !old.empty())
            std::remove(old.c_str());
    EndDialog(IDOK);
}
