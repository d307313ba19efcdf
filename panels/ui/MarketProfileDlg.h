#pragma once
// The market profile dialog ("市场轮廓图", dialog 456): one TPO profile of
// the active chart's security and cycle, the last N x K bars in N
// partitions of K bars (CTpoPartitionProfile), drawn four times side by
// side by its picture window: whole, and as it stood after a quarter, half
// and three quarters of the partitions. One window for the whole program;
// it follows the active chart (its security's new quotes reload it), its
// buttons step back and forward by N x K bars, F5 and F8 change the cycle,
// the wheel and PageUp/PageDown step the chart's security, and a typed
// letter or digit opens the keyboard wizard. Nothing of it is stored.

#include "controls/dialogs/QVModelessDlg.h"
#include "panels/PartitionProfile.h"
#include "panels/ui/DlgAnalysisBaseWnd.h"

#include <string>

class QObject;

// The picture window ("MarketProfileWnd", title "TPO").
class CMarketProfileWnd : public CDlgAnalysisBaseWnd {
public:
    CMarketProfileWnd();

    void LayoutFor(const CRect& client) override;
    void DrawContent(CDC* dc) override;
    // The profile of the first letters (up to letter count) from x; x comes
    // back after its last drawn slot, which the return value counts.
    int DrawProfile(CDC* dc, int letterCount, int& x);
    // The tip's title and text at a height of the picture.
    void TipAt(int y, std::string* title, std::string* text) const;

    const CTpoPartitionProfile* m_pProfile = nullptr; // the dialog's

protected:
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    CFont m_letterFont;
};

class CMarketProfileDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 456;
    static constexpr UINT IDC_PREVIOUS = 1006, IDC_NEXT = 1007, IDC_RECALCULATE = 1008, IDC_PEN = 1009,
                          IDC_START_TEXT = 1066, IDC_END_TEXT = 1067, IDC_PARTITIONS = 1180,
                          IDC_BARS_PER_PARTITION = 1181, IDC_GRID = 1182, IDC_PICTURE = 1240;

    explicit CMarketProfileDlg(CWnd* parent = nullptr);
    ~CMarketProfileDlg() override;

    BOOL OnInitDialog() override;
    // Enter recalculates instead of closing.
    void OnOK() override;

    // A null security changes nothing.
    void SetSecurity(CSecurities* security);
    // The bars of the cycle up to the bar (below 0: the newest); 0 without a security or bars.
    int LoadData(uint16_t cycle, int lastIndex);
    // The caption and Calculate.
    void Refresh();
    // The profile from the edits; a value outside its range is said and nothing changes.
    void Calculate();
    // The newest bars again (the security's quotes changed).
    void Reload();
    void OnPrevious();
    void OnNext();
    void TogglePen();
    // The dialog's keys (see the file comment); true when taken. text is what the key types.
    bool OnDialogKey(int qtKey, const std::string& text, bool inEdit);
    // The wheel: the active chart shows the next (down) or previous security.
    void StepChartSecurity(bool next);

    CSecurities* Security() const { return m_pSecurity; }
    const CTpoPartitionProfile& Profile() const { return m_profile; }
    CMarketProfileWnd& Picture() { return m_picture; }
    uint16_t Cycle() const { return m_profile.m_wCycle; }
    // How many times the keyboard wizard was asked for (a test looks).
    int WizardRuns() const { return m_nWizardRuns; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The edits into the profile; false (and a message) when one is out of range.
    bool TakeControls();
    void PutControls();
    void ShowPicture();

    CTpoPartitionProfile m_profile;
    CMarketProfileWnd m_picture;
    CSecurities* m_pSecurity = nullptr; // borrowed
    std::string m_strStart, m_strEnd;
    QObject* m_pKeyFilter = nullptr;
    int m_nWizardRuns = 0;
};

// The program's dialog; null before the first 23318.
CMarketProfileDlg* GetMarketProfileDlg();
// Command 23318: the dialog for the active chart's security and cycle.
bool ShowMarketProfileForActiveChart();
// Registers 23318 "市场轮廓图"; the dispatch (may be null) brings the
// quotes that reload the dialog.
class CDriverDataDispatch;
void InstallMarketProfileDlg(CDriverDataDispatch* dispatch);
void RemoveMarketProfileDlg();
