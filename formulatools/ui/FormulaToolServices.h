#pragma once
// What the formula tree and the management dialogs take from the running
// program: the formula tree, how a formula is edited, and whom to tell when
// formulas change. Start-up fills it in (FormulaToolsWiring.h); tests give
// their own. An empty member means the feature is not there yet: its
// command says "「名称」尚未提供".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formulatools/FormulaTreeBuild.h"

class CFormulaObject;
class CFormulaTree;
class CFormulaTreeCtrl;
class CWnd;

struct SFormulaToolServices {
    CFormulaTree* formulas = nullptr;
    // Opens the formula editor on a formula (isNew: a formula made by the
    // tree that enters it only when saved); the editor tells the tree through
    // CFormulaTreeCtrl::OnFormulaSaved.
    std::function<void(CFormulaObject* formula, bool isNew, CFormulaTreeCtrl* tree)> editFormula;
    // A formula was deleted or its groups changed: every holder of formulas
    // (the chart panes) lets go of what left the tree, before anything paints.
    std::function<void()> formulasChanged;
    // The program's own formula tree control (the management panel's), refilled
    // after changes made in another tree; null when there is none.
    CFormulaTreeCtrl* mainTree = nullptr;
    // The composite conditions of the store, in its order, for the tree's
    // section; and the dialog that edits one (null: a new one, which joins
    // the store on OK). True when the store changed.
    std::function<std::vector<SFormulaTreeSectionEntry>()> listComposites;
    std::function<bool(const void* composite, CWnd* parent)> editComposite;
    // Asks, then removes the composite condition from the store; true when it went.
    std::function<bool(const void* composite, CWnd* parent)> deleteComposite;
    // The K-line patterns of the collection for the tree's section; the
    // pattern design dialog on one (null: a new one; screening: in its
    // screening mode), true when the collection changed; and the delete.
    std::function<std::vector<SFormulaTreeSectionEntry>()> listPatterns;
    std::function<bool(const void* pattern, bool screening, CWnd* parent)> designPattern;
    std::function<bool(const void* pattern, CWnd* parent)> deletePattern;
    // The frame's screening dialog, given the formula or the composite
    // condition (one of them); false when it could not be opened.
    std::function<bool(const CFormulaObject* formula, const void* composite)> screenWith;
    // The stop settings of a trading system (the editor's working copy);
    // true on OK, when they may have changed.
    std::function<bool(CFormulaObject* tradeSystem, CWnd* parent)> editStopRules;
};

SFormulaToolServices& FormulaToolServices();

// The view of the main frame's active child window when that window is of
// the kind (2: a chart window); null otherwise.
class CWnd;
CWnd* ActiveViewOfKind(uint16_t childWindowKind);

// Says that the named feature is not there yet.
void SayNotAvailable(const std::string& name);
