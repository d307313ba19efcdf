#pragma once
// The formula language's built-in functions as the insert-function dialog
// shows them: the items of a group, each function's help, a keyword search
// over a list and the call text inserted into a formula's code.

#include "formula/core/FunctionTable.h"

#include <string>
#include <vector>

inline constexpr int kFunctionGroupCount = 21; // 0 "全部函数" .. 20 "特色函数"

// "MA 简单移动平均": the name and the Chinese name.
std::string FunctionItemText(const FunctionTableEntry& function);

// The text 1180 shows for a function: its own help, or for FINANCE and
// SYSPARAM the list of what each number gives.
std::string FunctionHelpText(const FunctionTableEntry& function);

// What "确定" inserts: the Chinese name (chinese set) or the name, followed
// for a function of n > 0 arguments by "(", n - 1 times " ," and ")"
// ("MA( ,)"). Empty for SYSPARAM, whose numbers are read, not typed.
std::string FunctionCallText(const FunctionTableEntry& function, bool chinese);

// The index of the first function from start on whose name or Chinese name
// contains text (upper-cased first); -1 when none.
int FindFunctionInList(const std::vector<const FunctionTableEntry*>& list, const std::string& text, int start);
