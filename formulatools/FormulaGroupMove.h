#pragma once
// Moving a formula to another group of its kind class: the groups it can go
// to (every group of the class but its own) and the move itself, which marks
// the formula file the formula is saved in (system or user) for saving.

#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;

std::vector<std::string> FormulaMoveTargets(const CFormulaTree& tree, const CFormulaObject& formula);
// False (nothing changed) for an empty group name.
bool MoveFormulaToGroup(CFormulaTree& tree, CFormulaObject& formula, const std::string& group);
