/*
 * Takes its logic from the registered maker at construction, so a maker set later affects new
 * views only.
 */
#include "shell/ui/ReportAnalView.h"

QV_IMPLEMENT_DYNAMIC(CReportAnalView, CBaseView)

namespace {
CReportAnalView::LogicMaker& Maker()
{
    static CReportAnalView::LogicMaker maker;
    return maker;
}
} // namespace

void CReportAnalView::SetLogicMaker(LogicMaker maker)
{
    Maker() = std::move(maker);
}

CReportAnalView::CReportAnalView()
{
    if (Maker())
        m_logic = Maker()(this);
    m_pLogicView = m_logic.get();
}

CReportAnalView::~CReportAnalView()
{
    // Clears the base class's pointer before m_logic, destroyed after this body, leaves it
    // dangling.
    m_pLogicView = nullptr;
}
