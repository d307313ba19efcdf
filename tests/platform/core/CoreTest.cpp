/*
 * Checks five small platform services through their public functions: China time, message boxes,
 * string resources, classes created by name and the choice of data folder. Expected values are
 * fixed numbers and texts, so a change in behaviour shows directly. The data folder test edits the
 * environment of the whole process and unsets its variables again before it ends.
 */
#include "platform/core/ChinaTime.h"
#include "platform/core/DataRoot.h"
#include "platform/core/MessageBox.h"
#include "platform/core/RuntimeClass.h"
#include "resources/StringTable.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(ChinaTime, FixedOffsetWithoutDaylightSaving)
{
    // 1991-06-01 00:00 in Beijing; tzdata would apply 1991's summer time here.
    int64_t t = FromChinaTime(1991, 6, 1);
    EXPECT_EQ(t, 675734400 - 8 * 3600);
    ChinaDateTime c = ToChinaTime(t);
    EXPECT_EQ(c.year, 1991);
    EXPECT_EQ(c.month, 6);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.dayOfWeek, 6); // Saturday
    // The epoch itself is 08:00 on a Thursday in China.
    c = ToChinaTime(0);
    EXPECT_EQ(c.hour, 8);
    EXPECT_EQ(c.dayOfWeek, 4);
    EXPECT_EQ(ChinaDayNumber(FromChinaTime(1990, 12, 19, 23, 59, 59)), DaysFromCivil(1990, 12, 19));
}

TEST(ChinaTime, CivilRoundTripOverCenturies)
{
    // 800000 days are about 2190 years, so the range runs from before year 1 to beyond year 4100;
    // the step of 997 keeps that to about 1600 dates on differing months and days.
    for (int64_t d = -800000; d < 800000; d += 997) {
        int y, m, day;
        CivilFromDays(d, y, m, day);
        ASSERT_EQ(DaysFromCivil(y, m, day), d);
    }
}

TEST(MessageBox, ScriptedAnswersAndRecordedTexts)
{
    ScriptedMessageBoxes boxes({IDNO});
    EXPECT_EQ(QVMessageBox("删除?", MB_YESNO), IDNO);
    EXPECT_EQ(QVMessageBox("again?", MB_YESNO), IDYES); // queue empty: default button
    EXPECT_EQ(QVMessageBox("x", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].text, "删除?");
    EXPECT_EQ(boxes.Shown()[0].caption, ProductTitle());
}

TEST(StringTable, KnownAndMissingIds)
{
    EXPECT_EQ(LoadResString(63814), "读取%s文件失败");
    EXPECT_EQ(LoadResString(1), "");
}

namespace {
class CTestThing : public CObject {
    QV_DECLARE_DYNCREATE(CTestThing)
public:
    int value = 42;
};
QV_IMPLEMENT_DYNCREATE(CTestThing, CObject)
} // namespace

TEST(RuntimeClass, CreateByName)
{
    // Looked up by the name string alone; the caller owns the new object, hence the delete below.
    CObject* o = CRuntimeClass::CreateObject("CTestThing");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(static_cast<CTestThing*>(o)->value, 42);
    EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, "CTestThing");
    delete o;
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CObject"), nullptr); // abstract record
}

TEST(DataRoot, CommandLineBeatsEnvironment)
{
    setenv("MORAINE_HOME", "/tmp/from-env", 1);
    std::vector<std::string> args{"--home", "/tmp/from-args", "x.fml"};
    EXPECT_EQ(ResolveDataRoot(args), "/tmp/from-args");
    // Resolving also takes the option and its value out of the list, so only x.fml is left for
    // whoever reads the arguments next.
    EXPECT_EQ(args, std::vector<std::string>{"x.fml"});
    std::vector<std::string> none;
    EXPECT_EQ(ResolveDataRoot(none), "/tmp/from-env");
    unsetenv("MORAINE_HOME");
    setenv("XDG_DATA_HOME", "/tmp/xdg/", 1);
    // The variable ends in a slash, yet the result has just one before the added folder name.
    EXPECT_EQ(ResolveDataRoot(none), "/tmp/xdg/moraine");
    unsetenv("XDG_DATA_HOME");
}
