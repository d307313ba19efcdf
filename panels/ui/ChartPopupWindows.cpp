/*
 * Owns the three pop-ups of one main chart and passes the chart's requests on to them. The
 * constructor only stores the chart; Create builds the windows once a view exists, and until then
 * showing and hiding do nothing and the queries answer false or null.
 */
#include "panels/ui/ChartPopupWindows.h"

#include "panels/ui/QuotePromptWnd.h"
#include "panels/DayRecallLayout.h"
#include "panels/ui/RealRecallWnd.h"
#include "panels/ui/RecallDayRealWnd.h"

CChartPopupWindows::CChartPopupWindows(CMainChartWnd* chart)
    : m_chart(chart)
{
}

CChartPopupWindows::~CChartPopupWindows()
{
    // Deleting through a guarded pointer that has become null does nothing, so a window the view
    // has already destroyed is not deleted twice.
    delete m_prompt.data();
    delete m_recall.data();
    delete m_dayRecall.data();
}

void CChartPopupWindows::Create(QWidget* view)
{
    // The prompt stands for the whole set: while it lives, a second call changes nothing.
    if (m_prompt || !view)
        return;
    m_prompt = new CQuotePromptWnd(m_chart);
    m_prompt->Create(view);
    m_recall = new CRealRecallWnd(m_chart);
    m_recall->Create(view);
    m_dayRecall = new CRecallDayRealWnd(m_chart);
    m_dayRecall->Create(view);
}

void CChartPopupWindows::ShowDayRecall(uint32_t dayTime, const CRect& viewScreen)
{
    // An empty view rectangle is handed on as an empty rectangle, without asking DayRecallPlace
    // for a position inside it.
    if (m_dayRecall)
        m_dayRecall->ShowAt(dayTime, viewScreen.IsRectEmpty() ? CRect() : DayRecallPlace(viewScreen));
}

void CChartPopupWindows::HideDayRecall()
{
    if (m_dayRecall)
        m_dayRecall->Hide();
}

CRecallDayRealWnd* CChartPopupWindows::DayRecall() const
{
    return m_dayRecall.data();
}

bool CChartPopupWindows::DayRecallShown() const
{
    return m_dayRecall && m_dayRecall->Shown();
}

void CChartPopupWindows::ShowRecall(const CRect& screen, int minuteIndex)
{
    if (m_recall)
        m_recall->ShowAt(screen, minuteIndex);
}

void CChartPopupWindows::HideRecall()
{
    if (m_recall)
        m_recall->Hide();
}

bool CChartPopupWindows::RecallShown() const
{
    return m_recall && m_recall->Shown();
}

CRealRecallWnd* CChartPopupWindows::Recall() const
{
    return m_recall.data();
}

void CChartPopupWindows::ShowPrompt(const CRect& screen)
{
    if (m_prompt)
        m_prompt->ShowAt(screen);
}

void CChartPopupWindows::HidePrompt()
{
    if (m_prompt)
        m_prompt->Hide();
}

bool CChartPopupWindows::PromptShown() const
{
    return m_prompt && m_prompt->Shown();
}

CQuotePromptWnd* CChartPopupWindows::Prompt() const
{
    return m_prompt.data();
}

std::unique_ptr<IChartPopups> CChartPopupWindows::Make(CMainChartWnd* chart)
{
    return std::make_unique<CChartPopupWindows>(chart);
}
