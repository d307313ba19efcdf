// The block manager's side of Block.xml: reading the user's blocks, kinds,
// often-used blocks and colour sets from the block document, and writing
// them back element by element. Every write saves the whole document; a run
// of writes (shutdown, an import) holds the saves and writes the file once.

#include "foundation/util/FolderUtil.h"
#include "foundation/util/XmlFileUtil.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <unordered_set>

namespace {

const char kOtherBlocks[] = "其它板块";

// The pieces of a "," list, empty ones left out.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // For "a,,b," this gives "a" and "b": the run after the last comma is empty, and start then
    // passes the size, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return out;
}

// Nothing is escaped, so an item that holds a comma would come back from SplitList as two.
std::string JoinList(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& s : items) {
        if (!out.empty())
            out += ',';
        out += s;
    }
    return out;
}

// The members' codes, then the codes read that the master list did not know.
std::vector<std::string> MemberCodes(const CSecBlock& block)
{
    std::vector<std::string> codes;
    codes.reserve(block.Members().size() + block.UnknownCodes().size());
    for (const CSecurities* s : block.Members())
        codes.push_back(s->GetFullCode());
    // A save replaces the element's whole data, so codes without a security have to be written
    // back here or they would be lost.
    codes.insert(codes.end(), block.UnknownCodes().begin(), block.UnknownCodes().end());
    return codes;
}

} // namespace

// ---- document helpers -----------------------------------------------------------

bool CSecBlockManager::EnterContainer(const char* name, bool create)
{
    // The search starts from the document's top because earlier calls leave the position anywhere.
    // On success no child is current, which lets the caller's first FindElem reach the first
    // element; a false return means the container is absent or could not be made.
    m_doc.ResetPos();
    if (!m_doc.FindChildElem(name)) {
        if (!create)
            return false;
        m_doc.ResetPos();
        if (!m_doc.FindElem()) // the root
            return false;
        // A new container becomes the root's first child.
        if (!m_doc.InsertChildElem(name))
            return false;
    }
    m_doc.IntoElem(); // the container is the current element
    m_doc.IntoElem(); // its children, none current yet
    return true;
}

bool CSecBlockManager::FindNamedElem(const char* tag, const std::string& name)
{
    // Searches onward from the current position, so EnterContainer has to come just before. On a
    // hit the element stays current, and the callers' SetAttrib, GetData and SetData act on it.
    while (m_doc.FindElem(tag))
        if (m_doc.GetAttrib("N") == name)
            return true;
    return false;
}

void CSecBlockManager::SaveDocument()
{
    // Under a hold the change stays in the document in memory and only the pending mark is set.
    if (m_nSaveHold > 0) {
        m_bSavePending = true;
        return;
    }
    m_bSavePending = false;
    if (m_bFileWritable)
        m_doc.Save(m_strFilePath);
}

// ---- reading --------------------------------------------------------------------

int CSecBlockManager::OpenBlockFile()
{
    CreateFolderOfPath(m_strFilePath);
    const int read = CreateXmlFileIfMissing(m_strFilePath, m_doc, "板块", "Root");
    if (read) {
        m_bFileWritable = true;
    } else {
        // The damaged file was moved aside and a fresh one written; when it
        // could not be moved, it stays and must not be replaced by our saves.
        CXmlDoc probe;
        // Loading tells the two cases apart: the fresh file parses, a damaged one left in place
        // does not, and SaveDocument then leaves it alone.
        m_bFileWritable = probe.Load(m_strFilePath);
    }
    m_doc.ResetPos();
    return read;
}

// Runs in three passes: the blocks, then the kinds, which name blocks and so need them to exist,
// then the user blocks that no kind holds. The securities list must be filled first, otherwise
// codes are kept as unknown ones and the blocks have no members. Without a "Blocks" container only
// the 其它板块 kind is made sure of.
void CSecBlockManager::LoadUserBlocks()
{
    if (!EnterContainer("Blocks", false)) {
        if (!FindKind(kOtherBlocks)) {
            CSecBlock* other = CreateBlockKind(kOtherBlocks, 0);
            other->SetFlags(BLOCK_FLAG_GENERATED);
            m_arrKinds.push_back(other);
        }
        return;
    }
    while (m_doc.FindElem("Block")) {
        const std::string name = m_doc.GetAttrib("N");
        if (name.empty() || FindBlock(name))
            continue;
        uint16_t flags = static_cast<uint16_t>(ParseInt(m_doc.GetAttrib("A")) & 0xFFFF);
        // A flags value of 0 counts as a user block, as the last pass puts only blocks with that
        // flag into 其它板块.
        if (flags == 0)
            flags = BLOCK_FLAG_USER;
        CSecBlock* block = GetOrCreateBlock({flags, name}, 0);
        if (!block)
            continue;
        for (const std::string& code : SplitList(m_doc.GetData())) {
            if (CSecurities* s = m_pList ? m_pList->FindSecurity(code) : nullptr)
                block->AddSecurity(s, false);
            else
                block->KeepUnknownCode(code); // its quotes may come later: not dropped at the next save
        }
    }

    if (!EnterContainer("BlockKinds", false)) {
        WriteBlockKinds(kOtherBlocks, {});
    } else {
        const std::string self = LoadResString(62800);
        while (m_doc.FindElem("BlockKind")) {
            const std::string name = m_doc.GetAttrib("N");
            if (name.empty() || name == self)
                continue;
            CSecBlock* kind = GetBlocksOfKind(name);
            if (!kind) {
                kind = CreateBlockKind(name, 0);
                m_arrKinds.push_back(kind);
            }
            for (const std::string& child : SplitList(m_doc.GetData()))
                if (CSecBlock* b = FindBlock(child); b && !b->HasFlags(BLOCK_FLAG_GENERATED))
                    kind->AddChild(b, 0);
        }
    }

    CSecBlock* other = FindKind(kOtherBlocks);
    if (!other) {
        other = CreateBlockKind(kOtherBlocks, 0);
        other->SetFlags(BLOCK_FLAG_GENERATED);
        m_arrKinds.push_back(other);
    }
    // The children of all kinds are gathered before any block is added, so a user block listed in
    // some kind stays where it is and only the rest go to 其它板块.
    std::unordered_set<const CSecBlock*> inKind;
    for (const auto& [key, kind] : m_mapKinds)
        inKind.insert(kind->Children().begin(), kind->Children().end());
    for (const auto& [key, block] : m_mapNames)
        if (block->HasFlags(BLOCK_FLAG_USER) && !inKind.count(block))
            other->AddChild(block, 0);
}

void CSecBlockManager::LoadOftenBlocks()
{
    m_arrOftenBlocks.clear();
    if (!EnterContainer("OftenBlocks", false))
        return;
    // Names are resolved through FindBlock, so LoadUserBlocks has to run before this.
    while (m_doc.FindElem("OftenBlock"))
        for (const std::string& name : SplitList(m_doc.GetData()))
            AddOftenBlock(FindBlock(name));
}

void CSecBlockManager::LoadColorSets()
{
    for (SBlockColorSet& set : m_ColorSets) {
        set.block = nullptr;
        set.enabled = 0;
    }
    // The defaults apply only while the container is absent; once WriteColorSets has made it, an
    // empty one means no colour set.
    if (!EnterContainer("ColorSets", false)) {
        const std::pair<int, std::string> defaults[] = {{0, LoadResString(62800)},
                                                        {1, Format(LoadResString(62813).c_str(), 1)}};
        for (const auto& [i, name] : defaults)
            if (CSecBlock* b = FindBlock(name))
                m_ColorSets[i] = {b, kDefaultBlockColor, 1};
        return;
    }
    while (m_doc.FindElem("ColorSet")) {
        const std::string i = m_doc.GetAttrib("I");
        const std::string c = m_doc.GetAttrib("C");
        const std::string b = m_doc.GetAttrib("B");
        if (i.empty() || c.empty() || b.empty())
            continue;
        CSecBlock* block = FindBlock(b);
        // Kept as long long until the range test, so a huge number is refused and not cut down to
        // a valid index. When two elements share an index, the later one holds.
        const long long index = ParseInt(i);
        if (!block || index < 0 || index >= kBlockColorSetCount)
            continue;
        m_ColorSets[index] = {block, static_cast<uint32_t>(ParseInt(c)), 1};
    }
}

// ---- writing --------------------------------------------------------------------

void CSecBlockManager::WriteBlocksXml(const std::string& name, const std::vector<std::string>& codes, uint16_t flags)
{
    if (name.empty() || !EnterContainer("Blocks", true))
        return;
    // An existing element keeps its place and gets the new flags. Its codes are replaced, not
    // merged, so the caller has to pass the full list.
    if (FindNamedElem("Block", name)) {
        m_doc.SetAttrib("A", flags);
    } else {
        m_doc.AddElem("Block");
        m_doc.SetAttrib("N", name);
        m_doc.SetAttrib("A", flags);
        SaveDocument();
    }
    m_doc.SetData(JoinList(codes));
    SaveDocument();
}

void CSecBlockManager::SaveBlock(CSecBlock* block, bool /*replace: every path replaces the list*/)
{
    if (!block)
        return;
    WriteBlocksXml(block->m_strName, MemberCodes(*block), block->m_wFlags);
    block->m_dwModified = 0;
}

void CSecBlockManager::WriteBlockKinds(const std::string& kindName, const std::vector<std::string>& names)
{
    if (!EnterContainer("BlockKinds", true))
        return;
    // A kind written again keeps the place of its element.
    if (!FindNamedElem("BlockKind", kindName)) {
        m_doc.AddElem("BlockKind");
        m_doc.SetAttrib("N", kindName);
    }
    m_doc.SetAttrib("A", 2);
    m_doc.SetData(JoinList(names));
    SaveDocument();
}

void CSecBlockManager::SaveBlockKind(CSecBlock* kind)
{
    if (!kind || kind->HasFlags(BLOCK_FLAG_GENERATED))
        return;
    std::vector<std::string> names;
    for (const CSecBlock* child : kind->Children())
        names.push_back(child->m_strName);
    WriteBlockKinds(kind->m_strName, names);
    kind->m_dwModified = 0;
}

void CSecBlockManager::AddBlockToKindXml(const std::string& kindName, const std::string& blockName)
{
    if (!EnterContainer("BlockKinds", true))
        return;
    if (!FindNamedElem("BlockKind", kindName)) {
        m_doc.AddElem("BlockKind");
        m_doc.SetAttrib("N", kindName);
        m_doc.SetAttrib("A", 2);
    }
    std::string text = m_doc.GetData();
    // Whole pieces are compared, as a text search would find "A" in "AB". Returning without a save
    // loses nothing: a kind just added has no data and cannot match.
    for (const std::string& piece : SplitList(text))
        if (piece == blockName)
            return;
    if (!text.empty())
        text += ',';
    text += blockName;
    m_doc.SetData(text);
    SaveDocument();
}

int CSecBlockManager::SaveBlockToKind(CSecBlock* block, const std::string& kindName)
{
    // Only known members count: a block with nothing but unknown codes is not written, and the
    // number returned leaves those codes out although MemberCodes writes them.
    if (!block || block->Members().empty())
        return 0;
    // The hold spans both writes, so the block and its entry in the kind reach the file together.
    CSaveHold hold(*this);
    WriteBlocksXml(block->m_strName, MemberCodes(*block), BLOCK_FLAG_USER);
    AddBlockToKindXml(kindName, block->m_strName);
    return static_cast<int>(block->Members().size());
}

void CSecBlockManager::WriteOftenBlocks()
{
    if (!EnterContainer("OftenBlocks", true))
        return;
    // The old elements go first, since LoadOftenBlocks reads each one it finds and would bring
    // back names taken off the list.
    while (m_doc.FindElem("OftenBlock"))
        m_doc.RemoveElem();
    std::vector<std::string> names;
    for (const CSecBlock* b : m_arrOftenBlocks)
        names.push_back(b->m_strName);
    m_doc.AddElem("OftenBlock");
    m_doc.SetAttrib("N", LoadResString(63654)); // 常用板块
    m_doc.SetData(JoinList(names));
    SaveDocument();
}

void CSecBlockManager::WriteColorSets()
{
    if (!EnterContainer("ColorSets", true))
        return;
    while (m_doc.FindElem("ColorSet"))
        m_doc.RemoveElem();
    for (int i = 0; i < kBlockColorSetCount; ++i) {
        const SBlockColorSet& set = m_ColorSets[i];
        if (!set.enabled || !set.block)
            continue;
        m_doc.AddElem("ColorSet");
        // The slot number is stored because unused sets are left out: with sets 0 and 3 in use,
        // "I" is 0 and 3.
        m_doc.SetAttrib("I", Format("%d", i));
        // Written signed, so a colour of 0xFFFFFFFF becomes -1; the cast to uint32_t in
        // LoadColorSets turns that back into the same bits.
        m_doc.SetAttrib("C", Format("%d", static_cast<int>(set.color)));
        m_doc.SetAttrib("B", set.block->m_strName);
    }
    SaveDocument();
}

void CSecBlockManager::SaveAll()
{
    CSaveHold hold(*this);
    // Blocks and kinds share this list but go to different containers. The often-used blocks and
    // the colour sets are not tested for changes, so they are written each time.
    for (CSecBlock& b : m_lstBlocks) {
        if (!b.IsModified() || b.HasFlags(BLOCK_FLAG_GENERATED))
            continue;
        if (b.IsGroup())
            SaveBlockKind(&b);
        else
            SaveBlock(&b, true);
    }
    WriteOftenBlocks();
    WriteColorSets();
}
