#pragma once
// What a quote list shows: its standard pages, or pages of blocks of its own;
// and what the workspace asks of a quote-list region when a saved workspace
// is activated over an open list. The quote-list region implements the
// interface; the workspace finds it among the list window's regions.

#include <cstdint>
#include <vector>

class CSecBlock;

using SecBlockPage = std::vector<CSecBlock*>;

struct SQuoteListPages {
    // 1: the standard pages; 0: the pages below.
    uint32_t m_dwListMode = 1;
    std::vector<SecBlockPage> m_pages;
};

class IQuoteListRegion {
public:
    virtual ~IQuoteListRegion() = default;
    virtual void SetListMode(uint32_t mode) = 0;
    virtual void GoToFirstPage() = 0;
    virtual void SetPages(const std::vector<SecBlockPage>& pages) = 0;
    // Rebuilds the rows.
    virtual void Reload() = 0;
};
