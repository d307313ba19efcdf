#pragma once
// The one shared document of the program. It holds no market data: it is how
// every part reaches all quote-list, chart, custom, block-analysis, star-field
// and securities-pool views at once (through its view notifier), and it keeps
// a few program-wide values that several subsystems share. Exactly one exists,
// from start-up to shutdown; g_pMoraineDoc points at it meanwhile.
//
// GUI thread only, except the STRIP gradient, which formulas running on
// workers write.

#include "platform/core/RuntimeClass.h"
#include "shell/document/ViewNotifier.h"
#include "shell/workspace/QuoteListPages.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseChartRegion;
class CSecBlock;
class CSecurities;

class CMoraineDoc : public CObject {
    QV_DECLARE_DYNAMIC(CMoraineDoc)
public:
    CMoraineDoc();
    ~CMoraineDoc() override;
    CMoraineDoc(const CMoraineDoc&) = delete;
    CMoraineDoc& operator=(const CMoraineDoc&) = delete;

    CViewNotifier& Views() { return m_views; }

    // After blocks, marks, securities or other shared data changed: every
    // view refreshes. Chart views show their lightning marks instead when
    // lightCharts is set, or reload their regions first when reloadCharts is.
    void NotifyAllViews(bool reloadCharts, bool lightCharts);
    // True when every view agrees to close (or none is attached).
    bool AllViewsCanClose();
    // After layout schemes changed: each chart view applies its scheme again,
    // or the first scheme when its own is gone. schemeNames: the layout
    // tree's schemes in order.
    void ReapplyLayoutSchemes(const std::vector<std::string>& schemeNames);
    // Every quote list showing a block of that name switches to block.
    void ReplaceListBlock(const std::string& name, CSecBlock* block);
    // The security's position in the current block; -1 without a current
    // block or when it is not a member.
    int IndexInCurrentBlock(const CSecurities* security) const;

    // Objects handed over by the formula import, deleted with the document.
    bool AddOwnedObject(CObject* object);
    void DeleteOwnedObjects();
    int GetOwnedObjectCount() const { return static_cast<int>(m_ownedObjects.size()); }

    // The default block of a quick-list number looked up in the block
    // manager: false for a number outside both tables, else true with the
    // block (null when none has the name) and the table's kind (1 or 2).
    bool GetListBlock(int number, CSecBlock** block, int* kind) const;
    // The default block name of a quick-list number; empty outside the tables.
    static std::string ListBlockName(int number, int* kind = nullptr);

    // Each realtime batch flips the heartbeat between 0 and 1 (-1 before the first).
    void FlipQuoteHeartbeat() { m_nQuoteHeartbeat = m_nQuoteHeartbeat == 1 ? 0 : 1; }
    int32_t GetQuoteHeartbeat() const { return m_nQuoteHeartbeat; }

    // Shared values, with their owners' meanings.
    uint32_t m_dwSysFormulaFileRead = 0;  // System/sysfml.dat was read at start-up
    uint32_t m_dwUserFormulaFileRead = 0; // User/userfml.dat was read
    uint32_t m_bHistoryReplay = 0;        // the K-line history replay runs
    uint32_t m_dwReplayValue = 0;
    uint32_t m_dwReplayPosition = 0;
    CBaseChartRegion* m_pFrontListRegion = nullptr; // the quote list region in front
    CSecBlock* m_pCurrentBlock = nullptr;
    uint32_t m_dwListBlockWord = 0;  // set by the quote list when it shows a block
    uint32_t m_dwChartWord = 0;      // set by the chart logic view
    // The gradient STRIP stores: first colour, second colour, direction (1 horizontal).
    std::atomic<float> m_fStripColor1{0};
    std::atomic<float> m_fStripColor2{0};
    std::atomic<float> m_fStripDirection{0};
    // The quote list's mode and custom pages (set by the workspace activation).
    SQuoteListPages m_listPages;
    uint32_t m_dwQuoteBoardMarketMode = 1;
    std::vector<std::array<uint8_t, 16>> m_QuoteBoardMarkets;
    std::vector<std::array<uint8_t, 64>> m_QuoteBoardColumns;

private:
    CViewNotifier m_views;
    int32_t m_nQuoteHeartbeat = -1;
    std::vector<std::unique_ptr<CObject>> m_ownedObjects;
};

// The document while it exists; null otherwise.
extern CMoraineDoc* g_pMoraineDoc;
