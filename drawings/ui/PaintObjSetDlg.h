#pragma once
// "画线设置" (dialog 415): one drawing's level list ("参数", level kinds
// only), line style with the kind's switches and the anchor locks ("线型")
// and anchors ("定位点") on tabs. OK and "应用" check every page and save;
// Cancel puts back what the drawing held when the dialog opened, an earlier
// "应用" included. The owner repaints through the apply callback.

#include "controls/dialogs/QVBaseDialog.h"
#include "drawings/PaintObjSettings.h"

#include <functional>
#include <memory>

class CColorPicker;
class CPaintObject;
class CPenStyleCB;
class CPenThickCB;
class QLineEdit;
class QTabWidget;
class QTableWidget;

class CPaintObjSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 415;
    static constexpr UINT IDC_TABS = 1294, IDC_APPLY = 4;
    static constexpr UINT IDC_GRID = 1239, IDC_COUNT = 1180, IDC_COLOUR = 1006, IDC_WIDTH = 1132, IDC_STYLE = 1133,
                          IDC_FIRST = 1082, IDC_SECOND = 1083, IDC_DEFAULTS = 1084, IDC_LOCK_FIRST = 1085,
                          IDC_LOCK_SECOND = 1086, IDC_SLOPE_LABEL = 1066, IDC_SLOPE = 1180;

    explicit CPaintObjSetDlg(CWnd* parent = nullptr);
    ~CPaintObjSetDlg() override;
    // The drawing, the number of the chart's bars (the anchors' bound), and
    // what a save does beside it (the list marked changed, the chart repainted).
    void SetObject(CPaintObject* object, int barCount, std::function<void(bool storeAsDefaults)> saved);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Takes the pages' controls, checks and saves; false (with the message) on a fault.
    bool Commit();

    QTabWidget* Tabs() const { return m_tabs; }
    CPaintObjSettings* Settings() const { return m_settings.get(); }
    CColorPicker* ColourPicker() const { return m_colour.get(); }
    CDialog* Page(int tab) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void BuildLevelPage();
    void BuildStylePage();
    void BuildAnchorPage();
    void FillLevelGrid();
    void FillAnchorGrid();
    void TakeControls();
    void AddTab(CDialog& page, const char* title);

    CPaintObject* m_object = nullptr;
    int m_barCount = 0;
    std::function<void(bool)> m_saved;
    std::unique_ptr<CPaintObjSettings> m_settings;
    QTabWidget* m_tabs = nullptr;
    std::unique_ptr<CDialog> m_levelPage, m_stylePage, m_anchorPage;
    QTableWidget* m_levelGrid = nullptr;
    QTableWidget* m_anchorGrid = nullptr;
    std::unique_ptr<CColorPicker> m_colour;
    std::unique_ptr<CPenThickCB> m_width;
    std::unique_ptr<CPenStyleCB> m_style;
    bool m_filling = false;
    bool m_savedOnce = false;
};
