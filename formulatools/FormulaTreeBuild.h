#pragma once
// The items a formula tree shows, built from the program's formula tree
// without any window: the top item "指标系统", a kind item per listed class
// with its formulas (under their groups, their modification dates or
// directly), the pattern and composite-condition sections and the two fixed
// condition items. A tree control mirrors the result into its items; tests
// and the benchmark read it directly.
//
// Building may add group names to the classes' group lists (list mode 0
// files every formula under its group and learns the groups it meets); it
// changes nothing else of the formula tree. The nodes point at the formula
// tree's objects, which stay the formula tree's: a node is good only until
// the next change of the formula tree, so callers build again after one.

#include "formulatools/FormulaTreeModes.h"
#include "platform/core/GdiTypes.h"

#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;

struct SFormulaTreeNode {
    std::string text;
    FormulaTreeItemKind kind = FTI_NONE;
    int image = -1;
    bool bold = false;
    COLORREF colour = 0;
    int classIndex = -1;         // the kind class the item lies in; -1 outside the classes
    const void* data = nullptr;  // CFormulaClass*, CFormulaObject*, a pattern or composite condition
    bool expanded = false;
    std::vector<SFormulaTreeNode> children;
};

// One pattern or composite condition the sections list.
struct SFormulaTreeSectionEntry {
    std::string name;
    const void* object = nullptr;
};

struct SFormulaTreeFill {
    uint32_t mask = kDefaultFormulaKindMask;
    uint16_t listMode = FLM_BY_GROUP;
    uint16_t treeMode = 0;
    bool editable = false;
    COLORREF leafColour = RGB(48, 48, 48);
    COLORREF branchColour = RGB(0, 0, 64);
    std::vector<SFormulaTreeSectionEntry> patterns;   // in the pattern group's order
    std::vector<SFormulaTreeSectionEntry> composites; // in the store's order
    const CFormulaObject* financePlaceholder = nullptr;
    const CFormulaObject* realtimePlaceholder = nullptr;
};

// The top item with everything below it.
SFormulaTreeNode BuildFormulaTreeNodes(CFormulaTree& tree, const SFormulaTreeFill& fill);

// Text, image, weight and colour of a formula's item: name, a blank and the
// description, "(加密)" behind it for a formula with an edit password; bold
// in the K-line common list; gold and bold when newly imported, else coloured
// by its common lists (both blue, K-line teal, intraday olive, none leaf).
struct SFormulaItemLook {
    std::string text;
    int image = 7;
    bool bold = false;
    COLORREF colour = 0;
};
SFormulaItemLook FormulaItemLook(const CFormulaObject& formula, COLORREF leafColour);

// The group item a formula is filed under in list mode 0 ("其它" without a
// group) and in list mode 4 ("%Y-%m-%d" of its China-time modification date,
// "历史" without one).
std::string FormulaGroupName(const CFormulaObject& formula);
std::string FormulaDateGroupName(const CFormulaObject& formula);
// The group that is always there and can be neither deleted nor renamed.
const char* OtherGroupName();

// Items found along the tree in display order (depth first), for walks
// that step through formulas.
void CollectFormulaNodes(const SFormulaTreeNode& root, std::vector<const SFormulaTreeNode*>& out);
