#pragma once
// Where the keyboard wizard gathers its candidates: the master list, the
// formula tree and the block tree directly, the chart window's schemes and
// pages and the web links through the interface their windows implement.

#include "shell/keyboard/KeyboardItemKinds.h"

#include <vector>

class CFormulaTree;
class CSecBlockManager;
class CSecuritiesList;
class CSettingsManager;

// Adds the candidates of one typed first character (upper-cased when a letter).
class IKeyboardItemSource {
public:
    virtual ~IKeyboardItemSource() = default;
    virtual void AddKeyboardItems(char32_t first, std::vector<SKeyboardItem>& items) const = 0;
};

// What the wizard asks of a chart view that opens it: its schemes and pages
// as candidates, and the cycle a typed cycle form picks.
class IKeyboardChartOwner {
public:
    virtual ~IKeyboardChartOwner() = default;
    // False while the view has no chart logic view.
    virtual bool HasChartLogicView() const = 0;
    virtual const IKeyboardItemSource* GetLayoutItems() const = 0;
    virtual void SetCycle(int cycle) = 0;
};

struct SKeyboardSources {
    const CSecuritiesList* securities = nullptr;
    const CFormulaTree* formulas = nullptr;
    const CSecBlockManager* blocks = nullptr;
    const IKeyboardItemSource* webLinks = nullptr;
    // Set when the owner is a chart view.
    IKeyboardChartOwner* chart = nullptr;
    // Where typed cycle forms store their lengths.
    CSettingsManager* settings = nullptr;
    // The main frame shows full screen: "99" turns it off.
    bool fullScreen = false;
};
