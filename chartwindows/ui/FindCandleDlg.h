#pragma once
// "定位K线" (dialog 338): a date and a time picker whose every change shows
// the K-line bar of that moment in the main chart at once, and where a bar
// outside the view comes to lie (the middle, the left or the right edge).

#include "controls/dialogs/QVBaseDialog.h"

#include <QDateEdit>
#include <QPointer>
#include <QTimeEdit>

#include <cstdint>

class CMainChartWnd;

class CFindCandleDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 338;
    static constexpr UINT IDC_DATE = 1253, IDC_TIME = 1235;
    static constexpr UINT IDC_CENTRE = 1053, IDC_LEFT = 1054, IDC_RIGHT = 1055;

    explicit CFindCandleDlg(CMainChartWnd* chart, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The pickers into the fields and the bar of their moment located.
    void LocateNow();
    // The picked day with the picked time of day (China time).
    uint32_t GetDateTime() const;

    QDateEdit* DateEdit() const { return m_pDate; }
    QTimeEdit* TimeEdit() const { return m_pTime; }

    uint32_t m_pickedDate = 0; // seconds; the day counts
    uint32_t m_pickedTime = 0; // seconds; the time of day counts
    int m_nShowPosition = 2;   // 0 图表中央, 1 图表左侧, 2 图表右侧

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void ExchangeFromControls();
    CMainChartWnd* m_pChart;
    // Null once the window is gone: the chart locates the picked bar after the run.
    QPointer<QDateEdit> m_pDate;
    QPointer<QTimeEdit> m_pTime;
};
