// Extension libraries: found by plain name in the extension folder, called
// with the plug-in record; names that look like paths are refused.

#include "Funcs5Fixture.h"

#include "formula/FormulaTree.h"
#include "formula/interp/ExtensionLibraries.h"
#include "formula/interp/FormulaReferences.h"
#include "tests/support/TempDir.h"

#include <filesystem>

namespace {

class ExtensionCalls : public funcs5::BoundPerformer {
protected:
    void SetUp() override
    {
        funcs5::BoundPerformer::SetUp();
        std::filesystem::create_directories(dir.File("ExtDll"));
        std::filesystem::copy_file(FUNCS5_TEST_EXTENSION, dir.File("ExtDll/testext.so"));
        // The same library outside the folder, where a path-like name would reach it.
        std::filesystem::copy_file(FUNCS5_TEST_EXTENSION, dir.File("outside.so"));
        SetExtensionFolder(dir.File("ExtDll"));
        binding.tree = &tree;
    }
    void TearDown() override
    {
        SetExtensionFolder(std::string());
    }

    // Pushes the arguments and calls library@function.
    const CDataObjArr& Extension(const std::string& library, const std::string& function,
                                 const std::vector<funcs5::Arg>& args)
    {
        for (const auto& a : args)
            Push(a);
        result.SetSize(performer.GetBarCount(), -1);
        CallExtension(performer, library, function, static_cast<int>(args.size()), result);
        return result;
    }

    TempDir dir;
    CFormulaTree tree;
    CDataObjArr result;
};

TEST_F(ExtensionCalls, PlainNameIsFoundAndCalled)
{
    const CDataObjArr& r = Extension("testext", "twice", {std::vector<float>{1, 2, 3}});
    EXPECT_EQ(performer.GetStackDepth(), 0);
    ASSERT_EQ(r.GetFirstValid(), 17);
    EXPECT_FLOAT_EQ(r[17], 2.0f);
    EXPECT_FLOAT_EQ(r[19], 6.0f);
    EXPECT_NE(tree.FindExtensionLibrary("testext"), nullptr); // kept in the tree's cache
}

TEST_F(ExtensionCalls, UpperCaseVarFormIsFoundWhateverTheCaseAndTheRecordIsFilled)
{
    const CDataObjArr& r = Extension("testext", "Probe",
                                     {std::vector<float>{1, 2, 3}, std::vector<float>{7, 8}, std::vector<float>{5}});
    ASSERT_EQ(r.GetFirstValid(), 0);
    EXPECT_FLOAT_EQ(r[0], float(sizeof(SFmlPluginInfo)));
    EXPECT_FLOAT_EQ(r[1], 8.0f);  // day period code
    EXPECT_FLOAT_EQ(r[2], 3.0f);  // three argument records
    EXPECT_FLOAT_EQ(r[3], 17.0f); // argument 1's first valid index
    EXPECT_FLOAT_EQ(r[4], 8.0f);  // argument 2 read as a number: its last value
    EXPECT_FLOAT_EQ(r[5], 19.0f); // argument 3's first valid index
    EXPECT_FLOAT_EQ(r[6], 29.0f); // the last bar's close
    EXPECT_FLOAT_EQ(r[7], 1.0f);  // the security's code
}

TEST_F(ExtensionCalls, MissingOrRefusedLibrariesAndFunctionsGiveNoValues)
{
    struct Case {
        const char* library;
        const char* function;
    } cases[] = {
        {"testext", "overrun"},      // answers the bar count
        {"testext", "absent"},
        {"nolib", "twice"},
        {"../outside", "twice"},
        {"ExtDll/testext", "twice"},
        {"testext.so", "twice"},
        {"", "twice"},
        {"testext", "../twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + "@" + c.function);
        const CDataObjArr& r = Extension(c.library, c.function, {1.0f, 2.0f});
        EXPECT_EQ(r.GetFirstValid(), -1);
        EXPECT_EQ(performer.GetStackDepth(), 0);
        EXPECT_EQ(performer.GetError(), 0);
    }
}

TEST_F(ExtensionCalls, NamesArePlainOnly)
{
    for (const char* name : {"testext", "EXT_2", "a"})
        EXPECT_TRUE(IsPlainExtensionName(name)) << name;
    for (const char* name : {"", "../x", "a/b", "a\\b", "x.so", "/tmp/x", "名字", "a b", "a-b"})
        EXPECT_FALSE(IsPlainExtensionName(name)) << name;
    EXPECT_EQ(ExtensionLibraryPath("../outside"), "");
    EXPECT_EQ(ExtensionLibraryPath("testext"), dir.File("ExtDll/testext.so"));
}

TEST_F(ExtensionCalls, ExtensionReferenceInstructionCallsTheLibrary)
{
    formula->m_arrReferences.push_back({"testext", "twice"});
    performer.SetFormula(formula.get());
    Push(4.0f);
    const FormulaInstruction call = FormulaInstruction::WithBytes(FML_CODE_REFERENCE, 0, 0, 1, FML_REF_EXTENSION);
    ASSERT_TRUE(Call(FML_CODE_REFERENCE, {}, &call));
    ASSERT_EQ(performer.GetStackDepth(), 1);
    ASSERT_EQ(Top().series->GetFirstValid(), 0);
    EXPECT_FLOAT_EQ((*Top().series)[10], 8.0f);
}

} // namespace
