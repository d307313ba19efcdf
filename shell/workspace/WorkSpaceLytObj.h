#pragma once
// One window entry of a saved workspace: the kind of window to open and, for
// a quote list, whether it shows the standard pages or pages of blocks of
// its own. Blocks are kept by name as read, so a block missing today is not
// dropped from the file; they are looked up when the workspace is activated.

#include "foundation/objmodel/QVObject.h"

#include <string>
#include <vector>

class CSecBlockManager;

using BlockNamePage = std::vector<std::string>;

class CWorkSpaceLytObj : public CQVArchiveObj {
public:
    CWorkSpaceLytObj() = default;

    void Serialize(CArchive& ar) override;

    // The pages whose blocks exist, each keeping its found blocks in order;
    // pages without any are left out.
    std::vector<std::vector<class CSecBlock*>> ResolvePages(const CSecBlockManager* blocks) const;

    uint16_t m_wKind = 1;
    uint32_t m_bOpen = 0;
    uint32_t m_dwListMode = 0;
    std::vector<BlockNamePage> m_pages;
};

// Written for a page entry without a block.
constexpr const char* kNoBlockName = "N/A";
