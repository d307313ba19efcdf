/*
 * Supplies the names offered for trade signals and entry prices, the first from consecutive string
 * resources, the second from the choices of a setting.
 */
#include "formulatools/TradeSignalChoices.h"

#include "foundation/profile/SettingsSchema.h"
#include "foundation/util/TextHelpers.h"
#include "resources/StringTable.h"

namespace {

constexpr unsigned kFirstSignalName = 62310;

} // namespace

std::vector<std::string> TradeSignalNames()
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < kTradeSignalCount; ++i)
        names.push_back(LoadResString(kFirstSignalName + i));
    return names;
}

std::vector<std::string> TradeEntryPriceNames()
{
    // The screening's entry price is a price kind too: one list of names.
    size_t count = 0;
    const SSettingSchemaEntry* schema = GetSettingsSchema(count);
    std::vector<std::string> names;
    // Without that setting in the schema the list stays empty; its choices are one text parted by
    // ";".
    for (size_t i = 0; i < count; ++i)
        if (schema[i].id == SET_SCREEN_ENTRY_PRICE)
            SplitString(schema[i].choices, names, ";");
    return names;
}
