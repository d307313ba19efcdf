#pragma once
// The logic view of the block-analysis window: the base's layout, routing
// and painting of the window's regions (its page "板块分析" holds the
// hot-sector list), with the view kind of block analysis.

#include "chartcore/ui/BaseLogicView.h"

class CReportAnalLogicView : public CBaseLogicView {
public:
    static constexpr int kViewKind = 3;
    explicit CReportAnalLogicView(CWnd* view) : CBaseLogicView(view) { m_nLogicViewKind = kViewKind; }
};
