#pragma once
// "时段统计" (template 276): the statistics of a stretch of a chart's bars,
// with either end moved by two pickers, and "相似度分析" handing the stretch
// to the candle similarity search as a new template. Works on its own copy
// of the chart's bars.

#include "analysis/TimeRangeStatTexts.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "marketdata/BarList.h"

#include <cstdint>

class CMainChartWnd;
class CSecurities;
class QDateTimeEdit;

class CTimeRangeStatDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 276;
    enum : UINT {
        IDC_OPEN = 1180, IDC_CHANGE_PCT = 1181, IDC_HIGH = 1182, IDC_AMPLITUDE = 1183, IDC_LOW = 1184,
        IDC_CHANGE = 1185, IDC_CLOSE = 1186, IDC_AVERAGE = 1187, IDC_VOLUME = 1188, IDC_WEIGHTED = 1189,
        IDC_AMOUNT = 1190, IDC_TURNOVER = 1191, IDC_COUNT = 1237, IDC_START = 1273, IDC_END = 1274,
        IDC_MAIN_FORCE = 1249, IDC_SORT = 1250, IDC_SIMILARITY = 1251,
    };

    explicit CTimeRangeStatDlg(CWnd* parent = nullptr);

    void SetChart(CMainChartWnd* chart) { m_pChart = chart; }
    // A copy of the chart's bars, and its security.
    void SetData(const SHisDataList& bars, CSecurities* security);
    void SetTimes(uint32_t start, uint32_t end) { m_tmStart = start, m_tmEnd = end; }
    void Calculate(int first, int last);

    BOOL OnInitDialog() override;
    const STimeRangeStatTexts& Texts() const { return m_texts; }
    int First() const { return m_nFirst; }
    int Last() const { return m_nLast; }
    void PickersChanged();
    void HandToSimilarity();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnDestroy() override;

private:
    void ShowValues();

    CMainChartWnd* m_pChart = nullptr;
    SHisDataList m_bars;
    CSecurities* m_pSecurity = nullptr;
    uint32_t m_tmStart = 0, m_tmEnd = 0;
    int m_nFirst = -1, m_nLast = -1;
    SRangeStatInfo m_info;
    STimeRangeStatTexts m_texts;
    bool m_bIntraday = false;
    bool m_bKeepHighlight = false;
    bool m_bExpanded = false;
    QDateTimeEdit* m_pStart = nullptr;
    QDateTimeEdit* m_pEnd = nullptr;
};

// 22939 on the active chart: the dialog over its marked bars.
bool ShowTimeRangeStatForActiveChart();
