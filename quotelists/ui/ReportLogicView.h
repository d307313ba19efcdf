#pragma once
// The logic view of a quote-list view: the list logic view (kind 1) with the
// quote list's commands, typing into the keyboard wizard, the up and down
// keys of the grid, and opening a security in the chart window linked to the
// list window (through the workspace link the shell registers).

#include "chartcore/ui/BaseLogicView.h"
#include "shell/accel/AcceleratorItem.h"

#include <vector>

class CQVReportGridCtrl;
class CSecReportListWnd;
class CSecurities;

// Commands of the quote-list view.
enum ReportCommand : UINT {
    ID_REPORT_OPEN = 32915,           // "打开"
    ID_REPORT_AUTO_PAGE = 23390,      // "自动翻页"
    ID_REPORT_COPY = 23302,           // "复制数据"
    ID_REPORT_RANK_FIRST = 23326,     // "涨幅排名" .. "换手率排名"
    ID_REPORT_RANK_LAST = 23330,
};

class CReportLogicView : public CListViewMsgProcessor {
public:
    static constexpr UINT kIconId = 450;
    static constexpr uint16_t kQuoteListWindowKind = 1;

    explicit CReportLogicView(CWnd* view);
    ~CReportLogicView() override;

    CQVReportGridCtrl* GetGridCtrl() const;
    CSecReportListWnd* GetListRegion() const { return m_pListRegion; }
    void SetListRegion(CSecReportListWnd* region);

    // Shows the security in the linked chart window; period -1 takes the
    // analysis-entry setting (intraday, day, or the chart's own). False when
    // the view is not a quote-list window or no chart could be shown.
    bool OpenChart(CSecurities* security, int period);
    // A new chart window linked to this list window shows the security.
    bool OpenInNewChart(CSecurities* security);
    // The commands of the view; TRUE when handled.
    BOOL OnCommand(UINT id);
    // Clipboard text of the grid; "复制数据" puts it on the clipboard.
    std::string CopyData() const;

    BOOL PreTranslateMessage(MSG* msg) override;
    // The list windows' shortcuts ("行情列表窗快捷键") from the accelerator list, built anew.
    void CreateAccelerators();
    BOOL PreTranslateKey(MSG* msg) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnOptionsChanged() override;
    void OnDestroy() override;

private:
    // Ranking: the first column of the field becomes the sort column, descending.
    void RankBy(uint16_t fieldId);

    CSecReportListWnd* m_pListRegion = nullptr;
    std::vector<ACCEL> m_accelerators;
};
