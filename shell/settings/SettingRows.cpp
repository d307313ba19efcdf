/*
 * Turns user settings into the rows of a settings page and writes edited rows back.
 * BuildCommonSettingRows looks up a fixed list of ids and has RowOf turn each setting into display
 * text; StoreSettingRows passes each row to StoreSettingRow, which turns the text back according
 * to the row's kind. Both directions read a choice list through SplitSettingChoices, so they agree
 * on what is stored and what is shown.
 */
#include "shell/settings/SettingRows.h"

#include "foundation/profile/SettingsManager.h"
#include "foundation/util/TextHelpers.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

namespace {

struct SCategoryIds {
    const char* caption;
    std::vector<uint16_t> ids;
};

// The order in this table is the order on the page. An id that the settings do not know is passed
// over when the rows are built.
const std::vector<SCategoryIds>& PageCategories()
{
    static const std::vector<SCategoryIds> categories = {
        {"系统设置", {1, 2, 3, 101}},
        {"数据接收设置", {5, 6}},
        {"数据存储[0表示最多存储51200组数据]", {20, 16, 17, 18, 19, 106}},
        {"数据设置", {13, 12, 14, 79, 112, 113}},
        {"除权设置", {7, 8, 9, 10}},
        {"动态显示牌界面设置", {70, 26, 39, 63, 99, 45, 90, 102, 110, 115}},
        {"分析窗口界面设置", {37, 36, 32, 29, 31, 27, 33, 34, 35, 46, 47, 42, 43, 48, 49, 52, 64, 68}},
        {"其他设置", {71, 22, 23, 25, 24, 38, 40, 53, 57}},
    };
    return categories;
}

// The drop-down in CCommonSeetingsDlg offers the same two texts, and StoreSettingRow compares with
// kYes, so a changed wording must change in both places.
constexpr const char kYes[] = "是";
constexpr const char kNo[] = "否";

// False means that the row must not be shown. It may be half filled by then, and the caller drops
// it.
bool RowOf(const SSettingItem& s, SSettingRow& row)
{
    row.id = s.id;
    row.caption = s.name;
    row.description = s.description;
    switch (s.type) {
    case SETTING_CHOICE: {
        const std::vector<SSettingChoice> choices = SplitSettingChoices(s.choices);
        const std::string current = Format("%d", s.IntValue());
        bool found = false;
        for (const SSettingChoice& c : choices) {
            row.choices.push_back(c.shown);
            // Compared as text: with the choices "10,Slow;20,Fast" and the value 20 the row shows
            // Fast. A stored part "020" would not match, and of two equal ones the first wins.
            if (!found && c.stored == current) {
                row.value = c.shown;
                found = true;
            }
        }
        row.kind = SettingRowKind::List;
        return found;
    }
    case SETTING_BOOL:
        row.kind = SettingRowKind::YesNo;
        row.value = s.IntValue() == 1 ? kYes : kNo;
        return true;
    case SETTING_INT:
        row.kind = SettingRowKind::Number;
        row.value = Format("%d", s.IntValue());
        return true;
    case SETTING_FLOAT:
        row.kind = SettingRowKind::Decimal;
        // The inner Format builds the pattern: 2 decimals give "%.2f", so 3.14159 shows as 3.14.
        row.value = Format(Format("%%.%df", static_cast<int>(s.decimals)).c_str(), static_cast<double>(s.FloatValue()));
        return true;
    case SETTING_STRING:
        row.kind = SettingRowKind::Text;
        row.value = s.valueText;
        return true;
    default: return false;
    }
}

} // namespace

std::vector<SSettingChoice> SplitSettingChoices(const std::string& choices)
{
    std::vector<std::string> items;
    SplitStringEx(items, choices, ";", true);
    std::vector<SSettingChoice> result;
    // Counts each non-empty item, with or without a comma: "A;5,B;C" stores 0 for A, 5 for B and 2
    // for C. Only the first comma divides, so "1,a,b" shows "a,b".
    int position = 0;
    for (const std::string& item : items) {
        if (item.empty())
            continue;
        const size_t comma = item.find(',');
        if (comma != std::string::npos)
            result.push_back({item.substr(0, comma), item.substr(comma + 1)});
        else
            result.push_back({Format("%d", position), item});
        ++position;
    }
    return result;
}

std::vector<SSettingCategory> BuildCommonSettingRows(const CSettingsManager& settings)
{
    std::vector<SSettingCategory> result;
    for (const SCategoryIds& category : PageCategories()) {
        SSettingCategory out;
        out.caption = category.caption;
        for (uint16_t id : category.ids) {
            const SSettingItem* s = settings.FindSetting(id);
            SSettingRow row;
            if (s && RowOf(*s, row))
                out.rows.push_back(std::move(row));
        }
        // A category is kept even when none of its rows could be built.
        result.push_back(std::move(out));
    }
    return result;
}

bool StoreSettingRow(CSettingsManager& settings, const std::string& caption, SettingRowKind kind,
                     const std::string& shown)
{
    SSettingItem* s = settings.FindSettingByName(caption);
    if (!s)
        return false;
    std::string text;
    switch (kind) {
    case SettingRowKind::List: {
        for (const SSettingChoice& c : SplitSettingChoices(s->choices))
            if (c.shown == shown) {
                text = c.stored;
                break;
            }
        // Empty text stands for no match, so a choice with an empty stored part is refused as
        // well.
        if (text.empty())
            return false;
        break;
    }
    case SettingRowKind::YesNo: text = shown == kYes ? "1" : "0"; break;
    case SettingRowKind::Number:
    case SettingRowKind::Decimal:
        // Only a whole number (or one with a point): "12abc" is no number,
        // although the settings would read its leading digits.
        text = Trim(shown);
        if (!IsNumberString(text, kind == SettingRowKind::Decimal))
            return false;
        break;
    case SettingRowKind::Text: text = shown; break;
    }
    return settings.SetValueText(*s, text) == 1;
}

// A refused row does not stop the others, and rows stored before it stay stored.
int StoreSettingRows(CSettingsManager& settings, const std::vector<SSettingCategory>& categories)
{
    int refused = 0;
    for (const SSettingCategory& category : categories)
        for (const SSettingRow& row : category.rows)
            if (!StoreSettingRow(settings, row.caption, row.kind, row.value)) {
                ++refused;
                QVMessageBox(row.caption + "[设置有误,请重新设置！]", MB_OK | MB_ICONWARNING);
            }
    return refused;
}
