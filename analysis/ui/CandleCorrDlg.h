#pragma once
// "相似度分析" (template 277): the securities whose latest bars resemble a
// candle template. Lists the saved templates, saves, renames and deletes
// them, and searches the members of the range blocks on the worker threads
// (CandleCorrSearch.h): "计算" starts a search and, while one runs, stops it;
// closing the window stops it first.

#include "analysis/CandleCorrSearch.h"
#include "analysis/CorrTemplObj.h"
#include "controls/dialogs/QVThreadDlg.h"

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QProgressBar;
class QTimer;
class QTreeWidget;

inline constexpr UINT WM_CANDLE_CORR_DONE = 0x469;

class CCandleCorrDlg : public CQVThreadDlg {
public:
    static constexpr UINT IDD = 277;
    enum : UINT {
        IDC_SECNAME = 1180, IDC_SECCODE = 1181, IDC_NAME = 1182, IDC_DESC = 1183, IDC_RANGE = 1184,
        IDC_START = 1253, IDC_END = 1235, IDC_TEMPLATES = 1317, IDC_RESULTS = 1318, IDC_SAVE = 1006,
        IDC_DELETE = 1007, IDC_CHANGE_RANGE = 1008, IDC_TO_BLOCK = 1009, IDC_CALC = 1010, IDC_COPY = 1011,
        IDC_PROGRESS = 1216, IDC_PRICE_KIND = 1132, IDC_PERIOD = 1066,
    };

    explicit CCandleCorrDlg(CWnd* parent = nullptr);
    ~CCandleCorrDlg() override;

    BOOL EnsureCreated();
    // Takes the template; a new one belongs to the window until it is saved.
    void SetTemplate(CCorrTemplObj* templ, bool isNew);
    void ReleaseTemplate();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    void Search();
    void Save();
    void DeleteSelected();
    void Copy();
    void SelectTemplate(int index);
    // "改变范围": the range blocks picked, kept program-wide.
    void ChangeRange();
    // A header click: ascending first, then descending, alternately.
    void SortResults(int column);

    bool IsSearching() const { return m_bSearching; }
    const std::vector<SCandleCorrResult>& Results() const { return m_results; }
    CCorrTemplObj* CurrentTemplate() const { return m_pTemplate; }
    QTreeWidget* ResultList() const { return m_pResults; }
    QTreeWidget* TemplateList() const { return m_pTemplates; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    struct SSearch; // what a search's worker owns

    void EndSearch();
    void StopSearch();
    void FillTemplates();
    void FillResults();
    void SetSearchingControls(bool searching);

    QTreeWidget* m_pTemplates = nullptr;
    QTreeWidget* m_pResults = nullptr;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QComboBox* m_pPriceKind = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTimer* m_pProgressTimer = nullptr;

    std::string m_strSecName, m_strCode, m_strName, m_strDesc, m_strRange;
    int64_t m_tmStart = 0, m_tmEnd = 0;
    int m_nPriceKind = 4;
    CCorrTemplObj* m_pTemplate = nullptr;
    bool m_bNew = false;
    std::vector<SCandleCorrResult> m_results;
    std::shared_ptr<SSearch> m_pSearch;
    bool m_bSearching = false;
    bool m_bSortAscending = true;
};

// The program's templates (User/cantempl), made at start-up; null before.
CCorrTemplGroup* GetCorrTemplGroup();
void SetCorrTemplGroup(std::unique_ptr<CCorrTemplGroup> group);
// The range block names, kept for as long as the program runs.
std::vector<std::string>& CandleCorrRangeNames();
// The caption of a period ("日线" for 8).
std::string CandleCorrPeriodCaption(uint16_t period);
