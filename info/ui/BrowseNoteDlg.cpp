/*
 * Lets the user browse notes by day or by security and add, change or delete them. The calendar or
 * the security list picks the notes, RebuildNoteList collects them from the group, and
 * FillNoteRows shows them and remembers their ids, through which a selected row leads back to its
 * note. After a change to the group the security list is rebuilt first, then the bold days, then
 * the note list, because the note list depends on the selected security row. Without a group the
 * lists stay empty of notes.
 */
#include "info/ui/BrowseNoteDlg.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "info/NoteTexts.h"
#include "info/UserNote.h"
#include "info/ui/NoteIcons.h"
#include "info/ui/UserNoteManDlg.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"
#include "shell/ui/MainFrameServices.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Registers the template at first use and gives its id. The constructor calls this while passing
// arguments to the base class, so the template exists before the base sees the id. The custom
// entries are empty areas that BuildControls fills with Qt widgets.
UINT BrowseTemplate()
{
    using D = CBrowseNoteDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "浏览备忘录", 420, 260,
                                {{DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::Custom, D::IDC_CALENDAR, ""},
                                 {DlgCtl::Static, D::IDC_DAY, ""},
                                 {DlgCtl::Static, D::IDC_BOLD_HINT, "粗体字表示当日存在备忘录"},
                                 {DlgCtl::Custom, D::IDC_SECURITIES, ""},
                                 {DlgCtl::Custom, D::IDC_NOTES, ""},
                                 {DlgCtl::Button, D::IDC_NEW, "新增"},
                                 {DlgCtl::Button, D::IDC_EDIT, "修改"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
    return D::IDD;
}

// Fills the area with the widget. The area becomes its Qt parent and deletes it, so the dialog's
// pointers to these widgets own nothing. Use it once for an area, since a QWidget takes only one
// layout.
template <class W>
W* PlaceIn(QWidget* area, W* widget)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setParent(area);
    layout->addWidget(widget);
    return widget;
}

// Turns a calendar date into the running day count by which the group looks up notes; NewNote goes
// the other way with CivilFromDays.
int64_t DayNumber(const QDate& d)
{
    return DaysFromCivil(d.year(), d.month(), d.day());
}

// Falls back to the stored full code when the note has no security object.
std::string SecurityText(const CUserNoteObj& note)
{
    return note.m_pSecurity ? note.m_pSecurity->GetName() : note.m_strFullCode;
}

} // namespace

CBrowseNoteDlg::CBrowseNoteDlg(CUserNoteGroup* group, CSecurities* current, CWnd* parent)
    : CQVBaseDialog(BrowseTemplate(), parent), m_pGroup(group), m_pCurrent(current)
{
}

void CBrowseNoteDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base class has to run first: it creates the areas that GetCustomArea returns below.
    CQVBaseDialog::BuildControls(tmpl);
    m_pTabs = PlaceIn(GetCustomArea(IDC_TABS), new QTabBar);
    // The order counts: ShowTab and RebuildNoteList take tab 0 as the calendar and tab 1 as the
    // securities.
    m_pTabs->addTab(QStringLiteral("时间"));
    m_pTabs->addTab(QStringLiteral("证券"));
    m_pCalendar = PlaceIn(GetCustomArea(IDC_CALENDAR), new QCalendarWidget);
    m_pCalendar->setGridVisible(true);
    m_pSecurities = PlaceIn(GetCustomArea(IDC_SECURITIES), new QTreeWidget);
    m_pSecurities->setRootIsDecorated(false);
    m_pSecurities->setHeaderLabels({QStringLiteral("证券名称"), QStringLiteral("备忘录数量")});
    m_pNotes = PlaceIn(GetCustomArea(IDC_NOTES), new QTreeWidget);
    m_pNotes->setRootIsDecorated(false);
    m_pNotes->setAllColumnsShowFocus(true);
    m_pNotes->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("证券"), QStringLiteral("价格/收益"),
                               QStringLiteral("备忘录"), QStringLiteral("主")});
    m_pNotes->setMinimumWidth(420);
    // Connected only once all the widgets exist. Adding the first tab to a QTabBar already emits
    // currentChanged, and ShowTab would then reach for a calendar and lists not yet made. Each
    // widget is also the context of its connection, so the connection ends with it.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, m_pTabs, [this](int tab) { ShowTab(tab); });
    QObject::connect(m_pCalendar, &QCalendarWidget::selectionChanged, m_pCalendar, [this] { RebuildNoteList(); });
    QObject::connect(m_pCalendar, &QCalendarWidget::currentPageChanged, m_pCalendar, [this](int, int) { MarkBoldDays(); });
    QObject::connect(m_pSecurities, &QTreeWidget::currentItemChanged, m_pSecurities,
                     [this](QTreeWidgetItem*, QTreeWidgetItem*) { RebuildNoteList(); });
    QObject::connect(m_pNotes, &QTreeWidget::itemDoubleClicked, m_pNotes,
                     [this](QTreeWidgetItem*, int) { ShowSelectedInChart(); });
}

BOOL CBrowseNoteDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Column widths from the list's width, as fifths (U = W / 5 - 2).
    const int u = std::max(40, m_pNotes->viewport()->width() / 5 - 2);
    const int widths[] = {u, u * 2 / 3, u, u * 2, u / 4};
    for (int i = 0; i < 5; ++i)
        m_pNotes->setColumnWidth(i, widths[i]);
    // The security list must be filled before ShowTab, which ends by building the note list.
    RebuildSecurityList();
    MarkBoldDays();
    ShowTab(0);
    return TRUE;
}

void CBrowseNoteDlg::ShowTab(int tab)
{
    // Any value but 1 means the calendar. Setting the tab bar emits currentChanged and enters this
    // method again, but by then the index agrees and the nesting stops there.
    m_nTab = tab == 1 ? 1 : 0;
    if (m_pTabs->currentIndex() != m_nTab)
        m_pTabs->setCurrentIndex(m_nTab);
    const bool byDay = m_nTab == 0;
    GetCustomArea(IDC_CALENDAR)->setVisible(byDay);
    if (CWnd* day = GetDlgItem(IDC_DAY))
        day->ShowWindow(byDay ? SW_SHOW : SW_HIDE);
    if (CWnd* hint = GetDlgItem(IDC_BOLD_HINT))
        hint->ShowWindow(byDay ? SW_SHOW : SW_HIDE);
    GetCustomArea(IDC_SECURITIES)->setVisible(!byDay);
    RebuildNoteList();
}

void CBrowseNoteDlg::ShowDay(int year, int month, int day)
{
    m_pCalendar->setSelectedDate(QDate(year, month, day));
    // The calendar emits selectionChanged only for a different date, so the list is rebuilt here
    // for the case that the day was already selected.
    RebuildNoteList();
}

// Row 0 stands for all securities and row n for the n-th code. A row that does not exist leaves
// the selection as it is.
void CBrowseNoteDlg::SelectSecurityRow(int row)
{
    if (QTreeWidgetItem* item = m_pSecurities->topLevelItem(row))
        m_pSecurities->setCurrentItem(item);
    RebuildNoteList();
}

// Counts the notes for each code in order of first appearance: notes for A, B, A give the rows
// "all" 3, A 2 and B 1. Row n belongs to m_securityCodes[n - 1]. A note without a code counts only
// in the total.
void CBrowseNoteDlg::RebuildSecurityList()
{
    // Read before the list is cleared, since clearing deletes the items. The selection is kept as
    // a row number.
    const int previous = m_pSecurities->currentItem() ? m_pSecurities->indexOfTopLevelItem(m_pSecurities->currentItem())
                                                      : 0;
    m_securityCodes.clear();
    std::vector<int> counts;
    const int total = m_pGroup ? m_pGroup->GetCount() : 0;
    for (int i = 0; i < total; ++i) {
        const CUserNoteObj* note = m_pGroup->Note(i);
        const std::string code = note ? note->FullCode() : std::string();
        if (code.empty())
            continue;
        const auto it = std::find(m_securityCodes.begin(), m_securityCodes.end(), code);
        if (it == m_securityCodes.end()) {
            m_securityCodes.push_back(code);
            counts.push_back(1);
        } else {
            ++counts[static_cast<size_t>(it - m_securityCodes.begin())];
        }
    }
    // Clearing the list and setting its current item would emit currentItemChanged and rebuild the
    // note list halfway. The signals stay blocked until the method returns, so callers rebuild the
    // note list themselves.
    const QSignalBlocker quiet(m_pSecurities);
    m_pSecurities->clear();
    m_pSecurities->addTopLevelItem(
        new QTreeWidgetItem({QStringLiteral("全部证券"), ToQString(Format("%d", total))}));
    for (size_t i = 0; i < m_securityCodes.size(); ++i) {
        // The code stands in for the name until a note with that code supplies one.
        std::string name = m_securityCodes[i];
        for (int n = 0; n < total; ++n)
            if (const CUserNoteObj* note = m_pGroup->Note(n); note && note->FullCode() == m_securityCodes[i]) {
                name = SecurityText(*note);
                break;
            }
        m_pSecurities->addTopLevelItem(new QTreeWidgetItem({ToQString(name), ToQString(Format("%d", counts[i]))}));
    }
    const int rows = m_pSecurities->topLevelItemCount();
    // If the earlier row is gone, for instance after the last note of a security was deleted, the
    // row for all securities is selected.
    m_pSecurities->setCurrentItem(m_pSecurities->topLevelItem(previous >= 0 && previous < rows ? previous : 0));
}

void CBrowseNoteDlg::RebuildNoteList()
{
    if (!m_pGroup) {
        FillNoteRows({});
        return;
    }
    // Listing never changes the store: notes without a known security stay.
    if (m_nTab == 0) {
        FillNoteRows(m_pGroup->NotesOnDay(DayNumber(m_pCalendar->selectedDate())));
        const QDate d = m_pCalendar->selectedDate();
        if (CWnd* day = GetDlgItem(IDC_DAY))
            day->SetWindowText(Format("日期 %04d-%02d-%02d", d.year(), d.month(), d.day()));
        return;
    }
    const int row = m_pSecurities->currentItem() ? m_pSecurities->indexOfTopLevelItem(m_pSecurities->currentItem()) : 0;
    std::vector<CUserNoteObj*> notes;
    for (int i = 0; i < m_pGroup->GetCount(); ++i) {
        CUserNoteObj* note = m_pGroup->Note(i);
        // Row 0, or no selection, takes in each note, also those without a code. Other rows are
        // shifted by one: row 2 compares with m_securityCodes[1].
        if (note && (row <= 0 || (static_cast<size_t>(row - 1) < m_securityCodes.size() &&
                                  note->FullCode() == m_securityCodes[static_cast<size_t>(row - 1)])))
            notes.push_back(note);
    }
    FillNoteRows(notes);
}

// Row n of the list and m_listed[n] must describe the same note, so both are filled in one pass
// and the list must not be sorted. Ids are kept instead of pointers, so a row never holds on to a
// deleted note.
void CBrowseNoteDlg::FillNoteRows(const std::vector<CUserNoteObj*>& notes)
{
    m_pNotes->clear();
    m_listed.clear();
    for (CUserNoteObj* note : notes) {
        const float last = note->m_pSecurity ? note->m_pSecurity->GetRealFieldValue(16) : 0.0f;
        auto* item = new QTreeWidgetItem({ToQString(NoteListTimeText(*note)), ToQString(SecurityText(*note)),
                                          ToQString(NoteYieldText(*note, last)), ToQString(note->m_strText),
                                          note->m_bMain ? QStringLiteral("V") : QString()});
        item->setIcon(0, NoteIcon(note->m_dwIcon));
        // A gain or loss needs a security and a positive note price; other rows keep the default
        // colour. A gain above 0 takes chart colour 9, below 0 colour 11, and exactly 0 colour 10.
        if (note->m_pSecurity && note->m_fPrice > 0) {
            const double gain = NoteYieldPercent(*note, last);
            const QColor colour = ToQColor(ChartColor(gain > 0 ? 9 : gain < 0 ? 11 : 10));
            for (int c = 0; c < 5; ++c)
                item->setForeground(c, colour);
        }
        m_pNotes->addTopLevelItem(item);
        m_listed.push_back(note->Id());
    }
}

void CBrowseNoteDlg::MarkBoldDays()
{
    // The visible page holds parts of the months before and after.
    const QDate first = QDate(m_pCalendar->yearShown(), m_pCalendar->monthShown(), 1).addDays(-7);
    // Runs from 7 days before the first of the month to 45 days after it, 53 days in all, which
    // covers the six weeks of a calendar page.
    const QDate last = first.addDays(7 + 31 + 14);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Days without notes are set to plain explicitly; otherwise a day would stay bold after its
    // last note was deleted.
    for (QDate d = first; d <= last; d = d.addDays(1))
        m_pCalendar->setDateTextFormat(d, m_pGroup && m_pGroup->HasNoteOnDay(DayNumber(d)) ? bold : plain);
}

// Goes from the row to the id and from there to the group, and gives null for no row, an unknown
// id or no group. A non-null result therefore also proves that m_pGroup is set, which EditSelected
// and DeleteSelected rely on.
CUserNoteObj* CBrowseNoteDlg::SelectedNote() const
{
    QTreeWidgetItem* item = m_pNotes->currentItem();
    const int row = item ? m_pNotes->indexOfTopLevelItem(item) : -1;
    if (row < 0 || static_cast<size_t>(row) >= m_listed.size() || !m_pGroup)
        return nullptr;
    return m_pGroup->FindById(m_listed[static_cast<size_t>(row)]);
}

void CBrowseNoteDlg::ShowSelectedInChart()
{
    CUserNoteObj* note = SelectedNote();
    // A note whose security is not known has nothing to show, so the double click does nothing.
    if (!note || !note->m_pSecurity)
        return;
    if (IMainFrameServices* main = GetMainFrameServices())
        main->ShowSecurityInChart(note->m_pSecurity, 0, 0, std::string(), 0);
}

void CBrowseNoteDlg::NewNote()
{
    if (!m_pGroup)
        return;
    // The note belongs to this method until the user confirms; leaving the dialog any other way
    // frees it.
    auto note = std::make_unique<CUserNoteObj>();
    if (m_pCurrent) {
        note->SetSecurity(m_pCurrent);
        note->m_fPrice = m_pCurrent->GetCurrentPrice();
    }
    CUserNoteManDlg dlg(m_pGroup, this);
    dlg.SetNote(note.get());
    if (dlg.DoModal() != IDOK)
        return;
    // The day is read before release hands the note to the group, after which this method no
    // longer owns it. It is the date as it stands after the dialog.
    const int64_t day = ChinaDayNumber(note->m_tDate);
    m_pGroup->AddNote(note.release());
    RebuildSecurityList();
    MarkBoldDays();
    // Moves the calendar to the new note's day so that the note appears in the list, whichever day
    // was selected before.
    if (m_nTab == 0) {
        int y, m, d;
        CivilFromDays(day, y, m, d);
        m_pCalendar->setSelectedDate(QDate(y, m, d));
    }
    RebuildNoteList();
}

void CBrowseNoteDlg::EditSelected()
{
    CUserNoteObj* note = SelectedNote();
    if (!note)
        return;
    const uint32_t id = note->Id();
    // The dialog works on a copy, so cancelling leaves the stored note untouched.
    CUserNoteObj copy;
    copy.CopyFrom(*note);
    CUserNoteManDlg dlg(m_pGroup, this);
    dlg.SetNote(&copy);
    if (dlg.DoModal() != IDOK)
        return;
    // The note is looked up again by its id instead of using the pointer from before the modal
    // dialog; if it is gone by then, the edit is dropped.
    if (CUserNoteObj* stored = m_pGroup->FindById(id)) {
        stored->CopyFrom(copy);
        m_pGroup->NoteChanged();
    }
    RebuildSecurityList();
    MarkBoldDays();
    RebuildNoteList();
}

void CBrowseNoteDlg::DeleteSelected()
{
    CUserNoteObj* note = SelectedNote();
    if (!note)
        return;
    if (QVMessageBox("确定删除该条备忘录吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The pointer must not be used after this call; the rows are built anew from what the group
    // still holds.
    m_pGroup->DeleteNote(note);
    RebuildSecurityList();
    MarkBoldDays();
    RebuildNoteList();
}

BOOL CBrowseNoteDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the control's id. Other ids, such as that of the close button, go to the
    // base class.
    switch (LOWORD(wParam)) {
    case IDC_NEW: NewNote(); return TRUE;
    case IDC_EDIT: EditSelected(); return TRUE;
    case IDC_DELETE: DeleteSelected(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}
