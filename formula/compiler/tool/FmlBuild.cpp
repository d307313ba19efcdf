// fmlbuild SOURCE_FOLDER OUTPUT_FILE
// Compiles every system formula source of the folder and writes them as
// the system formula file. Fails (exit code 1, nothing written) when a
// source cannot be read or any formula does not compile.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fmlbuild SOURCE_FOLDER OUTPUT_FILE\n");
        return 2;
    }
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    if (!ReadSystemFormulaFolder(argv[1], &sources, &error)) {
        std::fprintf(stderr, "fmlbuild: %s\n", error.c_str());
        return 1;
    }
    CFormulaTree tree;
    std::vector<std::string> failures;
    if (BuildSystemFormulas(sources, &tree, &failures) != 0) {
        for (const std::string& f : failures)
            std::fprintf(stderr, "fmlbuild: %s\n", f.c_str());
        return 1;
    }
    std::filesystem::path out(argv[2]);
    std::error_code ec;
    if (out.has_parent_path())
        std::filesystem::create_directories(out.parent_path(), ec);
    tree.SetSystemMode(true);
    tree.SetModified(1);
    if (!tree.WriteFile(out.string())) {
        std::fprintf(stderr, "fmlbuild: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("fmlbuild: %zu formulas written to %s\n", sources.size(), argv[2]);
    return 0;
}
