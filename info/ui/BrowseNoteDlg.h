#pragma once
// The note browser ("浏览备忘录", dialog 309): the notes of a day chosen on a
// month calendar (days with notes in bold), or of one security or of all
// ("全部证券"), with the gain since each note; notes are added, changed on a
// copy and deleted here. Notes whose security this run does not know are
// listed by the code they were stored with and are never dropped.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>
#include <vector>

class CSecurities;
class CUserNoteGroup;
class CUserNoteObj;
class QCalendarWidget;
class QTabBar;
class QTreeWidget;

class CBrowseNoteDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 309;
    static constexpr UINT IDC_TABS = 1294, IDC_CALENDAR = 1253, IDC_DAY = 1066, IDC_BOLD_HINT = 1067,
                          IDC_NOTES = 1317, IDC_SECURITIES = 1318, IDC_NEW = 1008, IDC_EDIT = 1006, IDC_DELETE = 1007;

    // current: the security a new note starts with (the window's), or null.
    CBrowseNoteDlg(CUserNoteGroup* group, CSecurities* current, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // 0 "时间", 1 "证券".
    void ShowTab(int tab);
    void ShowDay(int year, int month, int day);
    void SelectSecurityRow(int row);
    QTreeWidget* NoteList() const { return m_pNotes; }
    QTreeWidget* SecurityList() const { return m_pSecurities; }
    QCalendarWidget* Calendar() const { return m_pCalendar; }
    // The notes listed now, by id.
    const std::vector<uint32_t>& ListedNotes() const { return m_listed; }

    void NewNote();
    void EditSelected();
    void DeleteSelected();

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void RebuildSecurityList();
    void RebuildNoteList();
    void FillNoteRows(const std::vector<CUserNoteObj*>& notes);
    void MarkBoldDays();
    CUserNoteObj* SelectedNote() const;
    void ShowSelectedInChart();

    CUserNoteGroup* m_pGroup;
    CSecurities* m_pCurrent;
    QTabBar* m_pTabs = nullptr;
    QCalendarWidget* m_pCalendar = nullptr;
    QTreeWidget* m_pNotes = nullptr;
    QTreeWidget* m_pSecurities = nullptr;
    int m_nTab = 0;
    // The security rows after "全部证券": their full codes, first-seen order.
    std::vector<std::string> m_securityCodes;
    std::vector<uint32_t> m_listed;
};
