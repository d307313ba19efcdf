// Drawing calls record their arguments; PLAYSOUND plays a base name from the
// extension folder when the condition holds at the last bar.

#include "Funcs5Fixture.h"

#include "formula/functions/SoundPlayer.h"
#include "formula/interp/ExtensionLibraries.h"
#include "tests/support/TempDir.h"

#include <fstream>

namespace {

using funcs5::Id;

class DrawFunctions : public funcs5::BoundPerformer {
protected:
    // k counts drawing calls from 0 in the order they were made, and must be below
    // GetDrawCallCount.
    CDrawFncData& Record(int k) { return *performer.DrawCalls().GetData(k); }
};

TEST_F(DrawFunctions, EachCallTakesTheNextRecordAndPushesItsCondition)
{
    // One condition is a series and the other the number 0, yet both calls get a record, so
    // recording does not wait for the condition to hold. A number given as the second argument is
    // spread over the bars, which is why bar 5 reads 12.
    const std::vector<float> cond(20, 1.0f);
    ASSERT_TRUE(Call(Id("DRAWTEXT"), {cond, 12.0f, std::string("买")}));
    ASSERT_TRUE(Call(Id("DRAWTEXT"), {0.0f, std::vector<float>(20, 3.0f), std::string("卖")}));
    ASSERT_EQ(performer.GetDrawCallCount(), 2);
    EXPECT_EQ(Record(0).m_strText, "买");
    EXPECT_EQ(Record(0).m_dwFunctionId, Id("DRAWTEXT"));
    EXPECT_FLOAT_EQ(Record(0).m_arrSeries[1][5], 12.0f);
    EXPECT_EQ(Record(1).m_strText, "卖");
    EXPECT_FLOAT_EQ(Record(1).m_arrSeries[1][5], 3.0f);
    EXPECT_EQ(performer.GetStackDepth(), 2);
    // The second condition was a plain number, but it is pushed as a series valid from bar 0.
    EXPECT_EQ(Top().series->GetFirstValid(), 0);
}

TEST_F(DrawFunctions, ScalarArgumentsByFunction)
{
    // number1 is compared with m_fNumbers[0] alone. EXPLAINICON brings its number into range, 7
    // becoming 4 and 0 becoming 1. When text replaces the number, DRAWICON stores -1 and
    // EXPLAINICON 0.
    struct Case {
        const char* name;
        std::vector<funcs5::Arg> args;
        float number1;
        std::string text;
    } cases[] = {
        {"DRAWICON", {1.0f, 5.0f, 1.0f}, 1.0f, ""},
        {"DRAWICON", {1.0f, 5.0f, std::string("UP")}, -1.0f, "UP"},
        {"EXPLAINICON", {1.0f, 7.0f}, 4.0f, ""},
        {"EXPLAINICON", {1.0f, 0.0f}, 1.0f, ""},
        {"EXPLAINICON", {1.0f, std::string("说明")}, 0.0f, "说明"},
        {"STICKLINE", {1.0f, 5.0f, 6.0f, 0.8f, 0.0f}, 0.0f, ""},
        {"DRAWNUMBER", {1.0f, 5.0f, 6.0f, 2.0f}, 2.0f, ""},
        {"DRAWTEXTEX", {1.0f, 3.0f, 0.5f, 0.25f, std::string("文字")}, 3.0f, "文字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Call(Id(c.name), c.args));
        EXPECT_EQ(performer.GetError(), 0);
        // Records pile up across the cases, so the call just made has the last one.
        const CDrawFncData& r = Record(performer.GetDrawCallCount() - 1);
        EXPECT_FLOAT_EQ(r.m_fNumbers[0], c.number1);
        EXPECT_EQ(r.m_strText, c.text);
    }
}

TEST_F(DrawFunctions, VertLineKeepsItsArgumentAndAWrongConditionIsAnError)
{
    ASSERT_TRUE(Call(Id("VERTLINE"), {std::vector<float>(20, 1.0f)}));
    EXPECT_EQ(performer.GetStackDepth(), 1);
    // Text cannot be a condition. Call still returns true because the function was found and run;
    // the failure shows only in GetError.
    ASSERT_TRUE(Call(Id("DRAWTEXT"), {std::string("x"), 1.0f, std::string("y")}));
    EXPECT_EQ(performer.GetError(), 1);
}

class PlaySound : public DrawFunctions {
protected:
    void SetUp() override
    {
        DrawFunctions::SetUp();
        // A few bytes are enough, since the player set below only notes the path and never opens
        // the file.
        std::ofstream(dir.File("alarm.wav")) << "RIFF";
        std::ofstream(dir.File("ding.mp3")) << "ID3";
        SetExtensionFolder(dir.Path());
        SetSoundPlayer([this](const std::string& path) { played.push_back(path); });
    }
    void TearDown() override
    {
        // The player captures this and is set outside the fixture, so it has to be cleared before
        // the fixture is destroyed.
        SetSoundPlayer(nullptr);
        SetExtensionFolder(std::string());
        DrawFunctions::TearDown();
    }
    TempDir dir;
    std::vector<std::string> played;
};

TEST_F(PlaySound, PlaysABaseNameFromTheSoundFolderWhenTheLastBarHolds)
{
    // The two series are opposites: one holds only at bar 19, the other everywhere but there, so
    // only a test of the last bar plays the first and not the second.
    std::vector<float> lastTrue(20, 0.0f), lastFalse(20, 1.0f);
    lastTrue[19] = 1.0f;
    lastFalse[19] = 0.0f;
    ASSERT_TRUE(Call(Id("PLAYSOUND"), {lastTrue, 0.0f, std::string("alarm")}));
    ASSERT_TRUE(Call(Id("PLAYSOUND"), {lastFalse, 0.0f, std::string("alarm")}));
    ASSERT_TRUE(Call(Id("PLAYSOUND"), {1.0f, 0.0f, std::string("ding.mp3")}));
    ASSERT_TRUE(Call(Id("PLAYSOUND"), {1.0f, 0.0f, std::string("missing")}));
    ASSERT_TRUE(Call(Id("PLAYSOUND"), {1.0f, 0.0f, std::string("../alarm")}));
    ASSERT_TRUE(Call(Id("PLAYSOUND"), {1.0f, 0.0f, dir.File("alarm.wav")}));
    // "alarm" finds alarm.wav without its extension, and "ding.mp3" is taken as written. The full
    // path is not played although that file exists.
    EXPECT_EQ(played, (std::vector<std::string>{dir.File("alarm.wav"), dir.File("ding.mp3")}));
    EXPECT_EQ(performer.GetError(), 0);
    // All six calls are recorded, including the four that played nothing.
    EXPECT_EQ(performer.GetDrawCallCount(), 6);
}

} // namespace
