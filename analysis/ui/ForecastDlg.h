#pragma once
// "预测分析" (template 347): the saved forecast designs of the user's folder
// with a preview of the chosen one; "确定" (or a double click) lays it over
// the chart's price pane after its last bar. "新建" and "修改" open the
// design window; while it is open "确定" leaves the list open.

#include "analysis/ForecastObj.h"
#include "controls/dialogs/QVBaseDialog.h"

class CMainChartWnd;
class CForecastPreview;
class QTreeWidget;

class CForecastDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 347;
    enum : UINT { IDC_LIST = 1317, IDC_PREVIEW = 1066, IDC_NEW = 1006, IDC_CHANGE = 1007, IDC_DELETE = 1008 };

    explicit CForecastDlg(CMainChartWnd* chart, CWnd* parent = nullptr);
    ~CForecastDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The designs read again from the folder.
    void Refresh();
    void OpenDesign(const CForecastObj* design, bool isNew);
    void ApplySelected();
    void DeleteSelected();
    void SelectRow(int row);

    CForecastGroup& Group() { return m_group; }
    QTreeWidget* List() const { return m_pList; }
    const CForecastObj* Previewed() const { return m_pPreviewed; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    void FillList();
    CForecastObj* SelectedDesign() const;

    CMainChartWnd* m_pChart;
    CForecastGroup m_group;
    const CForecastObj* m_pPreviewed = nullptr;
    QTreeWidget* m_pList = nullptr;
    CForecastPreview* m_pPreview = nullptr;
};

// 23060 on the active chart: the list for that chart.
bool ShowForecastListForActiveChart();
