#pragma once
// The rows of the common-settings page: a fixed selection of the user
// settings, grouped by category, each shown as the kind of entry its type
// asks for, and the way an edited row goes back into the settings. A
// drop-down row exists only while the stored value is one of its choices.

#include <cstdint>
#include <string>
#include <vector>

class CSettingsManager;

enum class SettingRowKind { List, YesNo, Number, Decimal, Text };

// One choice of a choice setting: a text "value,shown" stores the part
// before the comma and shows the part after it; any other text shows itself
// and stores its position.
struct SSettingChoice {
    std::string stored;
    std::string shown;
};
std::vector<SSettingChoice> SplitSettingChoices(const std::string& choices);

struct SSettingRow {
    uint16_t id = 0;
    SettingRowKind kind = SettingRowKind::Text;
    std::string caption;
    std::string description;
    std::string value; // as shown: the choice's text, "是"/"否", the number
    std::vector<std::string> choices; // List rows: the texts offered
};

struct SSettingCategory {
    std::string caption;
    std::vector<SSettingRow> rows;
};

// The page's categories and rows in their order, from the settings as they are now.
std::vector<SSettingCategory> BuildCommonSettingRows(const CSettingsManager& settings);

// Stores the shown text of a row into the setting of that caption; false
// when there is no such setting or the text does not suit it (the setting
// keeps its value).
bool StoreSettingRow(CSettingsManager& settings, const std::string& caption, SettingRowKind kind,
                     const std::string& shown);

// Every row back into the settings, in order; each refused row is told to the
// user as its caption followed by "[设置有误,请重新设置！]". Gives the number refused.
int StoreSettingRows(CSettingsManager& settings, const std::vector<SSettingCategory>& categories);
