#pragma once
// The block tree: every block of the program, kinds and leaves, with the user's
// blocks, kinds, often-used blocks and colour sets kept in Block.xml.
//
// There is one manager. The shell creates it beside the master list, registers
// it as the list's block hooks (CSecuritiesList::SetBlockHooks) and as the
// global manager, and builds it with Init once the markets and their code
// tables are loaded; SaveAll writes what changed before the master list closes.
//
// Blocks are stored by value in a node-stable list, so the pointers that maps,
// markets, securities, block sets and windows hold stay valid until the block
// is deleted; deleting a block (or a kind) first takes it out of every kind,
// the often-used list, the colour sets, the self-selected list, the industry
// and region links and every block set, then destroys it. Deleting a security
// (ForgetSecurity) takes it out of every block and every block-set copy.
//
// Windows keep block names, not pointers, and look blocks up with FindBlock.

#include "foundation/xml/XmlDoc.h"
#include "platform/save/PendingSave.h"
#include "securities/SecBlock.h"
#include "securities/SecuritiesHooks.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CSecuritiesList;

// The kind flags and name from which a block is registered.
struct SBlockSpec {
    uint16_t flags = 0;
    std::string name;
};

struct SBlockColorSet {
    CSecBlock* block = nullptr; // none when unbound
    uint32_t color = 0;         // COLORREF 0x00BBGGRR
    uint32_t enabled = 0;
};

constexpr int kBlockColorSetCount = 8;
constexpr uint32_t kDefaultBlockColor = 0x00FFFF52; // 16777042

// One candidate of the keyboard wizard. The target is an object pointer or a
// number, by kind, so it is pointer-sized.
struct SKeyboardItem {
    SKeyboardItem() = default;
    SKeyboardItem(uint32_t k, std::string c, uintptr_t t) : kind(k), caption(std::move(c)), target(t) {}
    virtual ~SKeyboardItem() = default;
    uint32_t kind = 0;
    std::string caption;
    uintptr_t target = 0;
};
constexpr uint32_t KEYBOARD_ITEM_BLOCK = 256; // target: the CSecBlock*

// What the block tree tells the windows; the shell registers an implementation.
class IBlockTreeHooks {
public:
    virtual ~IBlockTreeHooks() = default;
    // The quote lists' tabs follow the rebuilt tree.
    virtual void RebuildTabList() {}
    // Quote-list views showing the block of that name now show no block.
    virtual void ReplaceListBlock(const std::string& /*blockName*/) {}
    // The main window's market tree is rebuilt.
    virtual void RefreshMarketTree() {}
    // A block is about to be destroyed: holders of its pointer let it go.
    virtual void OnBlockDeleting(CSecBlock& /*block*/) {}
};

// Names in the security-kind blocks, kinds 0..10.
extern const char* const SecurityKindBlockNames[11];

class CSecBlockManager : public ISecurityBlockHooks {
public:
    // blockFolder: the profile's block folder (ending with '/'); the file is
    // blockFolder + "Block.xml".
    CSecBlockManager(CSecuritiesList* list, const std::string& blockFolder);
    ~CSecBlockManager() override;
    CSecBlockManager(const CSecBlockManager&) = delete;
    CSecBlockManager& operator=(const CSecBlockManager&) = delete;

    // The program's manager (set by the shell; null in tools without blocks).
    static CSecBlockManager* GetGlobal();
    static void SetGlobal(CSecBlockManager* manager);

    void SetTreeHooks(IBlockTreeHooks* hooks) { m_pHooks = hooks; }
    // The block delete notice every other holder of block pointers hears
    // (GUI thread), after the tree hooks and before the block goes; the id
    // removes the listener.
    int AddBlockDeletingListener(std::function<void(CSecBlock&)> listener);
    void RemoveBlockDeletingListener(int id);
    CSecuritiesList* GetList() const { return m_pList; }
    const std::string& GetBlockFilePath() const { return m_strFilePath; }
    CXmlDoc& GetBlockDocument() { return m_doc; }

    // ---- build
    // Start-up: opens Block.xml (an unreadable file is moved aside and
    // reported; the tree is then built from the defaults), then the builders
    // and readers. Returns the result of OpenBlockFile: 1 read, 0 not read.
    int Init();
    // The builders and the readers of the document again, then the quote lists' tabs.
    void Rebuild();
    // OpenBlockFile, then Rebuild.
    void Reload();
    // The quote lists renew their tabs after blocks changed in memory (no rebuild).
    void NotifyTabListChanged()
    {
        if (m_pHooks)
            m_pHooks->RebuildTabList();
    }

    int OpenBlockFile();
    void BuildResultBlocks();
    void BuildMarketKindBlocks();
    void BuildSecurityKindBlocks();
    void LoadUserBlocks();
    void EnsureSelfSelectedBlocks();
    void LoadOftenBlocks();
    void LoadColorSets();
    void LinkIndustryRegionBlocks();

    // ---- lookups and changes
    // A leaf block by name (kinds are not found); none for an empty name.
    CSecBlock* FindBlock(const std::string& name) const;
    // None for an empty name or group flags; an existing block unchanged; else
    // a new block (flags 0 become BLOCK_FLAG_USER) with its pinyin initials.
    CSecBlock* GetOrCreateBlock(const SBlockSpec& wanted, uint32_t modifiedValue);
    // "全部板块" fills the given kind with every leaf (name order); any other
    // name gives the kind of that name.
    CSecBlock* GetBlocksOfKind(const std::string& kindName, CSecBlock* outKind = nullptr) const;
    CSecBlock* CreateBlockKind(const std::string& name, uint32_t modifiedValue);
    CSecBlock* NewBlockKind(const std::string& name);
    void DeleteBlock(const std::string& name);
    void DeleteBlockKind(const std::string& name);
    void GetSystemBlocks(std::vector<CSecBlock*>& out) const;
    bool RemoveSecurityFromSystemBlocks(CSecurities* security);
    // Moves a member and writes the block at once; nothing (and no write)
    // when it does not move.
    void MoveSecurityTo(CSecBlock* block, CSecurities* security, int newIndex);
    void MoveSecurityBefore(CSecBlock* block, CSecurities* security, CSecurities* other);

    void AddOftenBlock(CSecBlock* block);
    int IndexOfOftenBlock(const CSecBlock* block) const;
    void RemoveOftenBlock(const CSecBlock* block);
    void AddOftenBlockChecked(CSecBlock* block);

    void AddKeyboardItems(char typed, std::vector<SKeyboardItem>& items) const;

    // ---- state
    const std::list<CSecBlock>& GetBlockList() const { return m_lstBlocks; }
    const std::vector<CSecBlock*>& GetSystemBlockList() const { return m_arrSystemBlocks; }
    const std::vector<CSecBlock*>& GetKindList() const { return m_arrKinds; }
    const std::vector<CSecBlock*>& GetSelfSelectedList() const { return m_arrSelfBlocks; }
    const std::vector<CSecBlock*>& GetOftenList() const { return m_arrOftenBlocks; }
    SBlockColorSet* GetColorSets() { return m_ColorSets; }
    const SBlockColorSet* GetColorSets() const { return m_ColorSets; }
    // Leaf blocks and kinds in name order (GBK byte order).
    std::vector<CSecBlock*> GetBlocksByName() const;
    std::vector<CSecBlock*> GetKindsByName() const;
    // The colour of the first enabled set (in set order) whose block is a
    // leaf, is not the excluded block and holds the security; false when none.
    bool FindBlockColor(const CSecurities* security, const CSecBlock* excluded, uint32_t& color) const;

    // ---- Block.xml (each write changes the document and saves the whole file)
    void WriteBlocksXml(const std::string& name, const std::vector<std::string>& codes, uint16_t flags);
    void SaveBlock(CSecBlock* block, bool replace = true);
    void WriteBlockKinds(const std::string& kindName, const std::vector<std::string>& names);
    void SaveBlockKind(CSecBlock* kind);
    void AddBlockToKindXml(const std::string& kindName, const std::string& blockName);
    int SaveBlockToKind(CSecBlock* block, const std::string& kindName);
    void WriteOftenBlocks();
    void WriteColorSets();
    // Shutdown: modified kinds and blocks, then the often-used list and the
    // colour sets, in one save of the file.
    void SaveAll();
    // False when the document on disk must not be replaced (a damaged file that
    // could not be moved aside).
    bool IsFileWritable() const { return m_bFileWritable; }

    // ---- block text (INI-like) and the data driver's block definitions
    // Reads a GBK block text file into the document; the number of blocks written.
    int ImportBlockIniFile(const std::string& path);
    // The same over UTF-8 text already in memory.
    int ImportBlockIniText(const std::string& text);
    // Writes every kind with its non-empty children as GBK block text.
    void ExportBlockIniFile(const std::string& path) const;
    std::string BuildBlockIniText() const;
    // The driver's block text (GBK bytes), parsed in memory, then Reload.
    void OnBlockDataPacket(const std::string& gbkText);

    // ISecurityBlockHooks
    void AddToNamedBlock(const std::string& blockName, CSecurities& security) override;
    void RemoveFromNamedBlock(const std::string& blockName, CSecurities& security) override;
    void RemoveSecurityFromSystemBlocks(CSecurities& security) override;
    void ForgetSecurity(CSecurities& security) override;
    int BlockHoldsSecurity(const std::string& blockName, const CSecurities& security) override;
    std::string GetBlockNames(const CSecurities& security) override;

private:
    using NameKey = std::pair<std::string, std::string>; // GBK bytes, then UTF-8
    static NameKey KeyOf(const std::string& name);

    void RunBuilders();
    CSecBlock* FindKind(const std::string& name) const;
    CSecBlock* AppendBlock(const std::string& name, uint16_t flags);
    void DestroyBlock(CSecBlock* block);
    void UnlinkBlockEverywhere(CSecBlock* block);

    // Document helpers: the cursor on the first element of the container's
    // children (none yet); false when the container is missing and not created.
    bool EnterContainer(const char* name, bool create);
    bool FindNamedElem(const char* tag, const std::string& name);
    void SaveDocument();
    // Holds the saves of the document while several writes run; the file is
    // saved once when the last hold ends (when some write asked for a save).
    class CSaveHold {
    public:
        explicit CSaveHold(CSecBlockManager& manager) : m_manager(manager) { ++m_manager.m_nSaveHold; }
        ~CSaveHold()
        {
            if (--m_manager.m_nSaveHold == 0 && m_manager.m_bSavePending)
                m_manager.SaveDocument();
        }
        CSaveHold(const CSaveHold&) = delete;
        CSaveHold& operator=(const CSaveHold&) = delete;

    private:
        CSecBlockManager& m_manager;
    };

    CSecuritiesList* m_pList = nullptr;
    IBlockTreeHooks* m_pHooks = nullptr;
    std::vector<std::pair<int, std::function<void(CSecBlock&)>>> m_deletingListeners;
    int m_nNextListener = 1;
    std::string m_strFilePath;
    CXmlDoc m_doc;
    bool m_bFileWritable = true;
    int m_nSaveHold = 0;
    bool m_bSavePending = false;

    std::list<CSecBlock> m_lstBlocks;
    std::map<NameKey, CSecBlock*> m_mapNames;
    std::map<NameKey, CSecBlock*> m_mapKinds;
    std::vector<CSecBlock*> m_arrSystemBlocks;
    std::vector<CSecBlock*> m_arrKinds;
    std::vector<CSecBlock*> m_arrSelfBlocks;
    std::vector<CSecBlock*> m_arrOftenBlocks;
    SBlockColorSet m_ColorSets[kBlockColorSetCount];
    // A user's change to a block's members is written soon after (last:
    // it goes first, before the blocks it writes).
    CPendingSave m_save{[this] { SaveAll(); }};
};

// Names read from outside files (block text, the driver's definitions) and
// codes written from them: bounded and in a form that stays one path component.
constexpr size_t kMaxBlockNameBytes = 64;    // GBK bytes
constexpr size_t kMaxBlockCodesPerLine = 100000;
constexpr int kMaxImportedBlocks = 10000;
bool IsAcceptableBlockName(const std::string& name);
bool IsAcceptableFullCode(const std::string& code);
