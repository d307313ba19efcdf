// What an imported formula must pass, and how the import of all formulas of
// a file resolves name clashes and missing groups.

#include "formulatools/FmlExport.h"
#include "formulatools/FmlFile.h"
#include "formulatools/FmlImportCheck.h"
#include "formulatools/FmlImportPlan.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/interp/ActionPerformer.h"
#include "platform/core/MessageBox.h"
#include "tests/formula/interp/CodeBuilder.h"
#include "tests/formulatools/FormulaFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Takes formulas through the import in three stages: recompiling and judging each one, planning
// names and groups from the user's answers, and importing a whole file into a tree. Formulas are
// built as plain source, and compiled only where a test needs stored code to be present
// beforehand. The user's part is scripted, through message box answers or a question object, and
// the tests count the questions as well as checking the outcome. A changed order of questions
// therefore breaks them even if the result stays the same.
std::unique_ptr<CFormulaObject> Indicator(const std::string& name, const std::string& source,
                                          const std::string& group = "趋势")
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(FML_KIND_INDICATOR));
    f->m_strName = name;
    f->m_strGroup = group;
    f->m_strSource = source;
    return f;
}

// A failed assertion leaves only this helper, and the calling test goes on with a formula that has
// no usable code.
void CompileInPlace(CFormulaObject& f)
{
    CActionAnalyzer compiler;
    compiler.SetFormula(&f);
    ASSERT_EQ(compiler.Compile(), 0) << f.m_strSource;
}

// Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
// After a failed read the caller gets whatever was read, so it should check the size first.
std::vector<std::unique_ptr<CFormulaObject>> WriteAndRead(const TempDir& dir, std::vector<const CFormulaObject*> fs)
{
    const std::string path = dir.File("x.fml");
    EXPECT_TRUE(ExportFormulas(path, fs, "", 1));
    SFmlFileContent content;
    EXPECT_EQ(ReadFmlFile(path, true, &content), FmlReadResult::ok);
    // The explicit move is needed: a member of a local isn't moved by itself on return, and a
    // vector of unique_ptr can't be copied.
    return std::move(content.formulas);
}

TEST(FmlImportCheckTest, StoredCodeThatDiffersFromTheSourceIsNotWhatRuns)
{
    TempDir dir;
    // Compiled as the close, then given another source without compiling:
    // the file carries code that does something else than what it shows.
    auto f = Indicator("假", "X:C;");
    CompileInPlace(*f);
    f->m_strSource = "X:O;";
    // The file now holds the new source next to code compiled from the old one, a mismatch the
    // import has to settle in favour of the source.
    auto read = WriteAndRead(dir, {f.get()});
    ASSERT_EQ(read.size(), 1u);
    CFormulaTree tree;
    ASSERT_EQ(RecompileImportedFormula(*read[0], &tree).verdict, FmlImportVerdict::ok);

    auto bars = MakeDayBars(10);
    CActionPerformer p;
    p.SetDataList(bars.get());
    p.SetFormula(read[0].get());
    ASSERT_EQ(p.Run(), 0);
    const CDataObjArr& x = *p.GetOutputLine(0)->Values();
    EXPECT_FLOAT_EQ(x[9], 18.5f); // the open of the last bar (its close is 19)
}

// Code is compiled into the formula before its source is swapped, so empty code afterwards means
// that the check removed it. Formulas with extension calls keep their code, since the user may
// still accept them, but they do get a refusal text. In the last case the source is blanked, and
// the text in the table only labels the trace.
TEST(FmlImportCheckTest, EachKindOfFormulaGetsItsVerdict)
{
    struct Case {
        const char* source;
        bool codeOnly;
        FmlImportVerdict verdict;
    } cases[] = {
        {"X:MA(C,5);", false, FmlImportVerdict::ok},
        {"X:\"mylib@Calc\"(C,1);", false, FmlImportVerdict::extensionCalls},
        {"<% run() %>\nX:C;", false, FmlImportVerdict::scriptBlock},
        {"X:MA(C,;", false, FmlImportVerdict::compileError},
        {"X:C;", true, FmlImportVerdict::noSource},
    };
    CFormulaTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto f = Indicator("F", "X:C;");
        CompileInPlace(*f);
        f->m_strSource = c.codeOnly ? "" : c.source;
        const SFmlImportCheck check = RecompileImportedFormula(*f, &tree);
        EXPECT_EQ(check.verdict, c.verdict);
        const bool keepsCode = c.verdict == FmlImportVerdict::ok || c.verdict == FmlImportVerdict::extensionCalls;
        EXPECT_EQ(!f->m_code.empty(), keepsCode);
        EXPECT_EQ(DescribeImportRefusal(*f, check).empty(), c.verdict == FmlImportVerdict::ok);
    }
}

// Of three formulas, one is good, one calls an extension and one doesn't compile. Only Yes keeps
// the extension caller, which leaves 1 dropped and 2 kept; No and Cancel both drop 2 and keep 1.
// The broken formula goes whatever the answer.
TEST(FmlImportCheckTest, ExtensionCallsNeedTheUsersTrustAndAreRefusedByDefault)
{
    CFormulaTree tree;
    for (int answer : {IDNO, IDCANCEL, IDYES}) {
        SCOPED_TRACE(answer);
        std::vector<std::unique_ptr<CFormulaObject>> fs;
        fs.push_back(Indicator("好", "X:C;"));
        fs.push_back(Indicator("库", "X:\"mylib@Calc\"(C,1);"));
        fs.push_back(Indicator("坏", "X:C+;"));
        ScriptedMessageBoxes boxes({answer});
        const int dropped = CheckImportedFormulas(fs, &tree, "a.fml");
        const bool trusted = answer == IDYES;
        EXPECT_EQ(dropped, trusted ? 1 : 2);
        // The check removes dropped formulas from the vector itself, so any index or pointer taken
        // before the call may no longer be valid.
        ASSERT_EQ(fs.size(), trusted ? 2u : 1u);
        EXPECT_EQ(fs[0]->m_strName, "好");
        ASSERT_EQ(boxes.Shown().size(), 2u); // the trust question, then what was refused
        EXPECT_NE(boxes.Shown()[0].text.find("\"库\""), std::string::npos);
        EXPECT_TRUE(boxes.Shown()[0].type & MB_DEFBUTTON2);
        EXPECT_NE(boxes.Shown()[1].text.find("\"坏\""), std::string::npos);
    }
    // A headless box gives the default: No.
    std::vector<std::unique_ptr<CFormulaObject>> fs;
    fs.push_back(Indicator("库", "X:\"mylib@Calc\"(C,1);"));
    SetMessageBoxHandler({});
    EXPECT_EQ(CheckImportedFormulas(fs, &tree, "a.fml"), 1);
}

// Answers in order; Tell is recorded.
class ScriptedQuestions : public IFmlImportQuestions {
public:
    std::deque<int> answers;
    std::deque<std::string> names; // "" = Cancel
    // Holds both kinds of prompt, clash or group questions and requests for a name, so the
    // expected question counts include each name prompt.
    std::vector<std::string> asked;
    std::vector<std::string> told;
    int AskYesToAll(const std::string& text) override
    {
        asked.push_back(text);
        // With the script used up the answer is Cancel, so an unexpected extra question ends the
        // plan and shows up as a failed comparison.
        const int a = answers.empty() ? IDCANCEL : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    bool AskName(std::string& name) override
    {
        asked.push_back("name:" + name);
        // A scripted empty name is used up and an exhausted list isn't, but both mean Cancel and
        // leave the caller's name as it was.
        if (names.empty() || names.front().empty()) {
            if (!names.empty())
                names.pop_front();
            return false;
        }
        name = names.front();
        names.pop_front();
        return true;
    }
    void Tell(const std::string& text) override { told.push_back(text); }
};

// The third case shows how questions add up. MA clashes (1) and is renamed MA2 (2); VOL clashes
// (3), the name MA is offered (4) but is taken, which gives the one message, and the repeated
// prompt is cancelled (5), so VOL is skipped; NEW then asks about its group (6). Cancelling a name
// thus costs one formula, while cancelling a clash or group question ends the whole import.
TEST(FmlImportPlanTest, ClashesAndMissingGroupsAreResolvedAsAnswered)
{
    // The tree holds MA and VOL (趋势, 量能, 其它 groups among others); the
    // file brings MA and VOL again and NEW in a group the tree lacks.
    struct Case {
        const char* what;
        std::vector<int> answers;
        std::deque<std::string> names;
        bool oneGroup;
        std::vector<std::string> planned; // name/group
        size_t questions;
        size_t told;
    } cases[] = {
        {"yes to all at the first clash asks no second", {IDYESTOALL, IDYES}, {}, false,
         {"MA/趋势", "VOL/量能", "NEW/新组"}, 2, 0},
        {"yes, yes, then 否 at the group puts it into 其它", {IDYES, IDYES, IDNO}, {}, false,
         {"MA/趋势", "VOL/量能", "NEW/其它"}, 3, 0},
        {"no renames; a taken name asks again; cancel skips that formula", {IDNO, IDNO, IDYES}, {"MA2", "MA", ""},
         false, {"MA2/趋势", "NEW/新组"}, 6, 1},
        {"cancel at a clash imports nothing", {IDYES, IDCANCEL}, {}, false, {}, 2, 0},
        {"cancel at the group question imports nothing", {IDYES, IDYES, IDCANCEL}, {}, false, {}, 3, 0},
        {"into one group: no group questions", {IDYESTOALL}, {}, true, {"MA/收藏", "VOL/收藏", "NEW/收藏"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tree = fmltest::MakeFormulaSet();
        for (const char* group : {"趋势", "量能", "其它"})
            tree->AddGroup(group, FML_KIND_INDICATOR);
        // Owns the formulas; the vector passed to PlanImportAll and the plan it returns hold bare
        // pointers, so this one must outlive both.
        std::vector<std::unique_ptr<CFormulaObject>> file;
        file.push_back(Indicator("MA", "X:C;", "趋势"));
        file.push_back(Indicator("VOL", "X:V;", "量能"));
        file.push_back(Indicator("NEW", "X:O;", "新组"));
        std::vector<CFormulaObject*> formulas;
        for (auto& f : file)
            formulas.push_back(f.get());
        ScriptedQuestions q;
        q.answers.assign(c.answers.begin(), c.answers.end());
        q.names = c.names;
        SFmlImportAllOptions options;
        options.intoOneGroup = c.oneGroup;
        options.groupName = "收藏";
        bool cancelled = false;
        const std::vector<CFormulaObject*> plan = PlanImportAll(*tree, formulas, options, q, &cancelled);
        std::vector<std::string> planned;
        for (CFormulaObject* f : plan)
            planned.push_back(f->m_strName + "/" + f->m_strGroup);
        EXPECT_EQ(planned, c.planned);
        // Works because the only cases that expect an empty plan are the cancelled ones; a case
        // that skips every formula without cancelling would need a field of its own.
        EXPECT_EQ(cancelled, c.planned.empty());
        EXPECT_EQ(q.asked.size(), c.questions);
        EXPECT_EQ(q.told.size(), c.told);
        for (const std::string& t : q.told)
            EXPECT_EQ(t, "新建公式名称已经存在，请重新编辑");
    }
}

TEST(FmlImportPlanTest, TheClashQuestionNamesTheFormula)
{
    EXPECT_EQ(FmlClashQuestion("MA"), "系统存在同名公式\"MA\"，是否覆盖?\r\n点击'否'修改公式名称");
}

// Unlike the planned import, one question without a name covers every clash in the file. Yes
// overwrites MA and VOL and adds NEW, 3 in all; No leaves both as they are in the tree and stores
// just NEW. The second box reports the number stored.
TEST(FmlImportPlanTest, AWholeFileAsksOnceAtTheFirstClash)
{
    TempDir dir;
    auto ma = Indicator("MA", "X:C;");
    auto vol = Indicator("VOL", "X:V;");
    auto fresh = Indicator("NEW", "X:O;");
    const std::string path = dir.File("in.fml");
    ASSERT_TRUE(ExportFormulas(path, {ma.get(), vol.get(), fresh.get()}, "", 1));
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        auto tree = fmltest::MakeFormulaSet();
        ScriptedMessageBoxes boxes({answer, IDOK});
        const int stored = ImportFormulaFile(*tree, path, 42);
        EXPECT_EQ(stored, answer == IDYES ? 3 : 1);
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[0].text, "系统存在同名公式，是否覆盖?");
        EXPECT_EQ(boxes.Shown()[1].text, answer == IDYES ? "共导入:3个公式" : "共导入:1个公式");
        EXPECT_EQ(tree->FindFormula("MA", 0)->m_strSource, answer == IDYES ? "X:C;" : "");
        EXPECT_EQ(tree->FindFormula("NEW", 0)->m_bNewlyImported, 1u);
        // Holds for both answers, as NEW is stored either way.
        EXPECT_TRUE(tree->IsUserFileModified());
    }
}

} // namespace
