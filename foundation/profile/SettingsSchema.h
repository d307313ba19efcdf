#pragma once
// The built-in schema of the user settings: caption, type, default and choices
// of every setting, from which the settings manager fills itself.

#include "foundation/profile/SettingIds.h"

#include <cstddef>
#include <cstdint>

enum SettingType : uint16_t {
    SETTING_INT = 2,
    SETTING_FLOAT = 4,
    SETTING_STRING = 8,
    SETTING_BOOL = 16,
    SETTING_CHOICE = 32,
};

struct SSettingSchemaEntry {
    uint16_t id;
    const char* name;      // caption in the settings dialog and the file
    uint16_t type;
    const char* valueText; // the default as text ("%d"; floats with their decimals)
    const char* choices;   // choice captions joined with ';'
    uint32_t decimals;     // digits after the point of a float default
    const char* description;
};

// The 113 entries.
const SSettingSchemaEntry* GetSettingsSchema(size_t& count);
