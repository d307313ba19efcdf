/*
 * Edits the values of one user-defined data item in a list, with a second dialog for entering a
 * new value. The list dialog works on copies of the item's arrays, and the item's type decides
 * which copy is in use. Cell edits and deletions touch only the copies, whereas an addition is run
 * through the item so that it chooses the place. Changed copies are written back and saved on
 * closing with OK, before another security is shown and before an export. Access to the item's
 * arrays goes through an optional mutex shared with the caller.
 */
#include "analysis/ui/SelfDataEditDlgs.h"

#include "analysis/SelfDataTexts.h"
#include "analysis/ui/SelfDataExport.h"
#include "analysis/ui/ShowDlgItem.h"
#include "controls/ui/DialogControls.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "quotelists/ui/ChinaDatePicker.h"
#include "securities/Securities.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/SecuritiesPickers.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QDateEdit>
#include <QWidget>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

void RegisterSelfDataEditDlgsTemplates()
{
    // The static's initialiser runs once, however many dialogs are opened. Both constructors call
    // this inside the comma expression that yields IDD, so the templates are registered before the
    // base receives the id.
    static const bool done = [] {
        using E = CSelfDataEditDlg;
        RegisterDialogTemplate({E::IDD, "自定义数据", 260, 220,
                                {{DlgCtl::Custom, E::IDC_LIST, ""},
                                 {DlgCtl::Button, E::IDC_PICK_SECURITY, "选择证券"},
                                 {DlgCtl::Button, E::IDC_ADD, "新增"},
                                 {DlgCtl::Button, E::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, E::IDC_IMPORT, "导入"},
                                 {DlgCtl::Button, E::IDC_EXPORT, "导出"},
                                 {DlgCtl::Button, IDOK, "关闭"}}});
        using N = CNewSelfDataDlg;
        RegisterDialogTemplate({N::IDD, "添加自定义数据", 200, 90,
                                {{DlgCtl::Static, N::IDC_LABEL, "证券"},
                                 {DlgCtl::Custom, N::IDC_DATE, ""},
                                 {DlgCtl::Edit, N::IDC_CODE, ""},
                                 {DlgCtl::Button, N::IDC_PICK, "..."},
                                 {DlgCtl::Static, 0, "数值"},
                                 {DlgCtl::Edit, N::IDC_VALUE, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Gives the calendar day in China time and drops the hour. Month and day are padded to two digits,
// so the texts line up.
std::string DashedDayText(uint32_t time)
{
    const ChinaDateTime c = ToChinaTime(time);
    return Format("%04d-%02d-%02d", c.year, c.month, c.day);
}

} // namespace

// --- 自定义数据 ---------------------------------------------------------------------

CSelfDataEditDlg::CSelfDataEditDlg(CSelfDefineData* item, std::function<void()> notifyViews, std::mutex* lock,
                                   CWnd* parent)
    : CQVBaseDialog((RegisterSelfDataEditDlgsTemplates(), IDD), parent), m_pItem(item), m_notifyViews(std::move(notifyViews)),
      m_pLock(lock)
{
}

CSelfDataEditDlg::~CSelfDataEditDlg() = default;

BOOL CSelfDataEditDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The template holds only a placeholder for the list; the real control takes its place once it
    // has been created.
    if (m_list.Create(WS_VISIBLE, CRect(0, 0, 460, 320), this, IDC_LIST))
        ReplaceDialogControl(*this, IDC_LIST, m_list);
    m_list.GetWidget()->setMinimumSize(460, 320);
    const int type = m_pItem ? m_pItem->GetType() : 0;
    // 30 of the 460 pixels are left free and the rest is split 6 : 9 : 15. Here u is 143, which
    // gives columns of 85, 128 and 214.
    const int u = (460 - 30) / 3;
    m_list.InsertColumn(0, "序号", LVCFMT_LEFT, u * 6 / 10);
    // This relies on the order of the type constants: from SELFDATA_SECURITY_SERIES upwards the
    // rows are dated records, below it they belong to securities.
    m_list.InsertColumn(1, type >= SELFDATA_SECURITY_SERIES ? "时间" : "证券", LVCFMT_LEFT, u * 9 / 10);
    m_list.InsertColumn(2, "数值", LVCFMT_LEFT, u * 15 / 10);
    ShowDlgItem(*this, IDC_IMPORT, false);
    ShowDlgItem(*this, IDC_PICK_SECURITY, type == SELFDATA_SECURITY_SERIES);
    if (type == SELFDATA_SECURITY_SERIES)
        WatchWizardKeys(m_list.GetWidget(), [this](char typed) {
            // While a cell is being edited the typed character belongs to the editor and must not
            // open the security wizard.
            if (m_pEditor)
                return;
            if (CSecurities* s = PickSecurityByKeyboard(typed, this))
                ShowSecurity(s);
        });
    // The dialog opens on the security last asked for. This may be null, in which case the list
    // stays empty until one is picked.
    if (m_pItem && type == SELFDATA_SECURITY_SERIES)
        m_pSecurity = m_pItem->m_pLastAsked;
    LoadValues();
    ShowTitle();
    FillRows();
    return TRUE;
}

void CSelfDataEditDlg::ShowTitle()
{
    if (!m_pItem)
        return;
    std::string title = Format("自定义数据-%s", m_pItem->m_strName.c_str());
    if (m_pItem->GetType() == SELFDATA_SECURITY_SERIES && m_pSecurity)
        title += " " + Format("[%s-%s]", m_pSecurity->GetFullCode().c_str(), m_pSecurity->GetName().c_str());
    SetWindowText(title);
}

// Without a mutex the result is an empty lock, so callers can hold it either way. The mutex is not
// recursive: code that runs under a hold must not call LoadValues or WithItem.
std::unique_lock<std::mutex> CSelfDataEditDlg::Hold() const
{
    return m_pLock ? std::unique_lock<std::mutex>(*m_pLock) : std::unique_lock<std::mutex>();
}

void CSelfDataEditDlg::LoadValues()
{
    // The copies are emptied before the checks, so a series without a security shows no rows
    // instead of those of the previous one.
    m_numbers.clear();
    m_strings.clear();
    m_records.clear();
    if (!m_pItem || (m_pItem->GetType() == SELFDATA_SECURITY_SERIES && !m_pSecurity))
        return;
    auto hold = Hold();
    // The flag is cleared so that the item counts as not loaded when LoadData is called for this
    // security.
    m_pItem->m_bLoaded = false;
    m_pItem->LoadData(m_pSecurity, false);
    m_numbers = m_pItem->m_arrNumbers;
    m_strings = m_pItem->m_arrStrings;
    m_records.resize(size_t(m_pItem->m_arrRecords.GetCount()));
    // Records are copied as raw bytes, so SelfSeriesRecord has to stay trivially copyable. The
    // check keeps an empty array's pointer out of memcpy.
    if (!m_records.empty())
        std::memcpy(m_records.data(), m_pItem->m_arrRecords.GetData(), m_records.size() * sizeof(SelfSeriesRecord));
}

// Lends the copies to the item, runs fn on it and takes the result back, all under one hold, so
// that another holder of the mutex does not meet the item halfway. Edits not yet saved are
// therefore part of what fn sees.
void CSelfDataEditDlg::WithItem(const std::function<void()>& fn)
{
    if (!m_pItem)
        return;
    auto hold = Hold();
    m_pItem->m_arrNumbers = m_numbers;
    m_pItem->m_arrStrings = m_strings;
    // InsertAt adds to what is there, so the array is emptied first.
    m_pItem->m_arrRecords.SetSize(0);
    if (!m_records.empty())
        m_pItem->m_arrRecords.InsertAt(0, m_records.data(), int(m_records.size()));
    // The records have just been replaced, so the item is told which security they belong to.
    if (m_pItem->GetType() == SELFDATA_SECURITY_SERIES)
        m_pItem->m_pCurrent = m_pSecurity;
    m_pItem->m_bLoaded = true;
    fn();
    // fn may have added or moved entries; without this step the copies would miss them and the
    // rows would no longer match.
    m_numbers = m_pItem->m_arrNumbers;
    m_strings = m_pItem->m_arrStrings;
    m_records.resize(size_t(m_pItem->m_arrRecords.GetCount()));
    if (!m_records.empty())
        std::memcpy(m_records.data(), m_pItem->m_arrRecords.GetData(), m_records.size() * sizeof(SelfSeriesRecord));
}

// Counts the copy, not the item's own arrays, and so gives the valid range for a row in FillRows
// and EndEdit.
int CSelfDataEditDlg::EntryCount() const
{
    if (!m_pItem)
        return 0;
    switch (m_pItem->GetType()) {
    case SELFDATA_NUMBER: return int(m_numbers.size());
    case SELFDATA_STRING: return int(m_strings.size());
    default: return int(m_records.size());
    }
}

// Rebuilds the list so that row r is entry r of the copy; EndEdit and OnDelete use row numbers as
// indexes on that ground. Without an item the count is 0 and the loop never touches m_pItem.
void CSelfDataEditDlg::FillRows()
{
    m_list.DeleteAllItems();
    const int rows = EntryCount();
    for (int r = 0; r < rows; ++r) {
        std::string key, value;
        switch (m_pItem->GetType()) {
        case SELFDATA_NUMBER: {
            const SelfNumberEntry& e = m_numbers[size_t(r)];
            // An entry without a security still gets its row, with an empty key, because skipping
            // it would shift the rows after it.
            key = e.security ? e.security->GetFullCode() : std::string();
            value = Format("%.2f", double(e.value));
            break;
        }
        case SELFDATA_STRING: {
            const SelfStringEntry& e = m_strings[size_t(r)];
            key = e.security ? e.security->GetFullCode() : std::string();
            value = e.text;
            break;
        }
        default: {
            const SelfSeriesRecord rec = m_records[size_t(r)];
            key = DashedDayText(rec.time);
            // Series values show four decimals and plain numbers two: 1.23456 appears as 1.2346
            // here and as 1.23 above.
            value = Format("%.4f", double(rec.value));
            break;
        }
        }
        m_list.InsertItem(r, Format("%d", r + 1));
        m_list.SetItemText(r, 1, key);
        m_list.SetItemText(r, 2, value);
    }
}

void CSelfDataEditDlg::WriteValues()
{
    // Nothing is saved unless an edit, addition or deletion has set the flag, so just looking at a
    // security writes nothing.
    if (m_bModified)
        WithItem([this] { m_pItem->SaveData(m_pSecurity); });
    m_bModified = false;
}

void CSelfDataEditDlg::ShowSecurity(CSecurities* security)
{
    if (!m_pItem || m_pItem->GetType() != SELFDATA_SECURITY_SERIES || !security)
        return;
    // Pending changes must be written before m_pSecurity is replaced, or they would be saved under
    // the new security. A later Cancel does not take them back.
    WriteValues();
    m_pSecurity = security;
    LoadValues();
    ShowTitle();
    FillRows();
}

void CSelfDataEditDlg::OnPickSecurity()
{
    CSelectSecuritiesDlg picker(TRUE, this);
    // The picker may return several securities, but the dialog shows one at a time and takes the
    // first.
    if (picker.DoModal() == IDOK && !picker.m_arrChosen.empty())
        ShowSecurity(picker.m_arrChosen.front());
}

void CSelfDataEditDlg::EditValue(int row)
{
    // One editor may be open at a time, and m_pEditor doubles as the sign that one is.
    if (m_pEditor || row < 0 || row >= m_list.GetItemCount())
        return;
    m_pEditor = std::make_unique<CListCtrlEdit>(&m_list, IDC_EDITOR, row, 2, m_list.GetItemText(row, 2));
    if (!m_list.EditSubItem(m_pEditor.get(), row, 2)) {
        // If the list refuses the editor it is dropped at once; a pointer left behind would block
        // later edits.
        m_pEditor.reset();
        return;
    }
    m_pEditor->FitToText();
}

// Stores an edited cell in the copy. A null text means the edit was cancelled; that, a blank text
// or a row out of range leaves the old value.
void CSelfDataEditDlg::EndEdit(int row, const char* text)
{
    const std::string typed = text ? Trim(text) : std::string();
    if (!m_pItem || typed.empty() || row < 0 || row >= EntryCount())
        return;
    const int type = m_pItem->GetType();
    if (type == SELFDATA_STRING) {
        std::string& old = m_strings[size_t(row)].text;
        if (old == typed)
            return;
        old = typed;
    } else {
        // Text that is not a number is dropped without a message and the old value stays.
        if (!IsSelfDataNumberText(typed))
            return;
        const float value = float(std::atof(typed.c_str()));
        if (type == SELFDATA_NUMBER) {
            float& old = m_numbers[size_t(row)].value;
            // FLT_MIN is so small that in practice only equal values count as unchanged: typing
            // 1.5 over 1.50 does not mark the data as modified.
            if (std::fabs(old - value) <= FLT_MIN)
                return;
            old = value;
        } else {
            float& old = m_records[size_t(row)].value;
            if (std::fabs(old - value) <= FLT_MIN)
                return;
            old = value;
        }
    }
    m_bModified = true;
    FillRows();
}

void CSelfDataEditDlg::OnAdd()
{
    if (!m_pItem)
        return;
    const int type = m_pItem->GetType();
    if (type == SELFDATA_SECURITY_SERIES && !m_pSecurity) {
        QVMessageBox("请选择证券", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CNewSelfDataDlg dialog(type, this);
    if (dialog.DoModal() != IDOK)
        return;
    int at = -1;
    // For a text item this number is not used; the string branch below takes the typed text
    // itself.
    const float number = float(std::atof(dialog.m_strValue.c_str()));
    // The item inserts the entry and returns its index, which is also its row, since WithItem
    // copies the arrays back in the same order.
    WithItem([&] {
        switch (type) {
        case SELFDATA_NUMBER: at = m_pItem->SetNumber(dialog.m_pSecurity, number, true, true); break;
        case SELFDATA_STRING: at = m_pItem->SetString(dialog.m_pSecurity, dialog.m_strValue, true, true); break;
        default: at = m_pItem->SetRecord(dialog.m_dwTime, number, true); break;
        }
    });
    m_bModified = true;
    FillRows();
    // Refilling has cleared the selection, so the new row is scrolled into view and selected. A
    // negative index selects nothing.
    if (at >= 0 && at < m_list.GetItemCount()) {
        m_list.EnsureVisible(at, FALSE);
        m_list.SetItemState(at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CSelfDataEditDlg::OnDelete()
{
    std::vector<int> rows;
    for (int r = m_list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = m_list.GetNextItem(r, LVNI_SELECTED))
        rows.push_back(r);
    if (rows.empty() || !m_pItem)
        return;
    if (QVMessageBox("确定删除所选项吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Rows were collected in ascending order and are erased from the back, so the remaining
    // indexes stay valid. With rows 1 and 3 chosen, erasing 1 first would turn index 3 into the
    // former row 4.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        switch (m_pItem->GetType()) {
        case SELFDATA_NUMBER: m_numbers.erase(m_numbers.begin() + *r); break;
        case SELFDATA_STRING: m_strings.erase(m_strings.begin() + *r); break;
        default: m_records.erase(m_records.begin() + *r); break;
        }
    }
    m_bModified = true;
    FillRows();
}

void CSelfDataEditDlg::OnExport()
{
    if (!m_pItem)
        return;
    // The export is given the item, not the copies, so pending changes have to reach it first. The
    // hold has ended by then, and the mutex is passed on.
    WriteValues();
    ExportSelfData(*m_pItem, m_pSecurity, 0, 0, true, this, m_pLock);
}

void CSelfDataEditDlg::OnOK()
{
    m_pEditor.reset();
    // Saving comes before the notification, so views that reload on it find the new values.
    WriteValues();
    if (m_notifyViews)
        m_notifyViews();
    EndDialog(IDOK);
}

void CSelfDataEditDlg::OnCancel()
{
    m_pEditor.reset();
    // The copy goes unwritten; the item never held it.
    m_bModified = false;
    EndDialog(IDCANCEL);
}

BOOL CSelfDataEditDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* info = reinterpret_cast<const LV_DISPINFO*>(lParam);
    if (info && info->hdr.hwndFrom == &m_list) {
        if (info->hdr.code == LVN_BEGINLABELEDIT) {
            // Only the value column can be edited; for the other columns the request is consumed
            // without opening an editor.
            if (info->item.iSubItem == 2)
                EditValue(info->item.iItem);
            return TRUE;
        }
        if (info->hdr.code == LVN_ENDLABELEDIT) {
            // Row and text are copied out first because the editor they came from is destroyed
            // below. A null text marks a cancelled edit, which an empty string alone could not
            // tell apart.
            const int row = info->item.iItem;
            const std::string text = info->item.pszText ? info->item.pszText : "";
            const bool cancelled = !info->item.pszText;
            // The editor goes after its last message; the value is stored after it.
            if (m_pEditor)
                m_pEditor.reset();
            EndEdit(row, cancelled ? nullptr : text.c_str());
            return TRUE;
        }
    }
    return CQVBaseDialog::OnNotify(wParam, lParam, result);
}

BOOL CSelfDataEditDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_PICK_SECURITY: OnPickSecurity(); return TRUE;
        case IDC_ADD: OnAdd(); return TRUE;
        case IDC_DELETE: OnDelete(); return TRUE;
        case IDC_EXPORT: OnExport(); return TRUE;
        case IDC_IMPORT: return TRUE; // hidden, no action
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

// --- 添加自定义数据 -----------------------------------------------------------------

CNewSelfDataDlg::CNewSelfDataDlg(int type, CWnd* parent) : CQVBaseDialog((RegisterSelfDataEditDlgsTemplates(), IDD), parent), m_nType(type)
{
}

void CNewSelfDataDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // The picker is placed in the custom area, which exists only after the base has built the
    // controls.
    m_pDate = MakeChinaDatePicker(GetCustomArea(IDC_DATE));
}

BOOL CNewSelfDataDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // One template serves both uses: a series shows the date picker, the other types show the code
    // field and its button.
    SetDlgItemText(IDC_LABEL, IsSeries() ? "时间" : "证券");
    if (QWidget* area = GetCustomArea(IDC_DATE))
        area->setVisible(IsSeries());
    ShowDlgItem(*this, IDC_CODE, !IsSeries());
    ShowDlgItem(*this, IDC_PICK, !IsSeries());
    if (m_pDate) {
        const ChinaDateTime c = ToChinaTime(CurrentTimeSeconds());
        // Only year, month and day are passed on, so the picker starts at today's China date
        // without the time of day.
        SetPickerTime(m_pDate, FromChinaTime(c.year, c.month, c.day));
    }
    if (!IsSeries())
        if (QWidget* code = GetDlgItemWidget(IDC_CODE))
            code->setFocus();
    return TRUE;
}

// A null security keeps the earlier choice and rewrites its code, which is how an unwanted edit of
// the field is undone.
void CNewSelfDataDlg::TakeSecurity(CSecurities* security)
{
    if (security)
        m_pSecurity = security;
    // Setting the text raises a change notification of its own; the flag stops OnCommand from
    // treating it as typing.
    m_bSetting = true;
    SetDlgItemText(IDC_CODE, m_pSecurity ? m_pSecurity->GetFullCode() : std::string());
    m_bSetting = false;
}

// Checks the input and leaves the dialog open on the first failure. The caller reads the security,
// the value and the time only after IDOK.
void CNewSelfDataDlg::OnOK()
{
    if (!IsSeries() && !m_pSecurity) {
        QVMessageBox("请选择证券", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::string value = Trim(GetDlgItemText(IDC_VALUE));
    if (value.empty()) {
        QVMessageBox("数据不能为空", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_nType != SELFDATA_STRING && !IsSelfDataNumberText(value)) {
        QVMessageBox("数据必须是浮点型", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_strValue = value;
    // A time before the epoch is raised to 0 before the cast, since -1 would otherwise turn into
    // 4294967295.
    if (IsSeries() && m_pDate)
        m_dwTime = uint32_t(std::max<int64_t>(0, PickerTime(m_pDate)));
    EndDialog(IDOK);
}

BOOL CNewSelfDataDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_PICK && HIWORD(wParam) == BN_CLICKED) {
        CSelectSecuritiesDlg picker(TRUE, this);
        if (picker.DoModal() == IDOK && !picker.m_arrChosen.empty())
            TakeSecurity(picker.m_arrChosen.front());
        return TRUE;
    }
    if (id == IDC_CODE && HIWORD(wParam) == EN_CHANGE && !m_bSetting) {
        // Only a picked security is taken: a typed character opens the
        // wizard, anything else is undone.
        const std::string typed = GetDlgItemText(IDC_CODE);
        const std::string shown = m_pSecurity ? m_pSecurity->GetFullCode() : std::string();
        if (typed == shown)
            return TRUE;
        char first = 0;
        // Finds the first character that differs from the shown code: with "ABC" shown and "ABXC"
        // in the field it is 'X', which then starts the wizard.
        for (size_t i = 0; i < typed.size() && !first; ++i)
            if (i >= shown.size() || typed[i] != shown[i])
                first = typed[i];
        if (!first && !typed.empty())
            first = typed.back();
        // The cast keeps bytes above 127 from being passed as negative values. A character that is
        // no wizard key leads to a null security, and TakeSecurity then restores the shown code.
        TakeSecurity(IsWizardKey(static_cast<unsigned char>(first)) ? PickSecurityByKeyboard(first, this) : nullptr);
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
