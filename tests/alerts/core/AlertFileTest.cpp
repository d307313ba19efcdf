// alert.dat: read and written byte for byte; what this run cannot find
// (a formula, a composite condition, a drawing, a security, a removed
// condition) is kept and written back; damage follows the stores' rule.

#include "tests/alerts/core/AlertFixture.h"

#include "alerts/AlertTrendLine.h"
#include "platform/core/MessageBox.h"
#include "tests/support/DamagedFile.h"

#include <filesystem>

namespace {

// Texts in the file are GBK while the program holds UTF-8, so the fixture needs the raw bytes.
// Four characters of two bytes make 8, a length that the damage test uses to compute an offset.
const std::string kSystemBlock = "\xCF\xB5\xCD\xB3\xD4\xA4\xBE\xAF"; // 系统预警 in GBK

// One condition of every kind, in name order, with the trend-line settings
// and results: one of a condition, one whose condition was removed, one of
// a code no market knows.
std::string KindsFixture()
{
    std::vector<SFixtureCondition> conditions(8);
    const char* names[] = {"a-price", "b-rise", "c-screen", "d-trade", "e-compose", "f-sprite", "g-line", "h-bolt"};
    for (int k = 0; k < 8; ++k) {
        SFixtureCondition& c = conditions[size_t(k)];
        // The kind is the index plus one, so conditions[6] is the trend line of kind 7 and
        // conditions[7] the lightning alert of kind 8. Reordering the names would break the
        // indexed settings below.
        c.kind = static_cast<uint16_t>(k + 1);
        c.name = names[k];
        // The first stamp differs by condition, 1709596800 plus the index, so items read into the
        // wrong condition would change the bytes written back. The 0 covers an item never
        // evaluated.
        c.items = {{"SH600000", 1709596800u + uint32_t(k)}, {"SH600036", 0}};
    }
    conditions[0].params = {10.0f, 9.0f};
    conditions[0].outputBlock = kSystemBlock;
    conditions[0].restoreOutput = 1;
    conditions[0].flags = 0x46 | 0x10;
    conditions[1].params = {5.0f, 5.0f};
    conditions[1].windowStart = 93000;
    conditions[1].windowEnd = 113000;
    conditions[1].flags = 0x46 | 0x20;
    conditions[2].source = "MACD-X";    // found
    conditions[3].source = "SYS-GONE";  // not found: kept, never evaluated
    conditions[3].period = 4;
    conditions[4].source = "\xCD\xBB\xC6\xC6"; // 突破, not found
    conditions[5].params = {3.0f, 1.0f};
    conditions[5].sprite = 2;
    conditions[6].items = {{"SH600000", 0}};
    conditions[7].items = {{"SH600036", 0}};
    conditions[7].items.push_back({"SZ999999", 7}); // a code no market knows
    SFixtureCondition trendLine;
    trendLine.kind = 7;
    trendLine.flags = 0x42; // no sound for trend lines
    const std::vector<SFixtureResult> results = {
        {"SH600000", "a-price", 10.5f, 1709600000},
        {"SH600036", "removed-one", 3.25f, 1709600100},
        {"SZ999999", "b-rise", 7.0f, 1709600200},
    };
    return AlertFileBytes(conditions, trendLine, results);
}

class AlertFile : public AlertFixture {
protected:
    // Asks the alert system for the path, so that the tests write the very file that Load reads.
    std::string Path() const { return alerts.FilePath(); }
};

TEST_F(AlertFile, RoundTripsEveryKindByteForByte)
{
    // Formulas and blocks must be registered before Load, which looks them up by name while it
    // reads. The block's key is UTF-8 although the file has the name in GBK, so a match also
    // proves the conversion.
    formulas[{"MACD-X", 1}] = FakeFormula(1);
    CSecBlock system("系统预警");
    blocks["系统预警"] = &system;
    const std::string bytes = KindsFixture();
    WriteAll(Path(), bytes);
    ASSERT_TRUE(alerts.Load());
    ASSERT_EQ(alerts.GetCount(), 8);
    EXPECT_EQ(alerts.GetCondition(0)->m_pOutputBlock, &system);
    EXPECT_EQ(alerts.GetCondition(0)->GetItem(0)->m_pSecurity, a);
    EXPECT_EQ(alerts.GetCondition(2)->m_pFormula, FakeFormula(1));
    EXPECT_EQ(alerts.GetCondition(7)->m_Blot.m_fThreshold, 5.0f);
    EXPECT_FALSE(alerts.TrendLineSettings().HasFlags(ALERT_SOUND));
    EXPECT_EQ(alerts.Results().GetCount(), 3);
    // Resolving the stored names to pointers does not count as a change that needs saving.
    EXPECT_FALSE(alerts.IsModified());

    // With the file gone, the bytes compared below can only come from Save.
    std::filesystem::remove(Path());
    ASSERT_TRUE(alerts.Save());
    EXPECT_EQ(ReadAll(Path()), bytes);
}

TEST_F(AlertFile, KeepsWhatThisRunCannotFind)
{
    // Unlike in the round trip, no formula or block is registered here, so the names in the file
    // stay unresolved.
    WriteAll(Path(), KindsFixture());
    ASSERT_TRUE(alerts.Load());
    struct Case {
        // Inert are the conditions that lack what they need: the two formulas, the composite and
        // the drawing, which a load does not restore. a-price misses only its output block and can
        // still be evaluated.
        const char* name;
        bool inert;
    } const cases[] = {
        {"a-price", false}, {"b-rise", false},    {"c-screen", true}, {"d-trade", true},
        {"e-compose", true}, {"f-sprite", false}, {"g-line", true},   {"h-bolt", false},
    };
    for (const Case& c : cases) {
        const CAlertCondition* condition = alerts.FindCondition(c.name);
        ASSERT_NE(condition, nullptr) << c.name;
        // Being inert is worked out from the missing source and kept apart from the disabled flag.
        // If it were stored as that flag, the next save would turn a passing absence into a
        // lasting setting.
        EXPECT_EQ(condition->IsInert(), c.inert) << c.name;
        EXPECT_FALSE(condition->HasFlags(ALERT_DISABLED)) << "the stored flags stay as they were: " << c.name;
    }
    const CAlertCondition* bolt = alerts.FindCondition("h-bolt");
    ASSERT_EQ(bolt->GetCount(), 2);
    // An unknown security leaves the pointer null but the item in place with its code, from which
    // it can be written back. Users of the items have to expect the null.
    EXPECT_EQ(bolt->GetItem(1)->m_pSecurity, nullptr);
    EXPECT_EQ(bolt->GetItem(1)->FullCode(), "SZ999999");
    const CAlertResultGroup& results = alerts.Results();
    EXPECT_EQ(results.GetResult(0)->m_pCondition, alerts.FindCondition("a-price"));
    // A result keeps the name of its condition as text, so it stays readable when no such
    // condition is left to point to.
    EXPECT_EQ(results.GetResult(1)->m_pCondition, nullptr);
    EXPECT_EQ(results.GetResult(1)->m_strConditionName, "removed-one");
    EXPECT_EQ(results.GetResult(2)->m_pSecurity, nullptr);
    EXPECT_EQ(results.GetResult(2)->FullCode(), "SZ999999");
}

TEST_F(AlertFile, ResultsOfARemovedConditionSurviveTheNextStart)
{
    WriteAll(Path(), KindsFixture());
    ASSERT_TRUE(alerts.Load());
    // The second argument decides about the condition's results: false keeps them and only cuts
    // their link, true, as used further down, deletes them too.
    ASSERT_TRUE(alerts.RemoveCondition(alerts.FindCondition("a-price"), false));
    EXPECT_EQ(alerts.Results().GetResult(0)->m_pCondition, nullptr);
    ASSERT_TRUE(alerts.Save());

    // A second system on the same folder plays the next start. The links have to be set before
    // Load, or the securities of the results would not be found.
    CAlertSys again;
    again.SetUserFolder(data.Path() + "/");
    again.SetLinks(alerts.Links());
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Results().GetCount(), 3);
    EXPECT_EQ(again.Results().GetResult(0)->m_strConditionName, "a-price");
    EXPECT_EQ(again.Results().GetResult(0)->m_pCondition, nullptr);
    EXPECT_EQ(again.Results().GetResult(0)->m_pSecurity, a);

    ASSERT_TRUE(again.RemoveCondition(again.FindCondition("b-rise"), true));
    // Three results were loaded and one of them belongs to b-rise, which leaves two.
    EXPECT_EQ(again.Results().GetCount(), 2) << "deleting with its results";
}

TEST_F(AlertFile, ConditionsAreKeptInNameOrderAndNamesAreUnique)
{
    // Takes the place of the message boxes, so the refusal of a double name can be read as text
    // and does not wait for a user.
    ScriptedMessageBoxes boxes;
    auto make = [](const char* name) {
        auto* c = new CAlertCondition;
        c->m_wKind = ALERT_KIND_PRICE;
        c->m_strName = name;
        return c;
    };
    EXPECT_EQ(alerts.AddCondition(make("B")), 0);
    EXPECT_EQ(alerts.AddCondition(make("A")), 0);
    // A refused condition is not taken over, so the caller still has to free it. The accepted ones
    // above are handed over as plain pointers and not deleted here.
    std::unique_ptr<CAlertCondition> again(make("A"));
    EXPECT_EQ(alerts.AddCondition(again.get()), -1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "已经存在同名预警条件，请改名");
    EXPECT_EQ(alerts.GetCondition(0)->m_strName, "A");
    EXPECT_EQ(alerts.GetCondition(1)->m_strName, "B");
    EXPECT_TRUE(alerts.IsModified());
}

// The file keeps its conditions in ascending order of the names' GBK bytes,
// which for Chinese names is not the order of their UTF-8 bytes: a file in
// that order loads in it and is written back unchanged, and added or renamed
// conditions take their place by it.
TEST_F(AlertFile, ConditionsKeepTheByteOrderOfTheirGbkNames)
{
    // GBK order: "Z" 5A, 啊 B0A1, 吧 B0C9, 中 D6D0; UTF-8 order: "Z", 中, 吧, 啊.
    const struct {
        // The same name in both encodings: the GBK bytes go into the file, and the UTF-8 text is
        // what the loaded condition must carry.
        const char* utf8;
        std::string gbk;
    } names[] = {{"Z", "Z"}, {"啊", "\xB0\xA1"}, {"吧", "\xB0\xC9"}, {"中", "\xD6\xD0"}};
    std::vector<SFixtureCondition> conditions;
    for (const auto& n : names) {
        SFixtureCondition c;
        c.name = n.gbk;
        c.params = {10.0f, 9.0f};
        conditions.push_back(c);
    }
    SFixtureCondition trendLine;
    trendLine.kind = 7;
    trendLine.flags = 0x42;
    const std::string bytes = AlertFileBytes(conditions, trendLine, {});
    WriteAll(Path(), bytes);
    ASSERT_TRUE(alerts.Load());
    ASSERT_EQ(alerts.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(alerts.GetCondition(i)->m_strName, names[i].utf8) << i;
    std::filesystem::remove(Path());
    ASSERT_TRUE(alerts.Save());
    EXPECT_EQ(ReadAll(Path()), bytes) << "load and save change nothing";

    // Added and renamed conditions go by the same order.
    const struct {
        // The index is the place at the time of adding. 澳 (B0C4) goes between 啊 and 吧 at 2, then 安
        // (B0B2) pushes in before it, also at 2. 张 (D5C5) comes after five others and before 中,
        // and "A" precedes "Z" at 0.
        const char* add;
        int index;
    } added[] = {{"澳", 2}, {"安", 2}, {"张", 5}, {"A", 0}};
    for (const auto& c : added) {
        SCOPED_TRACE(c.add);
        auto* condition = new CAlertCondition;
        condition->m_wKind = ALERT_KIND_PRICE;
        condition->m_strName = c.add;
        EXPECT_EQ(alerts.AddCondition(condition), c.index);
    }
    CAlertCondition* renamed = alerts.FindCondition("Z");
    renamed->m_strName = "哎";
    // Assigning the name does not move the condition, so PlaceByName has to follow a rename to
    // keep the list in order. Here the former "Z" moves from index 1 to 2, as 哎 (B0A5) lies
    // between 啊 and 安.
    alerts.PlaceByName(renamed);
    std::vector<std::string> order;
    for (int i = 0; i < alerts.GetCount(); ++i)
        order.push_back(alerts.GetCondition(i)->m_strName);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "啊", "哎", "安", "澳", "吧", "张", "中"}));
}

TEST_F(AlertFile, LightningAlertsAreNeverWritten)
{
    auto* bolt = new CAlertCondition;
    bolt->AddSecurity(a);
    ASSERT_TRUE(alerts.AddLightningAlert(bolt));
    ASSERT_TRUE(alerts.Save());
    CAlertSys again;
    again.SetUserFolder(data.Path() + "/");
    // Load succeeds because Save wrote a file even without ordinary conditions; the empty lists
    // below are therefore read from it and not the result of a missing file.
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetCount(), 0);
    EXPECT_TRUE(again.LightningAlerts().empty());
}

TEST_F(AlertFile, ReadsEveryStoredParameterAndKeepsSixteen)
{
    SFixtureCondition wide;
    wide.name = "wide";
    // The values are 1 to 20, so a kept value tells its own position: index 15 must hold 16. The
    // last four are dropped but still have to be read past, or the items behind them would be read
    // from the wrong place.
    for (int i = 0; i < 20; ++i)
        wide.params.push_back(float(i + 1));
    wide.items = {{"SH600000", 5}};
    SFixtureCondition trendLine;
    trendLine.kind = 7;
    WriteAll(Path(), AlertFileBytes({wide}, trendLine, {}));
    ASSERT_TRUE(alerts.Load());
    const CAlertCondition* condition = alerts.FindCondition("wide");
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->m_nParamCount, 16);
    EXPECT_EQ(condition->Param(15), 16.0f);
    ASSERT_EQ(condition->GetCount(), 1) << "the items after the values are where they should be";
    EXPECT_EQ(condition->GetItem(0)->m_tLastEvaluation, 5u);
}

TEST_F(AlertFile, AMonitoredBlockRebuildsTheItemsAndKeepsTheirStamps)
{
    CSecBlock watched("自选");
    // b is added before a, the reverse of their codes, to show that the rebuilt items take the
    // order of the block.
    watched.AddSecurity(b, false);
    watched.AddSecurity(a, false);
    blocks["自选"] = &watched;
    SFixtureCondition c;
    c.name = "blocky";
    c.monitorBlock = "\xD7\xD4\xD1\xA1"; // 自选
    c.monitorFlag = 1;
    // Only a is stored with a stamp, while the block has two members. After the rebuild b is new
    // and a, now at index 1, must still have 77.
    c.items = {{"SH600000", 77}};
    // A copy that differs only in its name and block. With the block not found, monitoring is
    // switched off and the one stored item stays, so the condition does not lose what it watches.
    SFixtureCondition gone = c;
    gone.name = "gone";
    gone.monitorBlock = "\xD4\xA4\xBE\xAF"; // 预警, no such block
    SFixtureCondition trendLine;
    trendLine.kind = 7;
    WriteAll(Path(), AlertFileBytes({c, gone}, trendLine, {}));
    ASSERT_TRUE(alerts.Load());
    const CAlertCondition* blocky = alerts.FindCondition("blocky");
    ASSERT_EQ(blocky->GetCount(), 2);
    EXPECT_EQ(blocky->GetItem(0)->m_pSecurity, b);
    EXPECT_EQ(blocky->GetItem(1)->m_pSecurity, a);
    EXPECT_EQ(blocky->GetItem(1)->m_tLastEvaluation, 77u);
    const CAlertCondition* lost = alerts.FindCondition("gone");
    EXPECT_EQ(lost->m_bMonitorBlock, 0u);
    EXPECT_EQ(lost->GetCount(), 1);
}

TEST_F(AlertFile, DamageIsToldSetAsideAndLeavesTheSystemEmpty)
{
    const std::string good = KindsFixture();
    std::vector<SDamageCase> cases = DamageCasesOf(good);
    std::string foreign = good;
    foreign[4] = 0x01; // kind id 507
    cases.push_back({"another kind", EDamage::random, foreign});
    std::string manyItems = good;
    // The first condition's item count (after its texts and two values).
    const size_t itemCount = 24 + 12 + 32 + (5 + 7 + kSystemBlock.size()) + 8 + 8;
    // As a little-endian number these bytes are 0x7FFFFFFF, or 2147483647 items. The offset comes
    // to 104 with the 8-byte block name. The count has to be checked against the length of the
    // file before items are read.
    std::memcpy(&manyItems[itemCount], "\xFF\xFF\xFF\x7F", 4);
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessageBoxes boxes;
        CAlertSys fresh;
        // A folder for each case keeps its set-aside file apart from those of the others. The
        // folder must be set first, since FilePath depends on it.
        fresh.SetUserFolder(data.Path() + "/" + c.what + "/");
        std::filesystem::create_directories(data.Path() + "/" + c.what);
        // These bytes are a whole file with one changed byte, so they are written as they stand
        // and must be found unchanged in the .bad file. The other cases have MakeDamage derive the
        // damage from the good bytes.
        if (c.what == "another kind")
            WriteAll(fresh.FilePath(), foreign);
        else
            ASSERT_TRUE(MakeDamage(fresh.FilePath(), c.kind, c.good, 12));
        EXPECT_FALSE(fresh.Load());
        EXPECT_EQ(fresh.GetCount(), 0);
        // One message for one damaged file: silence would hide the loss, and a second box would
        // report it twice.
        EXPECT_EQ(boxes.Texts().size(), 1u);
        if (c.what == "another kind")
            EXPECT_EQ(ReadAll(fresh.FilePath() + ".bad"), foreign);
        else
            EXPECT_TRUE(IsSetAside(fresh.FilePath(), c.kind, c.good, 12));
    }
    ScriptedMessageBoxes boxes;
    WriteAll(Path(), manyItems);
    EXPECT_FALSE(alerts.Load()) << "an item count no file of this length holds";
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST_F(AlertFile, CopyFromTakesEveryFieldAndCopiesTheItems)
{
    CAlertCondition from;
    from.m_wKind = ALERT_KIND_RISE;
    from.m_strName = "x";
    from.m_nParamCount = 2;
    from.m_fParams[1] = 4.5f;
    from.m_nWindowEnd = 150000;
    from.m_dwSpriteKind = 3;
    from.m_nAlertCount = 2;
    from.AddSecurity(a)->m_tLastEvaluation = 9;
    CAlertCondition to;
    // The target starts with an item of its own, so the count of 1 below shows that copying
    // replaces the items and does not append to them.
    to.AddSecurity(b);
    to.CopyFrom(from);
    EXPECT_EQ(to.m_strName, "x");
    EXPECT_EQ(to.Param(1), 4.5f);
    EXPECT_EQ(to.m_nWindowEnd, 150000);
    EXPECT_EQ(to.m_dwSpriteKind, 3u);
    EXPECT_EQ(to.m_nAlertCount, 2);
    ASSERT_EQ(to.GetCount(), 1);
    // The copy has item objects of its own; shared ones would tie the two conditions' stamps and
    // lifetimes together.
    EXPECT_NE(to.GetItem(0), from.GetItem(0));
    EXPECT_EQ(to.GetItem(0)->m_tLastEvaluation, 9u);
}

TEST_F(AlertFile, BlockMembersBecomeTheWatchedSecurities)
{
    CSecBlock three("三只");
    Add("SZ000001", "平安银行");
    three.AddSecurity(a, false);
    three.AddSecurity(b, false);
    three.AddSecurity(list.FindSecurity("SZ000001"), false);
    CAlertCondition condition;
    // The condition watches the same three securities as the block in another order, b first. The
    // count alone therefore finds no difference, and only a forced rebuild, the second argument,
    // brings a to the front.
    for (const char* code : {"SH600036", "SZ000001", "SH600000"})
        condition.AddSecurity(list.FindSecurity(code));
    CSecurities* first = condition.GetItem(0)->m_pSecurity;
    EXPECT_TRUE(condition.SetSecuritiesFromBlock(&three, false, false));
    EXPECT_EQ(condition.GetItem(0)->m_pSecurity, first) << "as many members as items: unchanged";
    EXPECT_TRUE(condition.SetSecuritiesFromBlock(&three, true, false));
    EXPECT_EQ(condition.GetItem(0)->m_pSecurity, a);
    EXPECT_FALSE(condition.SetSecuritiesFromBlock(nullptr, false, false));
    // Adding a security already watched returns its existing item, so there are no duplicates and
    // the stamp is kept. A null security adds nothing and gives null.
    EXPECT_EQ(condition.AddSecurity(a), condition.GetItem(0));
    EXPECT_EQ(condition.AddSecurity(nullptr), nullptr);
}

// Stands in for a line drawn on a chart. The owner is an opaque address that tells which chart the
// line belongs to, and the anchors are fixed at 0, since the detaching test does not use them.
class FakeLine : public IAlertTrendLine {
public:
    explicit FakeLine(const void* owner, CSecurities* security) : m_owner(owner), m_security(security) {}
    CSecurities* Security() const override { return m_security; }
    uint32_t AnchorTime(int) const override { return 0; }
    float AnchorPrice(int) const override { return 0; }
    const void* Owner() const override { return m_owner; }

private:
    const void* m_owner;
    CSecurities* m_security;
};

TEST_F(AlertFile, TrendLinesAreDetachedWithTheirDrawings)
{
    // The addresses of the two ints serve as the charts' identities; their values do not matter.
    int chart1 = 0, chart2 = 0;
    FakeLine line1(&chart1, a), line2(&chart2, b);
    auto make = [&](const char* name, IAlertTrendLine* line) {
        auto* c = new CAlertCondition;
        c->m_wKind = ALERT_KIND_TREND_LINE;
        c->m_strName = name;
        alerts.AddCondition(c);
        alerts.SetTrendLine(c, line);
        return c;
    };
    CAlertCondition* c1 = make("l1", &line1);
    CAlertCondition* c2 = make("l2", &line2);
    EXPECT_FALSE(c1->IsInert());
    // Only lines of the given owner are detached. The condition stays in the list but loses its
    // pointer, which would dangle once the chart is gone, and is disabled.
    alerts.DetachTrendLineAlerts(&chart1);
    EXPECT_EQ(c1->m_pDrawing, nullptr);
    EXPECT_TRUE(c1->HasFlags(ALERT_DISABLED));
    EXPECT_EQ(c2->m_pDrawing, &line2);
    // A null owner matches any line, so c2 is detached as well. After this no condition points to
    // the two local lines, which end before the fixture's alert system does.
    alerts.DetachTrendLineAlerts(nullptr);
    EXPECT_EQ(c2->m_pDrawing, nullptr);
}

TEST_F(AlertFile, LightningAlertsOfASecurity)
{
    auto bolt = [&](CSecurities* s, uint32_t kind) {
        auto* c = new CAlertCondition;
        c->AddSecurity(s);
        c->m_Blot.m_dwKind = kind;
        alerts.AddLightningAlert(c);
        return c;
    };
    bolt(a, 0);
    bolt(a, 1);
    CAlertCondition* onB = bolt(b, 0);
    std::vector<CAlertCondition*> found;
    // A kind of -1 accepts any kind, so both alerts on a are found; with 1 below only the second
    // is.
    EXPECT_TRUE(alerts.GetLightningAlerts(a, -1, found));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(alerts.GetLightningAlerts(a, 1, found));
    // The list is emptied by the call before it is filled: 1 and not 3 after the two found
    // earlier.
    EXPECT_EQ(found.size(), 1u);
    EXPECT_FALSE(alerts.GetLightningAlerts(nullptr, -1, found));
    // Removing by security takes both alerts of a and leaves the one on b, which is then deleted
    // by its pointer. Deleting it again finds nothing and returns false.
    EXPECT_TRUE(alerts.RemoveLightningAlert(a));
    EXPECT_FALSE(alerts.GetLightningAlerts(a, -1, found));
    EXPECT_TRUE(alerts.DeleteLightningAlert(onB));
    EXPECT_FALSE(alerts.DeleteLightningAlert(onB));
    EXPECT_TRUE(alerts.LightningAlerts().empty());
}

TEST_F(AlertFile, AFormulaDeletedSinceIsNoLongerReached)
{
    formulas[{"MACD-X", 1}] = FakeFormula(1);
    WriteAll(Path(), KindsFixture());
    ASSERT_TRUE(alerts.Load());
    CAlertCondition* screen = alerts.FindCondition("c-screen");
    ASSERT_EQ(screen->m_pFormula, FakeFormula(1));
    formulas.clear(); // the user deleted the formula
    // Has to be called after the set of formulas changes. A name no longer found must clear the
    // pointer, because the old one would lead to a deleted formula; the condition then turns inert
    // and stays in the list.
    alerts.ResolveSources();
    EXPECT_EQ(screen->m_pFormula, nullptr);
    EXPECT_TRUE(screen->IsInert());
    formulas[{"MACD-X", 1}] = FakeFormula(2); // and made it again
    alerts.ResolveSources();
    // The link goes by the stored name, so a new formula under the old name is taken up and the
    // condition works again without being edited.
    EXPECT_EQ(screen->m_pFormula, FakeFormula(2));
    EXPECT_FALSE(screen->IsInert());
}

} // namespace
