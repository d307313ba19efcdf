#pragma once
// The block-analysis view. Its logic view belongs to the quote-list
// subsystem, which registers how to make it at start-up; without a maker the
// view has no logic and draws nothing.

#include "shell/ui/BaseView.h"

#include <functional>
#include <memory>

class CReportAnalView : public CBaseView {
    QV_DECLARE_DYNAMIC(CReportAnalView)
public:
    using LogicMaker = std::function<std::unique_ptr<IViewLogic>(CReportAnalView* owner)>;
    static void SetLogicMaker(LogicMaker maker);

    CReportAnalView();
    ~CReportAnalView() override;

private:
    std::unique_ptr<IViewLogic> m_logic;
};
