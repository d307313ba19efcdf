// The note store: usernote.dat read and written byte for byte, notes whose
// security is not known kept and written back, the main mark exclusive per
// security, phrases, damage set aside, and the listeners that windows use.

#include "info/NoteTexts.h"
#include "info/UserNote.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "tests/info/InfoFixtureBytes.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Builds a usernote.dat image field by field, writes it to a temporary folder, and checks what
// CUserNoteGroup loads, changes and saves against it. Prices go into the image as the raw bits of
// a float, which this function copies out unchanged, so loaded prices can be compared exactly and
// saved files byte for byte. A group needs its folder, and its security finder if notes are to be
// linked, before Load.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Two notes of SH600000 (the second main), one of a code no list holds, and
// two phrases.
std::string NotesFixture()
{
    InfoBytes f;
    // The header takes 16 bytes: four 16-bit words, the save time and the note count. Tests that
    // look at fixed offsets rely on this.
    f.header(1, 509, 1700000000, 3);
    // Each note is two version words, the has-security flag, the full code, price, anchor, icon,
    // text, date, time and the main mark. The code is there only when the flag is 1.
    f.u16(1).u16(1).u32(1).str("SH600000").u32(FloatBits(12.345f)).u32(0xFFFFFFFF).u32(2).str("机构买入")
        .u32(1700000000).u32(1700003600).u32(0);
    f.u16(1).u16(1).u32(1).str("SH600000").u32(FloatBits(10.5f)).u32(7).u32(0).str("值得关注")
        .u32(1700086400).u32(1700086400).u32(1);
    f.u16(1).u16(1).u32(1).str("SZ999999").u32(FloatBits(3.0f)).u32(0xFFFFFFFF).u32(1).str("已退市")
        .u32(1600000000).u32(1600000000).u32(0);
    // The phrases are a count followed by a single text in which each phrase ends with a
    // semicolon.
    f.u32(2).str("券商推荐;严重关注;");
    return f.b;
}

// The finder knows SH600000 and returns null for any other code, which is how the SZ999999 note
// comes to have no security. The security points at the market and the notes at the security, so
// the members are declared in that order and destroyed in reverse, the group first.
class UserNoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        market.m_strCode = "SH";
        security = std::make_unique<CSecurities>(&market, "600000", "浦发银行");
        group.SetFolder(dir.Path() + "/");
        group.SetSecurityFinder([this](const std::string& code) {
            return code == "SH600000" ? security.get() : nullptr;
        });
    }
    std::string Path() const { return dir.Path() + "/usernote.dat"; }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    CSecMarket market;
    std::unique_ptr<CSecurities> security;
    CUserNoteGroup group;
};

TEST_F(UserNoteTest, HandMadeFileLoadsEveryFieldAndSavesTheSameBytes)
{
    const std::string fixture = NotesFixture();
    WriteWholeFile(Path(), fixture);
    ASSERT_TRUE(group.Load());
    ASSERT_EQ(group.GetCount(), 3);
    const CUserNoteObj* first = group.Note(0);
    EXPECT_EQ(first->m_pSecurity, security.get());
    EXPECT_EQ(first->m_fPrice, 12.345f);
    EXPECT_EQ(first->m_dwAnchor, 0xFFFFFFFFu);
    EXPECT_EQ(first->m_dwIcon, 2u);
    EXPECT_EQ(first->m_strText, "机构买入");
    EXPECT_EQ(first->m_tDate, 1700000000u);
    EXPECT_EQ(first->m_tTime, 1700003600u);
    EXPECT_EQ(group.Note(1)->m_bMain, 1u);
    EXPECT_EQ(group.Note(1)->m_dwAnchor, 7u);
    EXPECT_EQ(group.Phrases(), (std::vector<std::string>{"券商推荐", "严重关注"}));
    // Loading fills the store without counting as a change.
    EXPECT_FALSE(group.IsModified());

    // The note of the unknown code keeps it, and it goes back into the file.
    const CUserNoteObj* orphan = group.Note(2);
    EXPECT_EQ(orphan->m_pSecurity, nullptr);
    EXPECT_EQ(orphan->FullCode(), "SZ999999");

    ASSERT_TRUE(group.Save());
    // The whole file is compared, header and save time included.
    EXPECT_EQ(ReadWholeFile(Path()), fixture);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(UserNoteTest, EmptyPhraseListIsACountOfZeroAndAnEmptyText)
{
    auto* note = new CUserNoteObj;
    note->m_strText = "无证券";
    group.AddNote(note);
    ASSERT_TRUE(group.Save());
    // The header ends at byte 16. The note's two version words follow, then its 32-bit flag, so
    // the eight bytes from there show both.
    const std::string bytes = ReadWholeFile(Path());
    // ... u32 main, u32 phrase count 0, then the empty text.
    ASSERT_GE(bytes.size(), 5u);
    // The length is given because a literal full of zero bytes would otherwise end at the first
    // one. Four bytes are the count, the fifth is the length of the empty text.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\0\0\0\0\0", 5));
    // A note without a security is written with has-security 0 and no code.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\1\0\1\0\0\0\0\0", 8));

    // This group has no finder, which is enough for a note that names no security.
    CUserNoteGroup back;
    back.SetFolder(dir.Path() + "/");
    ASSERT_TRUE(back.Load());
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_TRUE(back.Phrases().empty());
    EXPECT_EQ(back.Note(0)->m_strText, "无证券");
    EXPECT_FALSE(back.Note(0)->HasSecurity());
}

TEST_F(UserNoteTest, MarkingASecondNoteMainClearsTheFirstOfThatSecurityOnly)
{
    WriteWholeFile(Path(), NotesFixture());
    ASSERT_TRUE(group.Load());
    CUserNoteObj* first = group.Note(0);
    CUserNoteObj* second = group.Note(1);
    CUserNoteObj* orphan = group.Note(2);
    orphan->m_bMain = 1;
    // Setting the field does not touch other notes, so for a moment both notes of SH600000 are
    // main. ClearOtherMainFlags then keeps the note it is given and clears the second, which was
    // loaded as main.
    first->m_bMain = 1;
    group.ClearOtherMainFlags(first);
    EXPECT_EQ(first->m_bMain, 1u);
    EXPECT_EQ(second->m_bMain, 0u);
    EXPECT_EQ(orphan->m_bMain, 1u); // another security
    EXPECT_TRUE(group.IsModified());

    // A note without a security is main for nothing: no other mark changes.
    auto* loose = new CUserNoteObj;
    loose->m_bMain = 1;
    group.AddNote(loose);
    group.ClearOtherMainFlags(loose);
    EXPECT_EQ(first->m_bMain, 1u);
    EXPECT_EQ(orphan->m_bMain, 1u);
}

TEST_F(UserNoteTest, NotesAreFoundBySecurityAndByChinaDay)
{
    WriteWholeFile(Path(), NotesFixture());
    ASSERT_TRUE(group.Load());
    // The note without a known security is not counted, although it is in the store.
    EXPECT_EQ(group.NotesOf(security.get()).size(), 2u);
    // 2023-11-14 23:59 China time is still the 14th.
    const int64_t late = FromChinaTime(2023, 11, 14, 23, 59);
    auto* note = new CUserNoteObj;
    note->m_tDate = static_cast<uint32_t>(late);
    group.AddNote(note);
    // 23:59 in China is 15:59 UTC, so by UTC days this note and the fixture's first one would both
    // fall on the 14th. By China days they are separate.
    EXPECT_EQ(group.NotesOnDay(ChinaDayNumber(FromChinaTime(2023, 11, 14))), std::vector<CUserNoteObj*>{note});
    // The fixture's first note, 1700000000, is 2023-11-15 06:13 in China (22:13 the day before in UTC).
    EXPECT_EQ(group.NotesOnDay(ChinaDayNumber(FromChinaTime(2023, 11, 15))), std::vector<CUserNoteObj*>{group.Note(0)});
    EXPECT_FALSE(group.HasNoteOnDay(ChinaDayNumber(FromChinaTime(2023, 11, 13))));
}

TEST_F(UserNoteTest, PhrasesAreRemovedExactlyAndTypedSemicolonsSplit)
{
    group.FillDefaultPhrasesWhenEmpty();
    ASSERT_EQ(group.Phrases().size(), 5u);
    // Only a whole phrase is removed; anything else returns false and changes nothing.
    EXPECT_FALSE(group.RemovePhrase("机构"));
    EXPECT_TRUE(group.RemovePhrase("券商推荐"));
    EXPECT_EQ(group.Phrases().size(), 4u);
    // What is shown now is what the next start reads back.
    group.AddPhrase("缩量;放量");
    ASSERT_TRUE(group.Save());
    CUserNoteGroup back;
    back.SetFolder(dir.Path() + "/");
    ASSERT_TRUE(back.Load());
    // The semicolon separates phrases in the file, so a typed one has to split the entry at once.
    // Kept as one phrase, it would come back from the file as two and the lists would differ.
    EXPECT_EQ(back.Phrases(), group.Phrases());
    EXPECT_EQ(back.Phrases().back(), "放量");
}

TEST_F(UserNoteTest, DamagedFileIsToldSetAsideAndLeavesTheStoreEmpty)
{
    for (const SDamageCase& c : DamageCasesOf(NotesFixture())) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Removes the copy set aside by the case before, so that the check below can only find
        // this one's. The message boxes are cleared for the same reason.
        std::filesystem::remove_all(Path() + ".bad", ec);
        ASSERT_TRUE(MakeDamage(Path(), c.kind, c.good, 12));
        boxes.Clear();
        EXPECT_FALSE(group.Load());
        // The same group is used for all cases, and each failed load has to leave it empty and not
        // partly filled.
        EXPECT_EQ(group.GetCount(), 0);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(IsSetAside(Path(), c.kind, c.good, 12));
    }
}

TEST_F(UserNoteTest, HasSecurityFlagOtherThanZeroOrOneIsDamage)
{
    std::string bad = NotesFixture();
    // 16 header bytes and two 16-bit words come first, so byte 20 is the low byte of the flag,
    // turned from 1 into 2. The file keeps its length, and only the value gives the damage away.
    bad[20] = 2; // the first note's flag, after the header and its version words
    WriteWholeFile(Path(), bad);
    EXPECT_FALSE(group.Load());
    EXPECT_EQ(group.GetCount(), 0);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(ReadWholeFile(Path() + ".bad"), bad);
}

TEST_F(UserNoteTest, ListenersHearEveryChangeAndNotesAreFoundByIdUntilDeleted)
{
    WriteWholeFile(Path(), NotesFixture());
    ASSERT_TRUE(group.Load());
    int heard = 0;
    const int token = group.AddChangeListener([&] { ++heard; });
    CUserNoteObj* note = group.Note(0);
    // Taken while the note is in the store; after the deletion the id is what a window can still
    // look up, and it then finds nothing.
    const uint32_t id = note->Id();
    EXPECT_EQ(group.FindById(id), note);
    EXPECT_TRUE(group.DeleteNote(note));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(group.FindById(id), nullptr);
    EXPECT_FALSE(group.DeleteNote(note));
    group.RemoveChangeListener(token);
    group.NoteChanged();
    // Still 1: the refused second deletion told nobody, and the listener was removed before
    // NoteChanged.
    EXPECT_EQ(heard, 1);
}

} // namespace

namespace {

// 0.125 is exact in binary and so a true tie at two decimals: rounding half to even would give
// 0.12, away from zero gives 0.13, and the negative value mirrors it.
TEST(NoteTextsTest, PricesRoundHalfAwayFromZeroAtTheSecurityDecimals)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {12.345f, 2, "12.35"}, {-12.345f, 2, "-12.35"}, {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"},
        {3.0, 0, "3"},         {1.23456, 4, "1.2346"},  {0, 2, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RoundedPriceText(c.value, c.decimals), c.text);
    }
    // Without a security to take the decimals from, two are used.
    EXPECT_EQ(NotePriceDecimals(nullptr), 2);
}

TEST(NoteTextsTest, RowsShowChinaTimeAndTheGainSinceTheNote)
{
    CUserNoteObj note;
    // Both time fields get the same moment, so the expected texts hold whichever of them a
    // function reads.
    note.m_tDate = note.m_tTime = static_cast<uint32_t>(FromChinaTime(2024, 2, 29, 23, 59));
    note.m_strText = "放量";
    EXPECT_EQ(NoteListTimeText(note), "02/29 23:59");
    EXPECT_EQ(NoteRowText(note), "2024/02/29 23:59 放量");
    EXPECT_EQ(NoteYieldText(note, 11.0f), ""); // no price
    // The gain is measured against the note's own price: (11 - 10) / 10 is 10.00%, (9.5 - 10) / 10
    // is -5.00%. Before this line the price was unset, and the text stayed empty instead of
    // dividing by zero.
    note.m_fPrice = 10.0f;
    EXPECT_EQ(NoteYieldText(note, 11.0f), "10.00 / 10.00%");
    EXPECT_EQ(NoteYieldText(note, 9.5f), "10.00 / -5.00%");
}

} // namespace
