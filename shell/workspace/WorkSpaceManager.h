#pragma once
// The saved workspaces (one .wks file each, four defaults when the folder
// holds none, a damaged default made again) and the live workspace. Start-up loads them and activates the
// current one, which opens its windows; a change to the list (SetModified)
// writes them back soon after, and the exit when still pending; data changes
// refresh every open window.

#include "foundation/objmodel/QVObject.h"
#include "platform/save/PendingSave.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/QuoteListPages.h"
#include "shell/workspace/WorkSpaceLytGroup.h"

#include <memory>
#include <string>
#include <vector>

class CSecBlockManager;
class CSecurities;

// Stored data that changed under the open windows: a security's data of one
// kind (0: of every kind; a null security: anything).
struct SStoredDataChange {
    const CSecurities* security = nullptr;
    uint16_t dataKind = 0;
    bool operator==(const SStoredDataChange&) const = default;
};

class CWorkSpaceManager : public CQVObjGroup {
public:
    CWorkSpaceManager();
    ~CWorkSpaceManager() override;

    // folder: the workspace folder ('/' added when missing); blocks: where
    // page blocks are looked up (null: none exist); listPages: the document's
    // quote-list mode and pages, which activation sets.
    void Bind(std::string folder, CSecBlockManager* blocks, SQuoteListPages* listPages);

    bool LoadAll(const SInitialLayoutOption& initialLayout = {});
    void CreateDefaultWorkSpaces();
    bool ActivateWorkSpace(CWorkSpaceLytGroup* group, bool showInitialLayout,
                           const SInitialLayoutOption& initialLayout = {});
    void EnsureActiveWindow(bool showInitialLayout, const SInitialLayoutOption& initialLayout = {});
    bool SaveAll();
    // A workspace added, removed or changed: modified, and the workspaces
    // written soon after; false only clears the flag.
    void SetModified(bool modified = true)
    {
        CQVObjGroup::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }
    bool RefreshAllWindows();
    // Every window of the live workspace that shows one of the changes
    // reloads once (charts their data, the others refresh).
    void ReloadAllWindows(const std::vector<SStoredDataChange>& changes);
    // Closes every chart window of the live workspace that shows the security.
    void CloseChartWindowsOf(const CSecurities& security);
    void Clear();

    CWorkSpaceLytGroup* GetWorkSpace(int index) const { return GetAtAs<CWorkSpaceLytGroup>(index); }
    CLogicWorkSpace* GetLiveWorkSpace() const { return m_pLiveWorkSpace.get(); }
    CWorkSpaceLytGroup* GetCurrentWorkSpace() const { return m_pCurrent; }
    const std::string& Folder() const { return m_strFolder; }

private:
    CWorkSpaceLytGroup* NewGroup(const std::string& name);
    // Adds the default workspace of that index (of the four) when its blocks
    // exist, current only when mayBeCurrent; true when it was added as current.
    bool AddDefaultWorkSpace(size_t index, bool mayBeCurrent);

    std::unique_ptr<CLogicWorkSpace> m_pLiveWorkSpace;
    CWorkSpaceLytGroup* m_pCurrent = nullptr;
    std::string m_strFolder;
    CSecBlockManager* m_pBlocks = nullptr;
    SQuoteListPages* m_pListPages = nullptr;
    uint32_t m_dwNextSerial = 1;
    CPendingSave m_save{[this] {
        if (IsModified())
            SaveAll();
    }};
};
