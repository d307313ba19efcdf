// The often-used formula lists of the general options name system formulas.

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "foundation/ini/OftenFormulas.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Splits the semicolon-separated default list and looks up each name among the indicators of a
// tree built from the formula resource folder, so a renamed or removed indicator shows up here.
TEST(OftenUsedFormulas, DefaultListsNameSystemIndicators)
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    ASSERT_TRUE(ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error))
        << error;
    CFormulaTree tree;
    std::vector<std::string> failures;
    ASSERT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0);

    std::istringstream list(kDefaultOftenFormulas);
    std::string name;
    int names = 0;
    // A trailing semicolon adds no name, but two in a row give an empty one.
    while (std::getline(list, name, ';')) {
        ++names;
        EXPECT_NE(tree.FindFormula(name, FML_KIND_INDICATOR), nullptr) << name;
    }
    EXPECT_EQ(names, 9);
}

} // namespace
