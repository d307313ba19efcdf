#pragma once
// Dialog templates: each dialog's id, caption, size in dialog units and table
// of controls with ids and captions, without coordinates. The dialog builds
// its controls from the table with Qt layouts (see Dialog.h for the rules).

#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

enum class DlgCtl {
    Static,    // a text label
    Edit,      // one-line edit
    MultiEdit, // multi-line edit
    Password,  // one-line edit that hides its text
    Button,    // push button
    DefButton, // the default push button (Enter)
    Check,     // check box
    Radio,     // radio button; consecutive radios form one group
    Combo,     // editable combo box
    DropList,  // drop-down list
    List,      // list box
    Group,     // group box: the controls after it, up to the next group, go inside
    Progress,  // progress bar
    Custom,    // an empty area the dialog fills itself (a grid, a tree, a chart)
};

struct DialogControl {
    DlgCtl kind;
    UINT id;
    std::string caption;
};

struct DialogTemplate {
    UINT id = 0;
    std::string caption;
    int widthDu = 0;  // dialog units: 4 per average character width
    int heightDu = 0; // 8 per character height
    std::vector<DialogControl> controls;
};

// Templates by id; registering an id again replaces it.
void RegisterDialogTemplate(DialogTemplate tmpl);
const DialogTemplate* FindDialogTemplate(UINT id);

// Dialog units to pixels for the dialog font (6 x 12 pixel base units).
inline int DialogUnitsToPixelsX(int du) { return du * 6 / 4; }
inline int DialogUnitsToPixelsY(int du) { return du * 12 / 8; }
