#pragma once
// The commands a user can put on a chart's quick tool bar: one fixed table of
// groups and the commands inside them, shown as a two-level tree by the quick
// tool bar's settings dialog. Each record says when its button may run
// (always, only on period charts, only on the intraday chart) and who gets
// the command (the chart view or the main window).

#include <cstdint>
#include <string>
#include <vector>

struct SCommandTreeItem {
    // When a button of the command may run.
    enum Availability : uint32_t { AVAIL_ALWAYS = 0, AVAIL_NOT_INTRADAY = 1, AVAIL_INTRADAY_ONLY = 2 };
    // Who receives the command.
    enum Receiver : uint32_t { TO_CHART_VIEW = 0, TO_MAIN_WINDOW = 1 };

    uint32_t parent = 0;  // 0 at the top; inside a group, the group's number
    uint32_t command = 0; // a group record holds its group number (1 to 6)
    uint32_t availability = AVAIL_ALWAYS;
    uint32_t receiver = TO_CHART_VIEW;
    const char* caption = "";
    const char* shortName = ""; // one to three characters; empty for groups
};

// The 115 records in their fixed order.
const std::vector<SCommandTreeItem>& CommandTreeItems();

// One entry of the tree as shown: a top-level record and the records under
// it (empty for a command at the top and for a group whose commands are all
// left out).
struct SCommandTreeNode {
    const SCommandTreeItem* item = nullptr;
    std::vector<const SCommandTreeItem*> children;
};

// The tree in table order without the commands whose ids are in placed (the
// tools already on the bar); a placed top-level command goes with its
// children. Nothing is sorted.
std::vector<SCommandTreeNode> CommandTreeWithout(const std::vector<uint32_t>& placed);
