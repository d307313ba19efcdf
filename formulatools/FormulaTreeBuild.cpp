/*
 * Builds the formula tree as plain nodes, from which a tree control can be filled.
 * BuildFormulaTreeNodes makes a branch for each class in the mask; FillClass leaves out what
 * Skipped rejects, puts the rest under group or date nodes when the mode asks for it, and sorts.
 * Sections for patterns, composites, finance and realtime follow. Nodes point to the classes and
 * formulas and do not own them, so they must be rebuilt once one of those is deleted. Filling by
 * group also rewrites the class's list of groups.
 */
#include "formulatools/FormulaTreeBuild.h"

#include "formula/FormulaClass.h"
#include "formula/FormulaTree.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

constexpr int kSectionImage = 28;
constexpr int kGroupImage = 29;
// Times up to and including this value count as no date.
constexpr uint32_t kNoModificationTime = 86400;

SFormulaTreeNode Node(std::string text, FormulaTreeItemKind kind, int image, bool bold, COLORREF colour,
                      const void* data, int classIndex = -1)
{
    SFormulaTreeNode n;
    n.text = std::move(text);
    n.kind = kind;
    n.image = image;
    n.bold = bold;
    n.colour = colour;
    n.data = data;
    n.classIndex = classIndex;
    return n;
}

// Items inserted sorted take their place in the byte order of their GBK
// text, after equal ones, as a tree control's sorted insertion puts them.
void SortByText(std::vector<SFormulaTreeNode>& nodes)
{
    if (nodes.size() < 2)
        return;
    // The keys are converted once here, not at each comparison. Indexes are sorted in place of
    // nodes, so that keys and nodes stay matched.
    std::vector<std::string> keys;
    keys.reserve(nodes.size());
    for (const SFormulaTreeNode& n : nodes)
        keys.push_back(Utf8ToGbk(n.text));
    std::vector<size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string& ka = keys[a];
        const std::string& kb = keys[b];
        // Compared as unsigned bytes: where char is signed, the bytes of Chinese characters would
        // be negative and sort before ASCII letters.
        return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    std::vector<SFormulaTreeNode> sorted;
    sorted.reserve(nodes.size());
    // Each index occurs once in order, so no node is moved from twice.
    for (size_t i : order)
        sorted.push_back(std::move(nodes[i]));
    nodes = std::move(sorted);
}

// The list mode and the tree mode filter independently; a formula has to pass both. The common
// list keeps what is in the day list, the intraday list or both.
bool Skipped(const CFormulaObject& f, const SFormulaTreeFill& fill)
{
    if (fill.listMode == FLM_COMMON && !f.m_bInDayList && !f.m_bInIntradayList)
        return true;
    if (fill.listMode == FLM_USER && f.IsSystem())
        return true;
    if (fill.treeMode == kCorrelationTreeMode && (f.m_wCodeFlags & kReadsOtherSecuritiesFlag) == 0)
        return true;
    return false;
}

// A group node is made when its first formula turns up, so a group whose formulas are all skipped
// gets no node and, in the by-group mode, no place in m_arrGroups.
void FillClass(CFormulaClass& cls, int classIndex, const SFormulaTreeFill& fill, SFormulaTreeNode& kindItem)
{
    const bool grouped = fill.listMode == FLM_BY_GROUP || fill.listMode == FLM_BY_DATE;
    // Grouping learns the groups again from the formulas; the other modes
    // leave the class's groups as they are, so the move dialog keeps its
    // choices whatever the tree shows.
    if (fill.listMode == FLM_BY_GROUP)
        cls.m_arrGroups.clear();
    // Holds positions, not pointers, because adding a group may move the children in memory.
    std::unordered_map<std::string, size_t> groupAt;
    for (int i = 0; i < cls.GetCount(); ++i) {
        const CFormulaObject* f = cls.GetFormula(i);
        if (!f || Skipped(*f, fill))
            continue;
        SFormulaTreeNode* parent = &kindItem;
        if (grouped) {
            const std::string name = fill.listMode == FLM_BY_GROUP ? FormulaGroupName(*f) : FormulaDateGroupName(*f);
            // The size before the push is the position the new node will get. This holds because a
            // grouped class has only group nodes as direct children and they are not sorted until
            // the loop is over.
            auto [it, added] = groupAt.emplace(name, kindItem.children.size());
            if (added) {
                kindItem.children.push_back(Node(name, FTI_GROUP, kGroupImage, true, fill.branchColour, nullptr, classIndex));
                // Dates are no groups of the class.
                if (fill.listMode == FLM_BY_GROUP && cls.IndexOfGroup(name) < 0)
                    cls.m_arrGroups.push_back(name);
            }
            parent = &kindItem.children[it->second];
        }
        const SFormulaItemLook look = FormulaItemLook(*f, fill.leafColour);
        parent->children.push_back(Node(look.text, FTI_FORMULA, look.image, look.bold, look.colour, f, classIndex));
    }
    if (grouped) {
        for (SFormulaTreeNode& group : kindItem.children)
            SortByText(group.children);
    }
    // Sorting the groups makes the positions in groupAt stale, so it must come after the loop.
    // Dates come out oldest first, as year, month and day have fixed widths, and "历史" follows
    // them, since its GBK bytes are higher than digits.
    SortByText(kindItem.children);
    // A mask of 1 shows the first class alone, which is then opened at once.
    kindItem.expanded = fill.editable || fill.mask == 1;
}

// The section is added even when entries is empty. Unsorted sections keep the caller's order.
void AppendSection(SFormulaTreeNode& top, const char* caption, FormulaTreeItemKind sectionKind,
                   FormulaTreeItemKind entryKind, const std::vector<SFormulaTreeSectionEntry>& entries, bool sorted,
                   const SFormulaTreeFill& fill)
{
    SFormulaTreeNode section = Node(caption, sectionKind, kSectionImage, true, fill.branchColour, nullptr);
    for (const SFormulaTreeSectionEntry& e : entries)
        section.children.push_back(Node(e.name, entryKind, 0, false, fill.leafColour, e.object));
    if (sorted)
        SortByText(section.children);
    section.expanded = true;
    top.children.push_back(std::move(section));
}

} // namespace

const char* OtherGroupName()
{
    // Loaded once, on the first call, so the pointer returned stays valid; the string table has to
    // be ready by then.
    static const std::string name = LoadResString(62218);
    return name.c_str();
}

// A formula without a group and one whose group is spelled like the default name share one node.
std::string FormulaGroupName(const CFormulaObject& formula)
{
    return formula.m_strGroup.empty() ? std::string(OtherGroupName()) : formula.m_strGroup;
}

std::string FormulaDateGroupName(const CFormulaObject& formula)
{
    if (formula.m_dwModifyTime <= kNoModificationTime)
        return "历史";
    const ChinaDateTime t = ToChinaTime(formula.m_dwModifyTime);
    return Format("%04d-%02d-%02d", t.year, t.month, t.day);
}

// The colour goes by the first case that fits: newly imported, in both lists, day list only,
// intraday list only, neither. Bold marks the day list, so a formula in the intraday list alone is
// coloured but not bold.
SFormulaItemLook FormulaItemLook(const CFormulaObject& formula, COLORREF leafColour)
{
    SFormulaItemLook look;
    look.text = formula.m_strName + " " + formula.m_strDescription;
    if (formula.m_bLocked && !formula.m_strLockWord.empty())
        look.text += "(加密)";
    look.image = GetFormulaImageIndex(&formula);
    look.bold = formula.m_bInDayList != 0;
    // Must be tested first, as a new import may be in the lists too and would otherwise take their
    // colour.
    if (formula.m_bNewlyImported) {
        look.bold = true;
        look.colour = RGB(239, 185, 21);
    } else if (formula.m_bInDayList && formula.m_bInIntradayList) {
        look.colour = RGB(0, 0, 255);
    } else if (formula.m_bInDayList) {
        look.colour = RGB(0, 128, 128);
    } else if (formula.m_bInIntradayList) {
        look.colour = RGB(128, 128, 0);
    } else {
        look.colour = leafColour;
    }
    return look;
}

SFormulaTreeNode BuildFormulaTreeNodes(CFormulaTree& tree, const SFormulaTreeFill& fill)
{
    SFormulaTreeNode top = Node("指标系统", FTI_TOP, kSectionImage, true, fill.branchColour, nullptr);
    for (int k = 0; k < CFormulaTree::kClassCount; ++k) {
        CFormulaClass* cls = tree.GetClass(k);
        // Bit k of the mask stands for class k: a mask of 5 shows classes 0 and 2.
        if (!cls || (fill.mask & (1u << k)) == 0)
            continue;
        SFormulaTreeNode kindItem = Node(cls->m_strCaption, FTI_CLASS, kSectionImage, true, fill.branchColour, cls, k);
        FillClass(*cls, k, fill, kindItem);
        top.children.push_back(std::move(kindItem));
    }
    if (fill.mask & FTM_PATTERNS)
        AppendSection(top, "模式匹配", FTI_PATTERN_SECTION, FTI_PATTERN, fill.patterns, true, fill);
    if (fill.mask & FTM_COMPOSITES)
        AppendSection(top, "组合条件", FTI_COMPOSITE_SECTION, FTI_COMPOSITE, fill.composites, false, fill);
    // This entry and the realtime one have no children; the caller's placeholder is their data.
    if (fill.mask & FTM_FINANCE)
        top.children.push_back(
            Node("基本面条件", FTI_FINANCE, kSectionImage, true, fill.branchColour, fill.financePlaceholder));
    if (fill.mask & FTM_REALTIME)
        top.children.push_back(
            Node("动态行情", FTI_REALTIME, kSectionImage, true, fill.branchColour, fill.realtimePlaceholder));
    top.expanded = true;
    return top;
}

// Walks depth first, so formulas come in the order they are shown. Results are added to what out
// already holds and point into root, so they last only while its nodes stay unchanged.
void CollectFormulaNodes(const SFormulaTreeNode& root, std::vector<const SFormulaTreeNode*>& out)
{
    if (root.kind == FTI_FORMULA)
        out.push_back(&root);
    for (const SFormulaTreeNode& child : root.children)
        CollectFormulaNodes(child, out);
}
