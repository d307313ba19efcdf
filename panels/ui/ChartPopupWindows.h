#pragma once
// The main chart's pop-ups as the chart asks for them (ChartPopups.h): the
// quote prompt under the crosshair, the realtime recall and the day recall.

#include "chartwindows/ui/ChartPopups.h"

#include <QPointer>

#include <memory>

class CQuotePromptWnd;
class CRealRecallWnd;
class CRecallDayRealWnd;

class CChartPopupWindows : public IChartPopups {
public:
    explicit CChartPopupWindows(CMainChartWnd* chart);
    ~CChartPopupWindows() override;

    void Create(QWidget* view) override;
    void ShowPrompt(const CRect& screen) override;
    void HidePrompt() override;
    bool PromptShown() const override;
    void ShowRecall(const CRect& screen, int minuteIndex) override;
    void HideRecall() override;
    bool RecallShown() const override;
    void ShowDayRecall(uint32_t dayTime, const CRect& viewScreen) override;
    void HideDayRecall() override;
    bool DayRecallShown() const override;
    CRealRecallWnd* Recall() const;
    CRecallDayRealWnd* DayRecall() const;
    CQuotePromptWnd* Prompt() const;

    // The maker the panels register.
    static std::unique_ptr<IChartPopups> Make(CMainChartWnd* chart);

private:
    CMainChartWnd* m_chart;
    // Deleted here, or by the view window it belongs to when that goes
    // first: the guarded pointer then reads null and the calls do nothing.
    QPointer<CQuotePromptWnd> m_prompt;
    QPointer<CRealRecallWnd> m_recall;
    QPointer<CRecallDayRealWnd> m_dayRecall;
};
