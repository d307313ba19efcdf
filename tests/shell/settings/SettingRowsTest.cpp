// The common-settings page's rows: what is shown for each setting kind, a
// choice whose value lies outside its choices, and how edited texts go back.
#include <gtest/gtest.h>

#include "foundation/profile/SettingsManager.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "shell/settings/SettingRows.h"

namespace {

// The tests cover both directions of the page: BuildCommonSettingRows turns the settings into
// categories of rows with a kind, a value text and choices, and StoreSettingRow or
// StoreSettingRows parses edited texts back. Rows are looked up by id when reading and by caption
// when storing. Setting values also reach a mirror outside the manager, so tests that change them
// end with ClearMirrorSettings to keep later tests unaffected. The pointer FindRow returns points
// into the given categories and lasts only as long as they do.
const SSettingRow* FindRow(const std::vector<SSettingCategory>& categories, uint16_t id)
{
    for (const SSettingCategory& c : categories)
        for (const SSettingRow& r : c.rows)
            if (r.id == id)
                return &r;
    return nullptr;
}

TEST(SettingRows, CategoriesAndRowsComeInThePagesOrderWithTheirKinds)
{
    CSettingsManager settings;
    const std::vector<SSettingCategory> rows = BuildCommonSettingRows(settings);
    const std::vector<std::string> captions = {"系统设置", "数据接收设置", "数据存储[0表示最多存储51200组数据]",
                                               "数据设置", "除权设置", "动态显示牌界面设置",
                                               "分析窗口界面设置", "其他设置"};
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), captions.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].caption, captions[i]);
    ASSERT_EQ(rows[0].rows.size(), 4u);
    EXPECT_EQ(rows[0].rows[0].caption, "运行模式");
    EXPECT_EQ(rows[0].rows[3].id, 101);
    EXPECT_EQ(rows[7].rows.back().caption, "监视剪贴板");

    struct Case {
        uint16_t id;
        SettingRowKind kind;
        std::string value;
    };
    // Value texts follow the kind: a list shows the choice's wording and not its number, a switch
    // shows 是 or 否, and a decimal shows two places.
    const Case cases[] = {
        {1, SettingRowKind::List, "标准模式"},
        {102, SettingRowKind::List, "分时"},
        {3, SettingRowKind::YesNo, "是"},
        {20, SettingRowKind::YesNo, "否"},
        {16, SettingRowKind::Number, "20"},
        {23, SettingRowKind::Number, "10"},
        {49, SettingRowKind::Decimal, "1.00"},
    };
    for (const Case& c : cases) {
        const SSettingRow* row = FindRow(rows, c.id);
        ASSERT_TRUE(row) << c.id;
        EXPECT_EQ(row->kind, c.kind) << c.id;
        EXPECT_EQ(row->value, c.value) << c.id;
    }
    // The place in this list is the stored number: 标准模式 stands at 1, the value behind the first
    // case above.
    EXPECT_EQ(FindRow(rows, 1)->choices, (std::vector<std::string>{"精简模式", "标准模式", "至尊模式"}));
}

TEST(SettingRows, AChoiceOutsideItsChoicesIsNotShown)
{
    CSettingsManager settings;
    // A value that reached the mirror from elsewhere, beyond the three choices.
    SetMirrorSetting(SET_RUN_MODE, 7);
    // The mirror was changed without the manager taking part, so its texts are brought up to date
    // before rows are built.
    settings.UpdateValueTexts();
    // The manager reports the 7 unclamped. It is the row builder that leaves the row out, as the
    // choices cover just 0 to 2.
    ASSERT_EQ(settings.GetInt(SET_RUN_MODE), 7);
    const std::vector<SSettingCategory> rows = BuildCommonSettingRows(settings);
    EXPECT_EQ(FindRow(rows, SET_RUN_MODE), nullptr);
    EXPECT_NE(FindRow(rows, SET_MEMORY_MODE), nullptr);
    ClearMirrorSettings();
}

TEST(SettingRows, ChoicesWithACommaStoreTheirFirstPart)
{
    // The empty entry between the two semicolons and the one after the last are skipped. 日线 has no
    // comma, so it stores its own place, 1.
    const std::vector<SSettingChoice> choices = SplitSettingChoices("5,五分钟;;日线;30,半小时;");
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].stored, "5");
    EXPECT_EQ(choices[0].shown, "五分钟");
    EXPECT_EQ(choices[1].stored, "1"); // its place among the non-empty entries
    EXPECT_EQ(choices[1].shown, "日线");
    EXPECT_EQ(choices[2].stored, "30");
}

TEST(SettingRows, EditedTextsAreStoredOrRefusedByTheirKind)
{
    struct Case {
        const char* caption;
        SettingRowKind kind;
        const char* shown;
        bool stored;
        int value; // afterwards (integer settings)
    };
    // A refused text leaves the value the setting had: 12abc is rejected as a whole and not read
    // as 12, so the 20 remains. Blanks around a number are accepted.
    const Case cases[] = {
        {"运行模式", SettingRowKind::List, "至尊模式", true, 2},
        {"运行模式", SettingRowKind::List, "无此模式", false, 1},
        {"检测升级", SettingRowKind::YesNo, "否", true, 0},
        {"分笔数据存储(天)", SettingRowKind::Number, " 30 ", true, 30},
        {"分笔数据存储(天)", SettingRowKind::Number, "12abc", false, 20},
        {"分笔数据存储(天)", SettingRowKind::Number, "", false, 20},
        {"预警时间间隔(秒)", SettingRowKind::Number, "abc", false, 10},
        {"预警时间间隔(秒)", SettingRowKind::Number, "3", false, 10}, // below what the alerts allow
        {"没有这一项", SettingRowKind::Number, "1", false, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a new manager: the second expects 运行模式 at 1 although the first
        // stored 2.
        CSettingsManager settings;
        EXPECT_EQ(StoreSettingRow(settings, c.caption, c.kind, c.shown), c.stored) << c.caption << " " << c.shown;
        // The unknown caption finds no setting, so the value 0 in its case is not compared.
        if (const SSettingItem* s = settings.FindSettingByName(c.caption))
            EXPECT_EQ(s->IntValue(), c.value) << c.caption << " " << c.shown;
    }
    CSettingsManager settings;
    EXPECT_TRUE(StoreSettingRow(settings, "实时图最小刻度", SettingRowKind::Decimal, "0.5"));
    EXPECT_FLOAT_EQ(settings.FindSetting(49)->FloatValue(), 0.5f);
    // Refused text must not be stored as 0; the 0.5 from the step before stays.
    EXPECT_FALSE(StoreSettingRow(settings, "实时图最小刻度", SettingRowKind::Decimal, "abc"));
    EXPECT_FLOAT_EQ(settings.FindSetting(49)->FloatValue(), 0.5f);
    ClearMirrorSettings();
}

TEST(SettingRows, ARefusedRowIsToldAndTheOthersAreStored)
{
    CSettingsManager settings;
    std::vector<SSettingCategory> rows = BuildCommonSettingRows(settings);
    // Rows are changed in place through references, as if the user had typed into the page.
    for (SSettingCategory& c : rows)
        for (SSettingRow& r : c.rows) {
            if (r.caption == "预警时间间隔(秒)")
                r.value = "abc";
            if (r.caption == "指标排序间隔(秒)")
                r.value = "90";
        }
    ScriptedMessageBoxes boxes;
    // The result counts refused rows. One bad text does not stop the rest from being stored.
    EXPECT_EQ(StoreSettingRows(settings, rows), 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"预警时间间隔(秒)[设置有误,请重新设置！]"});
    EXPECT_EQ(settings.GetInt(SET_ALERT_INTERVAL_SEC), 10);
    EXPECT_EQ(settings.GetInt(24), 90);
    ClearMirrorSettings();
}

} // namespace
