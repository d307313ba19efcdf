/*
 * Checks the settings table of CSettingsManager, the rules for accepting values, and the traffic
 * between the manager, the setting mirror and an XML document. A value set through the manager is
 * validated by the type of its setting and then copied to the mirror. Code that writes to the
 * mirror directly bypasses the manager, which takes such values back in UpdateValueTexts or
 * SaveToXml. The mirror is shared by the whole process, so each test constructs a manager first to
 * get the defaults back.
 */
#include "foundation/profile/SettingsManager.h"

#include "foundation/util/SettingMirror.h"
#include "foundation/xml/XmlDoc.h"
#include "platform/core/ChinaTime.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

// Ids run from 1 to 115 with 72 and 111 unused, which leaves 113 settings; the counts by type add
// up to the same number, 64 + 17 + 30 + 1 + 1.
TEST(SettingsSchema, TypesCaptionsAndChoices)
{
    CSettingsManager m;
    const auto& settings = m.Settings();
    ASSERT_EQ(settings.size(), 113u);
    EXPECT_EQ(settings.begin()->first, 1);
    EXPECT_EQ(settings.rbegin()->first, 115);
    EXPECT_EQ(settings.count(72), 0u);
    EXPECT_EQ(settings.count(111), 0u);
    std::map<int, int> byType;
    for (const auto& [id, s] : settings)
        ++byType[s.type];
    EXPECT_EQ(byType[SETTING_BOOL], 64);
    EXPECT_EQ(byType[SETTING_CHOICE], 17);
    EXPECT_EQ(byType[SETTING_INT], 30);
    EXPECT_EQ(byType[SETTING_FLOAT], 1);
    EXPECT_EQ(byType[SETTING_STRING], 1);

    const SSettingItem* s = m.FindSetting(SET_MEMORY_MODE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "内存使用模式");
    EXPECT_EQ(s->choices, "最小模式;正常模式;最大模式");
    EXPECT_EQ(s->description, "内存设置过小，会加大CPU访问硬盘的频率，造成CPU调用过高，请谨慎设置");
    EXPECT_EQ(m.FindSetting(SET_RUN_MODE)->description, "");
    EXPECT_EQ(m.FindSetting(SET_MID_PRICE_FORMULA)->choices, "(H+L+C)/3;(H+L+2*C)/4;(H+O+L+C)/4;C");
    const std::string& entry = m.FindSetting(SET_SCREEN_ENTRY_PRICE)->choices;
    // Choices are joined by ';', so nine separators mean ten choices, and the text after the last
    // one is the tenth.
    EXPECT_EQ(std::count(entry.begin(), entry.end(), ';'), 9);
    EXPECT_EQ(entry.substr(entry.rfind(';') + 1), "次周期收盘价");
    EXPECT_EQ(m.FindSetting(SET_QUOTE_ROW_STYLE)->name, "行情报价选中行样式");
    EXPECT_EQ(m.FindSetting(SET_INTRADAY_MIN_TICK)->decimals, 2u);
    EXPECT_EQ(m.FindSetting(SET_INTRADAY_MIN_TICK)->valueText, "1.00");
    EXPECT_EQ(m.FindSettingByName("等比复权")->id, SET_ADJUST_PROPORTIONAL);
    EXPECT_EQ(m.FindSettingByName("no such caption"), nullptr);
}

TEST(SettingsManager, DefaultsFillTheMirror)
{
    SetMirrorSetting(72, 9); // cleared by construction
    CSettingsManager m;
    EXPECT_EQ(m.GetInt(SET_DEFAULT_BAR_COUNT), 100);
    EXPECT_EQ(GetMirrorSetting(SET_DEFAULT_BAR_COUNT), 100.0f);
    EXPECT_EQ(m.GetString(SET_ORDER_PROGRAM_PATH), "");
    EXPECT_EQ(GetMirrorSetting(SET_INTRADAY_MIN_TICK), 1.0f);
    EXPECT_EQ(GetMirrorSetting(SET_KEEP_EXT_DATA_DAYS), 1000.0f);
    EXPECT_EQ(GetMirrorSetting(72), 0.0f);
    EXPECT_EQ(GetMirrorSetting(SET_ORDER_PROGRAM_PATH), 0.0f);
    // An unknown id gives 0, the same as a real zero, so callers can't tell them apart by the
    // value.
    EXPECT_EQ(m.GetInt(999), 0);
    EXPECT_EQ(m.GetInt(SET_INTRADAY_MIN_TICK), 0); // floats have no integer getter
}

// Refusal has to leave the old value in place, which is why each case reads it first. The alert
// interval starts at 5, a boolean takes 0 or 1, and a choice must be an index into its list. Float
// and string settings refuse integers altogether, while the bar count has no lower limit at zero
// and takes -20.
TEST(SettingsManager, SetIntValidatesByType)
{
    CSettingsManager m;
    struct Case {
        uint16_t id;
        int value;
        int accepted;
    };
    const Case cases[] = {
        {SET_ALERT_INTERVAL_SEC, 4, 0}, {SET_ALERT_INTERVAL_SEC, 5, 1}, {SET_SOLID_CANDLES, 2, 0},
        {SET_SOLID_CANDLES, 1, 1},      {SET_DATA_SOURCE, 2, 0},        {SET_DATA_SOURCE, 1, 1},
        {SET_DATA_SOURCE, -1, 0},       {SET_INTRADAY_MIN_TICK, 3, 0},  {SET_ORDER_PROGRAM_PATH, 1, 0},
        {72, 1, 0},                     {SET_UPGRADE_TIME, -5, 0},      {SET_DEFAULT_BAR_COUNT, -20, 1},
    };
    for (const auto& c : cases) {
        int before = m.GetInt(c.id);
        EXPECT_EQ(m.SetInt(c.id, c.value), c.accepted) << c.id << " " << c.value;
        EXPECT_EQ(m.GetInt(c.id), c.accepted ? c.value : before) << c.id;
    }
    EXPECT_EQ(GetMirrorSetting(SET_DEFAULT_BAR_COUNT), -20.0f);
    // The upgrade time is a moment that has passed.
    EXPECT_EQ(m.SetInt(SET_UPGRADE_TIME, static_cast<int>(CurrentTimeSeconds() + 3600)), 0);
    // Near this value a float moves in steps of 128 and would give 1700000128, so the comparison
    // needs the exact getter.
    EXPECT_EQ(m.SetInt(SET_UPGRADE_TIME, 1700000123), 1);
    EXPECT_EQ(GetMirrorSettingExact(SET_UPGRADE_TIME), 1700000123.0);
}

// Booleans and choices want the exact text, so " 1" and "01" are refused although they read as 1.
// Integers take leading digits and drop the rest, but need at least one digit and a result that
// fits. A float takes any of the non-empty texts tried here, and one without a number counts as 0.
TEST(SettingsManager, SetValueTextRules)
{
    CSettingsManager m;
    struct Case {
        uint16_t id;
        const char* text;
        int accepted;
    };
    // The rows run in order on one manager, so the last accepted text of a setting is what the
    // checks after the loop see.
    const Case cases[] = {
        {SET_SOLID_CANDLES, "1", 1},  {SET_SOLID_CANDLES, "true", 0}, {SET_SOLID_CANDLES, " 1", 0},
        {SET_RUN_MODE, "2", 1},       {SET_RUN_MODE, "3", 0},         {SET_RUN_MODE, " 1", 0},
        {SET_RUN_MODE, "01", 0},      {SET_RUN_MODE, "x", 0},         {SET_RUN_MODE, "0", 1},
        {SET_DEFAULT_BAR_COUNT, "12abc", 1}, {SET_DEFAULT_BAR_COUNT, "abc", 0},
        {SET_DEFAULT_BAR_COUNT, "0", 1}, {SET_DEFAULT_BAR_COUNT, "99999999999", 0},
        {SET_INTRADAY_MIN_TICK, "abc", 1}, {SET_INTRADAY_MIN_TICK, "", 0}, {SET_INTRADAY_MIN_TICK, "0.05", 1},
        {SET_ORDER_PROGRAM_PATH, "/opt/order/run", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.SetValueText(*m.FindSetting(c.id), c.text), c.accepted) << c.id << " \"" << c.text << '"';
    // Accepted texts are kept as written.
    EXPECT_EQ(m.FindSetting(SET_DEFAULT_BAR_COUNT)->valueText, "0");
    EXPECT_EQ(m.SetValueText(*m.FindSetting(SET_DEFAULT_BAR_COUNT), "12abc"), 1);
    EXPECT_EQ(m.FindSetting(SET_DEFAULT_BAR_COUNT)->valueText, "12abc");
    EXPECT_EQ(m.GetInt(SET_DEFAULT_BAR_COUNT), 12);
    EXPECT_FLOAT_EQ(GetMirrorSetting(SET_INTRADAY_MIN_TICK), 0.05f);
    EXPECT_EQ(m.GetString(SET_ORDER_PROGRAM_PATH), "/opt/order/run");
    // The mirror held 0.05 before this, so the 0 below shows that the text was really converted
    // and not just ignored.
    EXPECT_EQ(m.SetValueText(*m.FindSetting(SET_INTRADAY_MIN_TICK), "abc"), 1);
    EXPECT_EQ(GetMirrorSetting(SET_INTRADAY_MIN_TICK), 0.0f);
}

// The text is matched as an exact index: "2" picks the third choice, while "02" and the index past
// the end give an empty text. So do settings without choices and unknown ids.
TEST(SettingsManager, DisplayTextOfChoices)
{
    CSettingsManager m;
    EXPECT_EQ(m.GetDisplayText(SET_EXIT_AFTER_CLOSE, "2"), "关机");
    EXPECT_EQ(m.GetDisplayText(SET_EXIT_AFTER_CLOSE, "02"), "");
    EXPECT_EQ(m.GetDisplayText(SET_EXIT_AFTER_CLOSE, "3"), "");
    EXPECT_EQ(m.GetDisplayText(SET_SOLID_CANDLES, "1"), "");
    EXPECT_EQ(m.GetDisplayText(999, "0"), "");
}

// Settings written into a document, in the order and forms of Settings.xml.
TEST(SettingsManager, SaveToXmlWritesHighestIdFirst)
{
    CSettingsManager m;
    CXmlDoc doc;
    doc.SetDoc("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<UserSettings/>");
    m.SetSettingsDocument(&doc);
    m.SetValueText(*m.FindSetting(SET_INTRADAY_MIN_TICK), "1.25");
    m.SaveToXml();
    // Saving may leave the document's position anywhere, so the walk starts again from the top.
    doc.ResetPos();
    ASSERT_TRUE(doc.FindElem("UserSettings"));
    EXPECT_EQ(doc.GetAttrib("V"), "259");
    // C is not the number of elements: it reads 116 while 113 follow.
    EXPECT_EQ(doc.GetAttrib("C"), "116");
    std::vector<int> ids;
    std::map<int, std::string> texts;
    while (doc.FindChildElem("Settings")) {
        // Attributes and data are read from the current element, so the walk steps into each child
        // and must step out again before it looks for the next sibling.
        doc.IntoElem();
        int id = std::stoi(doc.GetAttrib("ID"));
        ids.push_back(id);
        texts[id] = doc.GetData();
        if (id == SET_DATA_SOURCE) {
            EXPECT_EQ(doc.GetAttrib("Name"), "数据接收类型");
        }
        doc.OutOfElem();
    }
    ASSERT_EQ(ids.size(), 113u);
    EXPECT_EQ(ids.front(), 115);
    EXPECT_EQ(ids.back(), 1);
    EXPECT_EQ(texts[SET_INTRADAY_MIN_TICK], "1.25");
    EXPECT_EQ(texts[SET_DATA_SOURCE], "0");
    EXPECT_EQ(texts[SET_ORDER_PROGRAM_PATH], "");

    // A second save replaces the elements; 2.0 is written without decimals.
    SetMirrorSetting(SET_INTRADAY_MIN_TICK, 2.0);
    // The save fetches the mirror's value by itself, with no call to UpdateValueTexts here.
    m.SaveToXml();
    doc.ResetPos();
    doc.FindElem("UserSettings");
    int count = 0;
    std::string tick;
    while (doc.FindChildElem("Settings")) {
        ++count;
        doc.IntoElem();
        if (doc.GetAttrib("ID") == "49")
            tick = doc.GetData();
        doc.OutOfElem();
    }
    // Still 113 and not 226, so the elements of the first save are gone.
    EXPECT_EQ(count, 113);
    EXPECT_EQ(tick, "2");
}

TEST(SettingsManager, DirectMirrorWritesAreTakenBackOnSave)
{
    CSettingsManager m;
    SetMirrorSetting(SET_SHOW_HORZ_GRID, 0);
    // Until the mirror is read back, the manager still answers with its own value.
    EXPECT_EQ(m.GetInt(SET_SHOW_HORZ_GRID), 1);
    // An integer past a float's precision comes back whole.
    SetMirrorSetting(SET_UPGRADE_TIME, 1700000123);
    m.UpdateValueTexts();
    EXPECT_EQ(m.GetInt(SET_SHOW_HORZ_GRID), 0);
    EXPECT_EQ(m.FindSetting(SET_SHOW_HORZ_GRID)->valueText, "0");
    EXPECT_EQ(m.GetInt(SET_UPGRADE_TIME), 1700000123);
    EXPECT_EQ(m.FindSetting(SET_UPGRADE_TIME)->valueText, "1700000123");
}

// A volatile write changes what mirror readers see but must not reach the stored text. Two in a
// row matter, because the second must not make the first one's value look like a stored one.
TEST(SettingsManager, VolatileMirrorWritesAreNotStored)
{
    CSettingsManager m;
    ASSERT_EQ(m.GetInt(SET_INTRADAY_AXIS_TYPE), 0);
    SetVolatileMirrorSetting(SET_INTRADAY_AXIS_TYPE, 1);
    SetVolatileMirrorSetting(SET_INTRADAY_AXIS_TYPE, 2);
    EXPECT_EQ(GetMirrorSetting(SET_INTRADAY_AXIS_TYPE), 2.0f); // every reader sees it
    m.UpdateValueTexts();
    EXPECT_EQ(m.FindSetting(SET_INTRADAY_AXIS_TYPE)->valueText, "0");
    // A stored write after it is stored.
    SetMirrorSetting(SET_INTRADAY_AXIS_TYPE, 2);
    // The mirror already read 2 before the stored write, so comparing numbers could not show the
    // change; the write itself has to end the volatile state.
    m.UpdateValueTexts();
    EXPECT_EQ(m.FindSetting(SET_INTRADAY_AXIS_TYPE)->valueText, "2");
    // And a volatile one after that keeps the stored 2.
    SetVolatileMirrorSetting(SET_INTRADAY_AXIS_TYPE, 1);
    m.UpdateValueTexts();
    EXPECT_EQ(m.FindSetting(SET_INTRADAY_AXIS_TYPE)->valueText, "2");
    // Updating the texts does not push the stored 2 back over the volatile 1.
    EXPECT_EQ(GetMirrorSetting(SET_INTRADAY_AXIS_TYPE), 1.0f);
}

} // namespace
