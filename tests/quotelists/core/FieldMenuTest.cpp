// The field menu's numbering and columns, and the list-column dialog's rules:
// the two lists under its buttons, the buttons' states, and the style's
// columns rebuilt from the chosen fields.

#include "quotelists/ColumnChooser.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/FieldMenu.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Captions(const SFieldMenuModel& m)
{
    std::vector<std::string> out;
    for (const SFieldMenuGroup& g : m.groups)
        out.push_back(g.caption);
    return out;
}

// Commands count the fields from 6601 on without a gap between groups. groupStart holds the index
// of each group's first field and ends with the total: 6658 is index 57, the first field of the
// second group, and 6711 is index 110, the last. Commands outside the range give field 0.
TEST(FieldMenuTest, CommandsNumberTheFieldsAcrossTheGroups)
{
    const SFieldMenuModel menu = BuildFieldMenuModel(GetFieldCatalog(), false);
    EXPECT_EQ(Captions(menu), (std::vector<std::string>{"基本行情", "股本数据", "财务数据", "其它数据"}));
    EXPECT_EQ(menu.groupStart, (std::vector<int>{0, 57, 74, 108, 111}));
    struct Case {
        unsigned command;
        uint32_t field;
    } cases[] = {{6601, 1}, {6602, 2}, {6603, 12}, {6657, 66}, {6658, 411}, {6674, 427}, {6675, 451},
                 {6708, 484}, {6709, 511}, {6711, 513}, {6712, 0}, {6600, 0}, {6900, 0}, {32915, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FieldOfMenuCommand(menu, c.command), c.field) << c.command;
}

// The break belongs to the item that opens the new column: field 45 at index 35 leaves 35 items in
// the first column and 22 in the second. No other group has a break.
TEST(FieldMenuTest, TheBasicGroupBreaksIntoASecondColumnAtField45)
{
    const SFieldMenuModel menu = BuildFieldMenuModel(GetFieldCatalog(), false);
    const SFieldMenuGroup& basic = menu.groups.at(0);
    ASSERT_EQ(basic.items.size(), 57u);
    std::vector<uint32_t> breaks;
    for (const SFieldMenuGroup& g : menu.groups)
        for (const SFieldMenuItem& item : g.items)
            if (item.columnBreak)
                breaks.push_back(item.fieldId);
    EXPECT_EQ(breaks, std::vector<uint32_t>{45});
    EXPECT_EQ(basic.items[35].fieldId, 45u);
    EXPECT_EQ(basic.items[0].caption, "代码");
    EXPECT_EQ(basic.items[2].caption, "前收");
}

// The pool fields follow the 111 ordinary ones, so command 6712, which gives no field in the plain
// menu, is now the first of them. Six fields take the commands up to 6717.
TEST(FieldMenuTest, ThePoolListHasAFifthGroup)
{
    const SFieldMenuModel menu = BuildFieldMenuModel(GetFieldCatalog(), true);
    ASSERT_EQ(menu.groups.size(), 5u);
    EXPECT_EQ(menu.groups[4].caption, "股票池数据");
    EXPECT_TRUE(menu.withPoolFields);
    EXPECT_EQ(FieldOfMenuCommand(menu, 6712), 551u);
    EXPECT_EQ(FieldOfMenuCommand(menu, 6717), 556u);
    EXPECT_EQ(FieldOfMenuCommand(menu, 6718), 0u);
}

// The groups themselves do not depend on the catalogue; only their items do.
TEST(FieldMenuTest, AnEmptyCatalogueGivesEmptyGroupsAndNoFields)
{
    CFieldCatalog empty;
    empty.ClearFieldCatalog();
    const SFieldMenuModel menu = BuildFieldMenuModel(empty, false);
    ASSERT_EQ(menu.groups.size(), 4u);
    for (const SFieldMenuGroup& g : menu.groups)
        EXPECT_TRUE(g.items.empty());
    EXPECT_EQ(FieldOfMenuCommand(menu, 6601), 0u);
    EXPECT_TRUE(ColumnChooserFields(empty).empty());
}

TEST(ColumnChooserTest, OffersTheFieldsThatAreNotChosen)
{
    const std::vector<uint32_t> all = ColumnChooserFields(GetFieldCatalog());
    // These are the first three menu groups, 57 + 17 + 34 = 108 fields. The fourth menu group is
    // not offered, so the last field is 484, the end of the third.
    EXPECT_EQ(all.size(), 2u + 55u + 17u + 34u);
    EXPECT_EQ(all.front(), 1u);
    EXPECT_EQ(all.back(), 484u);
    const std::vector<uint32_t> rest = AvailableColumnFields(GetFieldCatalog(), {2, 12, 411});
    EXPECT_EQ(rest.size(), all.size() - 3);
    EXPECT_EQ(std::find(rest.begin(), rest.end(), 12u), rest.end());
    EXPECT_EQ(rest[0], 1u);
    EXPECT_EQ(rest[1], 13u);
}

// The second argument holds indexes into the available list. They are given as 3, 1, 2, yet the
// fields arrive in list order as 12, 13, 14. The result holds the new indexes in the current list.
TEST(ColumnChooserTest, AddingWithoutSelectionPutsTheFieldsAtTheTopInOfferOrder)
{
    std::vector<uint32_t> available = {1, 12, 13, 14, 15};
    std::vector<uint32_t> current = {2, 16};
    const std::vector<int> placed = MoveFieldsToCurrent(available, {3, 1, 2}, current, {});
    EXPECT_EQ(current, (std::vector<uint32_t>{12, 13, 14, 2, 16}));
    EXPECT_EQ(available, (std::vector<uint32_t>{1, 15}));
    EXPECT_EQ(placed, (std::vector<int>{0, 1, 2}));
}

// Of the selected indexes 1 and 2 the last one counts: it is field 16, and the new fields land
// before it at indexes 2 and 3.
TEST(ColumnChooserTest, AddingGoesInFrontOfTheLastSelectedCurrentItem)
{
    std::vector<uint32_t> available = {12, 13};
    std::vector<uint32_t> current = {1, 2, 16, 17};
    MoveFieldsToCurrent(available, {0, 1}, current, {1, 2});
    EXPECT_EQ(current, (std::vector<uint32_t>{1, 2, 12, 13, 16, 17}));
}

// Index 7 lies outside the four current fields and is ignored. Indexes 3 and 1 again move in list
// order, giving 2 before 17, and they are put on top without sorting the available list by id.
TEST(ColumnChooserTest, RemovingPutsTheFieldsAtTheTopOfTheAvailableList)
{
    std::vector<uint32_t> available = {12, 13, 14};
    std::vector<uint32_t> current = {1, 2, 16, 17};
    const std::vector<int> placed = MoveFieldsToAvailable(available, current, {3, 1, 7});
    EXPECT_EQ(available, (std::vector<uint32_t>{2, 17, 12, 13, 14}));
    EXPECT_EQ(current, (std::vector<uint32_t>{1, 16}));
    EXPECT_EQ(placed, (std::vector<int>{0, 1}));
}

// The return value is the item's index after the move. Moving past an end keeps both index and
// list, and an index outside the list, such as 9, comes back as it was given.
TEST(ColumnChooserTest, OneItemMovesAndEndsStayPut)
{
    struct Case {
        int index;
        EColumnMove move;
        int to;
        std::vector<uint32_t> result;
    } cases[] = {
        {1, EColumnMove::Up, 0, {2, 1, 3, 4}},     {0, EColumnMove::Up, 0, {1, 2, 3, 4}},
        {1, EColumnMove::Down, 2, {1, 3, 2, 4}},   {3, EColumnMove::Down, 3, {1, 2, 3, 4}},
        {2, EColumnMove::Top, 0, {3, 1, 2, 4}},    {1, EColumnMove::Bottom, 3, {1, 3, 4, 2}},
        {9, EColumnMove::Top, 9, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> current = {1, 2, 3, 4};
        EXPECT_EQ(MoveCurrentField(current, c.index, c.move), c.to) << c.index;
        EXPECT_EQ(current, c.result) << c.index;
    }
}

// The first flag needs a selected available field, the second a selected current one. The other
// four need exactly one selected current item: the third and fifth an item above it, the fourth
// and sixth an item below it. That is why two selected of three set only the second.
TEST(ColumnChooserTest, ButtonsFollowTheListsAndTheSelection)
{
    using B = SColumnChooserButtons;
    struct Case {
        const char* what;
        size_t available, availableSelected, current;
        std::vector<int> selected;
        B expected;
    } cases[] = {
        {"nothing chosen, nothing selected", 108, 0, 0, {}, B{}},
        {"an available field selected", 108, 1, 0, {}, B{true}},
        {"one current item selected", 0, 0, 1, {0}, B{false, true}},
        {"the first of two", 5, 0, 2, {0}, B{false, true, false, true, false, true}},
        {"the last of three", 5, 2, 3, {2}, B{true, true, true, false, true, false}},
        {"two of three", 5, 0, 3, {0, 1}, B{false, true}},
        {"the middle of three", 0, 0, 3, {1}, B{false, true, true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnChooserButtonState(c.available, c.availableSelected, c.current, c.selected), c.expected)
            << c.what;
}

TEST(ColumnChooserTest, ChosenFieldsBecomeFreshColumnsWithTheirWidths)
{
    std::vector<tagSListColXmlItem> columns(5);
    // The old columns are filled with values that a fresh column does not have, so whatever
    // survives the rebuild fails a check below.
    for (tagSListColXmlItem& c : columns) {
        c.width = 140;
        c.attrib = kListColAttribFormula;
        c.shortText = "旧";
        c.colFlags.push_back({LISTCOL_SORTED, 1});
    }
    // Five columns become three, one for each field in the given order. The width depends on the
    // field, 85 for 2 and 411 but 60 for 12, and the old 140 is not kept.
    RebuildColumnsFromFields(columns, {2, 12, 411});
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].fieldId, 2u);
    EXPECT_EQ(columns[0].width, 85u);
    EXPECT_EQ(columns[1].width, 60u);
    EXPECT_EQ(columns[2].width, 85u);
    for (const tagSListColXmlItem& c : columns) {
        EXPECT_EQ(c.attrib, 0u);
        EXPECT_EQ(c.cycle, -1);
        EXPECT_TRUE(c.shortText.empty());
        EXPECT_TRUE(c.colFlags.empty());
    }
    // More fields than columns: fresh records at the end; the industry is wide.
    RebuildColumnsFromFields(columns, {1, 2, 16, 511});
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[3].fieldId, 511u);
    EXPECT_EQ(columns[3].width, 85u);
    EXPECT_EQ(columns[2].width, 60u);
}

} // namespace
