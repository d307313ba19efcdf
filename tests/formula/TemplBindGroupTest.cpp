// Templates bound to securities and kinds: binding rules, the lookup with its
// fall-back to the kind, and tplbind.dat against bytes written by hand.

#include "ArchiveBytes.h"

#include "formula/FormulaTemplManager.h"
#include "formula/TemplBindGroup.h"
#include "platform/core/File.h"
#include "securities/SecuritiesList.h"
#include "platform/core/MessageBox.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two securities share one kind, so a binding made for the kind through either of them serves
// both. The template names of the K-line and the intraday group differ at first, which lets a test
// see which group was searched.
class TemplBindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        pf = list.AddSecurity("SH600000", "浦发银行");
        pa = list.AddSecurity("SZ000001", "平安银行");
        aShares.name = "A股";
        // Both securities get the address of the same kind object, whose name serves as the key of
        // a kind binding.
        pf->SetKindInfo(&aShares);
        pa->SetKindInfo(&aShares);
        AddTemplate(kline, "趋势");
        AddTemplate(kline, "波段");
        AddTemplate(intraday, "盯盘");
        // A binding is stored as text, a key and a template name. These lookups turn the text back
        // into securities and templates, so they must be set before Load.
        group.SetLookups(&list, &kline, &intraday);
        group.SetFolder(dir.Path());
    }

    static void AddTemplate(CFormulaTemplGroup& templates, const std::string& name)
    {
        // The group takes over the object and deletes it in RemoveAndDelete.
        auto* item = new CFormulaTemplItem;
        item->m_strName = name;
        templates.Add(item);
    }

    TempDir dir;
    CSecuritiesList list;
    SSecKindInfo aShares;
    CSecurities* pf = nullptr;
    CSecurities* pa = nullptr;
    CFormulaTemplGroup kline, intraday;
    // Declared last, so it is destroyed first, while the list and the template groups it points to
    // still exist.
    CTemplBindGroup group;
};

// The archive's short string: one length byte, then the GBK bytes.
std::string ArchiveString(const std::string& gbk)
{
    // The length must fit in one byte; the cast would cut off anything larger.
    return std::string(1, static_cast<char>(gbk.size())) + gbk;
}

// Low byte first: 530 is 0x0212 and becomes 12 02.
std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string U32(uint32_t v)
{
    // The low half goes first, so the four bytes run from lowest to highest.
    return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16));
}

} // namespace

// A security has one binding for each chart kind, so binding it again changes the template name in
// place. The second argument is 0 for the security itself and 1 for its kind, and the two are
// looked up apart.
TEST_F(TemplBindTest, BindingAgainKeepsOneBindingWithTheNewTemplate)
{
    EXPECT_EQ(group.Bind(pf, 0, 0, "趋势"), 1);
    EXPECT_EQ(group.Bind(pf, 0, 0, "波段"), 1);
    ASSERT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetBinding(0)->m_strTemplateName, "波段");
    EXPECT_EQ(group.GetBinding(0)->m_strKey, "SH600000");
    EXPECT_TRUE(group.HasBinding(pf, 0, 0, "波段"));
    EXPECT_FALSE(group.HasBinding(pf, 0, 0, "趋势"));
    EXPECT_FALSE(group.HasBinding(pf, 1, 0, "波段")); // the kind has none
}

TEST_F(TemplBindTest, RefusedBindingsMakeNothing)
{
    EXPECT_EQ(group.Bind(pf, 0, 0, ""), 0);
    EXPECT_EQ(group.Bind(nullptr, 0, 0, "趋势"), 0);
    // Without kind information there is no name to use as the key, so a binding for the kind is
    // refused.
    pa->SetKindInfo(nullptr);
    EXPECT_EQ(group.Bind(pa, 1, 0, "趋势"), 0);
    EXPECT_EQ(group.GetCount(), 0);
    // A refused call must not mark the group as changed, or it would appear to have something to
    // save.
    EXPECT_FALSE(group.IsModified());
}

// The lookup tries the security's own binding and then the one of its kind. It moves on when the
// bound template no longer exists, not just when there is no binding.
TEST_F(TemplBindTest, OwnBindingFirstThenTheKindsWhenItsTemplateIsGone)
{
    group.AddBinding(pf, 0, 8, "趋势");
    group.AddBinding(pf, 1, 8, "波段");
    // Receives the binding that was used; its m_wKind tells whether it was the security's own, 0,
    // or the kind's, 1.
    CTemplBindObject* used = nullptr;
    EXPECT_EQ(group.FindBoundTemplate(pf, 0, kline, &used), kline.FindByName("趋势"));
    EXPECT_EQ(used->m_wKind, 0);
    // Another security of the kind takes the kind's template.
    EXPECT_EQ(group.FindBoundTemplate(pa, 0, kline, &used), kline.FindByName("波段"));
    EXPECT_EQ(used->m_wKind, 1);

    // This deletes the template but not the binding that names it, so the lookup meets a name
    // without a template and falls back.
    kline.RemoveAndDelete(kline.FindByName("趋势"));
    EXPECT_EQ(group.FindBoundTemplate(pf, 0, kline, &used), kline.FindByName("波段"));
    EXPECT_EQ(used->m_wKind, 1);
}

// AddBinding takes a cycle, unlike Bind, which takes the chart kind itself. Cycle 1 gives chart
// kind 1, and cycle 8 gives chart kind 0.
TEST_F(TemplBindTest, IntradayCycleBindsAnIntradayTemplate)
{
    group.AddBinding(pf, 0, 1, "盯盘");
    EXPECT_EQ(group.GetBinding(0)->m_wChartKind, 1);
    group.AddBinding(pa, 0, 8, "趋势");
    EXPECT_EQ(group.GetBinding(1)->m_wChartKind, 0);
}

// A K-line and an intraday template of one name are different templates:
// each chart kind of a security keeps its own binding, and each chart finds
// its own kind's.
TEST_F(TemplBindTest, EachChartKindOfASecurityKeepsItsOwnBinding)
{
    // Each name must exist in one group only, or the lookups below could succeed with a template
    // of the wrong chart kind.
    ASSERT_NE(intraday.FindByName("盯盘"), nullptr);
    ASSERT_EQ(kline.FindByName("盯盘"), nullptr);
    group.AddBinding(pf, 0, 8, "趋势");
    group.AddBinding(pf, 0, 1, "盯盘");
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_TRUE(group.HasBinding(pf, 0, 0, "趋势"));
    EXPECT_TRUE(group.HasBinding(pf, 0, 1, "盯盘"));
    EXPECT_FALSE(group.HasBinding(pf, 0, 1, "趋势"));
    CTemplBindObject* used = nullptr;
    EXPECT_EQ(group.FindBoundTemplate(pf, 0, kline, &used), kline.FindByName("趋势"));
    EXPECT_EQ(used->m_wChartKind, 0);
    EXPECT_EQ(group.FindBoundTemplate(pf, 1, intraday, &used), intraday.FindByName("盯盘"));
    EXPECT_EQ(used->m_wChartKind, 1);

    // A binding of the other kind whose name the group also has is not taken.
    AddTemplate(intraday, "趋势");
    // The name now exists in both groups, so only the chart kind kept in the binding can stop the
    // intraday lookup from taking it. On failure the output pointer is reset to null as well.
    group.AddBinding(pa, 0, 8, "趋势");
    EXPECT_EQ(group.FindBoundTemplate(pa, 1, intraday, &used), nullptr);
    EXPECT_EQ(used, nullptr);

    // Both come back from the file.
    ASSERT_EQ(group.Save(), 1);
    CTemplBindGroup read;
    // Loading drops a binding whose template it cannot find, so both template groups have to be
    // known first.
    read.SetLookups(&list, &kline, &intraday);
    read.SetFolder(dir.Path());
    ASSERT_EQ(read.Load(), 1);
    EXPECT_EQ(read.FindBoundTemplate(pf, 0, kline, &used), kline.FindByName("趋势"));
    EXPECT_EQ(read.FindBoundTemplate(pf, 1, intraday, &used), intraday.FindByName("盯盘"));
}

TEST_F(TemplBindTest, UnbindingRemovesTheBindingFromTheFile)
{
    group.AddBinding(pf, 0, 8, "趋势");
    group.AddBinding(pa, 0, 8, "波段");
    CTemplBindObject* used = nullptr;
    // Called just to get the binding itself, which is what RemoveAndDelete needs.
    group.FindBoundTemplate(pf, 0, kline, &used);
    ASSERT_NE(used, nullptr);
    // The binding is freed here, so used must not be read afterwards.
    group.RemoveAndDelete(used);
    ASSERT_EQ(group.Save(), 1);

    CTemplBindGroup read;
    read.SetLookups(&list, &kline, &intraday);
    read.SetFolder(dir.Path());
    ASSERT_EQ(read.Load(), 1);
    ASSERT_EQ(read.GetCount(), 1);
    // The pointer was found again from the stored key while loading.
    EXPECT_EQ(read.GetBinding(0)->m_pSecurity, pa);
}

TEST_F(TemplBindTest, FileMatchesBytesWrittenByHand)
{
    group.AddBinding(pf, 0, 8, "趋势");
    // The binding is for the kind, so the file holds the kind's name as the key and not the code
    // of pa.
    group.AddBinding(pa, 1, 1, "盯盘");
    ASSERT_EQ(group.Save(), 1);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(group.FilePath(), bytes));
    ASSERT_GE(bytes.size(), 16u);

    uint32_t saveTime = 0;
    // The save time cannot be known beforehand, so it is taken from the file, at offset 8, and put
    // into the expected bytes.
    std::memcpy(&saveTime, bytes.data() + 8, 4);
    EXPECT_NE(saveTime, 0u); // set when the group was changed
    // "趋势", "盯盘", "A股" in GBK.
    const std::string trend = "\xC7\xF7\xCA\xC6", watch = "\xB6\xA2\xC5\xCC", aKind = "A\xB9\xC9";
    // The header has 16 bytes and ends with the count of 2. A binding has two version words, its
    // kind and its chart kind, then the key and the template name. Texts are UTF-8 in the program
    // but GBK in the file, so 趋势 takes four bytes.
    const std::string expected = U16(1) + U16(1) + U16(530) + U16(1) + U32(saveTime) + U32(2) +
                                 U16(1) + U16(1) + U16(0) + U16(0) + ArchiveString("SH600000") + ArchiveString(trend) +
                                 U16(1) + U16(1) + U16(1) + U16(1) + ArchiveString(aKind) + ArchiveString(watch);
    EXPECT_EQ(bytes, expected);

    // Read back, the same bindings.
    CTemplBindGroup read;
    read.SetLookups(&list, &kline, &intraday);
    read.SetFolder(dir.Path());
    ASSERT_EQ(read.Load(), 1);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetBinding(0)->m_pSecurity, pf);
    EXPECT_EQ(read.GetBinding(1)->m_strKey, "A股");
    EXPECT_EQ(read.GetBinding(1)->m_wChartKind, 1);
}

// A binding that no longer fits the program's lists is not damage: Load still returns 1 and leaves
// it out. Each of the four records is well formed and fails for one reason of its own, so none
// hides another.
TEST_F(TemplBindTest, ReadingDropsVanishedSecuritiesTemplatesAndUnknownKinds)
{
    const std::string trend = "\xC7\xF7\xCA\xC6";
    auto binding = [&](uint16_t kind, uint16_t chart, const std::string& key, const std::string& name) {
        return U16(1) + U16(1) + U16(kind) + U16(chart) + ArchiveString(key) + ArchiveString(name);
    };
    const std::string file = U16(1) + U16(1) + U16(530) + U16(1) + U32(0) + U32(4) +
                             binding(0, 0, "SH600999", trend) +    // no such security
                             binding(0, 0, "SH600000", "GONE") +   // no such template
                             binding(7, 0, "SH600000", trend) +    // no such kind
                             binding(0, 1, "SH600000", trend);     // not an intraday template
    WriteFileAtomically(group.FilePath(), file);
    ASSERT_EQ(group.Load(), 1);
    EXPECT_EQ(group.GetCount(), 0);
}

// The header is complete, but nothing follows it. A binding needs at least 8 + 1 + 1 = 10 bytes,
// so such a count can be refused before space is set aside for it.
TEST_F(TemplBindTest, ACountTheFileCannotHoldIsDamage)
{
    const std::string file = U16(1) + U16(1) + U16(530) + U16(1) + U32(0) + U32(0x7FFFFFFF);
    WriteFileAtomically(group.FilePath(), file);
    EXPECT_EQ(group.Load(), 0);
    EXPECT_EQ(group.GetCount(), 0);
}

// Damage at any point gives no bindings, not those read before it: the file
// is told once and kept aside, and what the user binds next is written alone.
TEST_F(TemplBindTest, ADamagedFileGivesNoBindingsAndIsKeptAside)
{
    group.AddBinding(pf, 0, 8, "趋势");
    group.AddBinding(pa, 0, 8, "波段");
    group.AddBinding(pa, 1, 1, "盯盘");
    ASSERT_EQ(group.Save(), 1);
    std::string good;
    ASSERT_TRUE(ReadWholeFile(group.FilePath(), good));
    std::string foreign = good;
    // Replaces the kind id at offset 4, changing 530 to 0x0201 = 513, and leaves everything else
    // valid.
    foreign.replace(4, 2, "\x01\x02", 2);
    std::vector<SDamageCase> cases = DamageCasesOf(good);
    cases.push_back({"a file of another kind", EDamage::hugeCount, foreign});
    // Inside the header, inside the first binding, after the first binding
    // and inside the last one.
    for (size_t at : {size_t(6), size_t(20), size_t(16 + 8 + 9 + 5), good.size() - 1})
        cases.push_back(CutAt(good, at));
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so a file set aside by one case cannot satisfy the check of
        // the next.
        TempDir folder;
        CTemplBindGroup read;
        read.SetLookups(&list, &kline, &intraday);
        read.SetFolder(folder.Path());
        // 12 is the offset of the count in the header.
        ASSERT_TRUE(MakeDamage(read.FilePath(), c.kind, c.good, 12));
        // Must exist before Load, so that it catches the message shown there.
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(read.Load(), 0);
        EXPECT_EQ(read.GetCount(), 0) << "the default: no bindings";
        // Falling back to no bindings does not count as a change by the user.
        EXPECT_FALSE(read.IsModified());
        EXPECT_EQ(boxes.Texts().size(), 1u);
        EXPECT_TRUE(IsSetAside(read.FilePath(), c.kind, c.good, 12));

        // The new binding is the only one found afterwards, so nothing read from the damaged file
        // got into the one written now.
        read.AddBinding(pf, 0, 8, "波段");
        ASSERT_EQ(read.Save(), 1);
        CTemplBindGroup back;
        back.SetLookups(&list, &kline, &intraday);
        back.SetFolder(folder.Path());
        ASSERT_EQ(back.Load(), 1);
        ASSERT_EQ(back.GetCount(), 1);
        EXPECT_EQ(back.GetBinding(0)->m_strTemplateName, "波段");
    }
}
