#include "quotelists/FieldMenu.h"

#include "quotelists/FieldCatalog.h"

namespace {

struct SGroupRange {
    const char* caption;
    uint32_t first;
    uint32_t last;
};

// Basic quotes are 1, 2 and then 12 to 66; the code-and-name pair never breaks the column.
constexpr SGroupRange kGroups[] = {
    {"基本行情", 12, 66}, // string 62573
    {"股本数据", 411, 427}, // 62575
    {"财务数据", 451, 484}, // 62576
    {"其它数据", 511, 513},
};
constexpr SGroupRange kPoolGroup = {"股票池数据", 551, 556}; // 63175

void AddItem(const CFieldCatalog& catalog, uint32_t fieldId, int position, int& n, SFieldMenuGroup& group)
{
    const SFieldDefItem* def = catalog.FindFieldDef(fieldId);
    if (!def)
        return;
    SFieldMenuItem item;
    item.command = ID_FIELD_MENU_FIRST + static_cast<unsigned>(n++);
    item.fieldId = fieldId;
    item.caption = def->caption;
    item.columnBreak = position > 0 && position % kFieldMenuColumnItems == 0;
    group.items.push_back(std::move(item));
}

} // namespace

SFieldMenuModel BuildFieldMenuModel(const CFieldCatalog& catalog, bool withPoolFields)
{
    SFieldMenuModel model;
    model.withPoolFields = withPoolFields;
    int n = 0;
    std::vector<SGroupRange> groups(std::begin(kGroups), std::end(kGroups));
    if (withPoolFields)
        groups.push_back(kPoolGroup);
    for (size_t g = 0; g < groups.size(); ++g) {
        model.groupStart.push_back(n);
        SFieldMenuGroup group;
        group.caption = groups[g].caption;
        if (g == 0) {
            // The running number is the position here: code and name come first.
            int position = 0;
            for (uint32_t id : {1u, 2u})
                AddItem(catalog, id, position++, n, group);
            for (uint32_t id = groups[g].first; id <= groups[g].last; ++id)
                AddItem(catalog, id, static_cast<int>(group.items.size()), n, group);
        } else {
            for (uint32_t id = groups[g].first; id <= groups[g].last; ++id)
                AddItem(catalog, id, static_cast<int>(id - groups[g].first), n, group);
        }
        model.groups.push_back(std::move(group));
    }
    model.groupStart.push_back(n);
    return model;
}

uint32_t FieldOfMenuCommand(const SFieldMenuModel& model, unsigned command)
{
    // The items carry their field ids, so a catalogue that lacks a field of
    // a range cannot shift the fields after it.
    if (command < ID_FIELD_MENU_FIRST || command > ID_FIELD_MENU_LAST)
        return 0;
    for (const SFieldMenuGroup& group : model.groups)
        for (const SFieldMenuItem& item : group.items)
            if (item.command == command)
                return item.fieldId;
    return 0;
}
