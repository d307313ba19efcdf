#pragma once
// What both formula editors (the window and the dialog) check and store
// before a compile, and the compile with its message line text.

#include <string>

class CFormulaObject;
class CFormulaTree;

// Writes the editor's name and source into work: 0, or FML_ERR_NO_OUTPUT
// (the source is blank) or FML_ERR_NAME (the name is blank, or another
// formula of the kind in tree has it; tree null: not looked up). The source
// is stored trimmed with rows ended by CR LF, as formula files keep them.
// target: the formula being edited, which may keep its own name.
int StoreNameAndSource(CFormulaObject& work, const CFormulaObject* target, const std::string& name,
                       const std::string& source, const CFormulaTree* tree);

// Compiles work with references resolved in tree: 0 with "没有错误", or the
// error code with "错误:%s,在%d行,%d列" and, when asked, the compiler's
// row (from 0) and column of the error in the stored source.
int CompileEditedFormula(CFormulaObject& work, const CFormulaTree* tree, std::string* message,
                         int* errorLine = nullptr, int* errorColumn = nullptr);
