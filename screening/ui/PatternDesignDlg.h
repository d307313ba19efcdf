#pragma once
// The pattern design dialog (252, "模式匹配设计"): the user names and
// describes a K-line pattern, chooses its kind, draws a trend with the mouse
// or takes real bars from a security, composes and stores matching methods
// and saves the pattern. In screening mode ("模式匹配选股") "开始选股! " runs
// the pattern over every security of the master list on the screening
// worker and shows the hits in the screening result window.
//
// The dialog works on a private copy of the pattern given; only "保存模式"
// and the method buttons reach the collections and their files. A run has
// an id its completion carries; a run still going is stopped and waited
// for before another starts or the dialog closes, so the worker never
// outlives what it reads.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/grid/GridCtrl.h"
#include "screening/ComposeCondition.h"
#include "screening/ScreeningWorker.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CCondition;
class CParamEditDlg;
class CPatternEditorWidget;
class CPatternMatch;
class CPerformScreenFml;
class CPMCondition;
class CPMConditionGroup;
class CPatternMatchGroup;
class CSecurities;
class SHisDataList;
class QComboBox;
class QGroupBox;
class QProgressBar;

class CPatternDesignDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 252;
    enum : UINT {
        IDC_NAME = 1268, IDC_DESC_LABEL = 1066, IDC_DESCRIPTION = 1309, IDC_KIND_BARS = 1310, IDC_KIND_TREND = 1171,
        IDC_PROGRESS = 1216, IDC_ADVANCED = 1004, IDC_SAVE_PATTERN = 1271, IDC_METHOD_BOX = 1067, IDC_METHODS = 1308,
        IDC_GRID = 1239, IDC_METHOD_TEXT = 1306, IDC_ITEM_TEXT = 1170, IDC_ADD_ITEM = 1298, IDC_DELETE_ITEM = 1173,
        IDC_SET_DEFAULT = 1270, IDC_DELETE_METHOD = 1169, IDC_SAVE_METHOD = 1168, IDC_EDITOR = 1320,
        IDC_PARAM_HOLDER = 1321, IDC_STATUS = 1237,
    };

    explicit CPatternDesignDlg(CWnd* parent = nullptr);
    ~CPatternDesignDlg() override;

    // Before DoModal: the pattern (a private copy is edited), the mode, and
    // the collections (the program's when null).
    void SetPattern(const CPatternMatch* pattern);
    void SetScreeningMode(bool on, bool closeWhenDone = false)
    {
        m_bScreening = on;
        m_bCloseWhenDone = closeWhenDone;
    }
    void SetCollections(CPMConditionGroup* methods, CPatternMatchGroup* patterns);

    // Dialog to pattern (save) or back; with requireName a name that is no
    // file name is refused with "请设置模式名称".
    bool TransferPattern(bool save, bool requireName);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    // The buttons and the grid, as the user's clicks run them.
    void AddIndicatorItem();
    void DeleteIndicatorItem();
    void ToggleAdvanced();
    void SwitchKind(int kind);
    void SavePattern();
    void SelectMethod(int index);
    void SaveMethod();
    void DeleteMethod();
    void SetDefaultMethod();
    void OnGridClick(int row, int col);
    void OnGridEndEdit(int row, int col);
    void RefillGrid();
    void StartScreening();

    // What the buttons ask for, tests give their own: the formula picker on
    // a new condition (mode 12), the method name, the security picker.
    std::function<bool(CCondition& condition)> m_pickIndicator;
    std::function<bool(std::string& name)> m_askMethodName;
    std::function<CSecurities*()> m_pickSecurity;
    // The day bars of a security picked (the program's bar source when empty).
    std::function<bool(CSecurities& security, SHisDataList& out)> m_loadDayBars;

    // What tests and the owner read.
    CPatternMatch& Working() const { return *m_pWorking; }
    CGridCtrl& Grid() { return m_grid; }
    CPatternEditorWidget* Editor() const { return m_pEditor; }
    QComboBox* Methods() const { return m_pMethods; }
    bool IsCollapsed() const { return m_bCollapsed; }
    bool IsRunning() const { return m_pScreen != nullptr; }
    void WaitForWorker() { m_worker.Join(); }
    const CComposeCondition& ScreenCondition() const { return m_condition; }
    // The dialog open now (one at a time), or null.
    static CPatternDesignDlg* Current();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    class CReport;

    void FillMethods();
    void EnableMethodControls();
    void EndWork(uint32_t runId);
    void StopRun();
    void SetRunningControls(bool running);
    void RefreshParamEditor();
    CPMConditionGroup* MethodsGroup() const;
    CPatternMatchGroup* PatternsGroup() const;

    const CPatternMatch* m_pSource = nullptr;
    std::unique_ptr<CPatternMatch> m_pWorking;
    CPMConditionGroup* m_pMethodsGroup = nullptr;
    CPatternMatchGroup* m_pPatternsGroup = nullptr;
    CGridCtrl m_grid;
    std::unique_ptr<CParamEditDlg> m_pParamEdit;
    CPatternEditorWidget* m_pEditor = nullptr;
    QComboBox* m_pMethods = nullptr;
    QGroupBox* m_pMethodBox = nullptr;
    QProgressBar* m_pProgress = nullptr;

    std::string m_strName, m_strDescription, m_strMethodText, m_strItemText;
    int m_nKind = 1;
    int m_nLastMethod = -1;
    int m_nDefaultBars = 50;
    bool m_bCollapsed = false;
    bool m_bScreening = false;
    bool m_bCloseWhenDone = false;

    CComposeCondition m_condition;
    std::unique_ptr<CPerformScreenFml> m_pScreen;
    std::unique_ptr<CReport> m_pReport;
    std::atomic<bool> m_running{false};
    SScreenThreadParam m_param;
    CScreeningWorker m_worker;
    uint32_t m_nNextRun = 1;
    uint32_t m_nActiveRun = 0;
};

// Opens the dialog on a copy of pattern (a new one when null); screening:
// in "模式匹配选股" mode. Returns when the dialog closes.
void RunPatternDesignDialog(const CPatternMatch* pattern, bool screening, bool closeWhenDone, CWnd* parent);
