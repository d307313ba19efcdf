#pragma once
// What a window showing a layout page offers the layout dialogs: the page it
// shows, the cell the user works on, the edits of that cell and the page's
// saving. The chart window implements it; the dialogs in shell/ come before
// the chart windows and reach them only through it.

#include <cstdint>
#include <string>
#include <vector>

class ILayoutDesignView {
public:
    virtual ~ILayoutDesignView() = default;

    // ---- the page
    virtual std::string DesignSchemeName() const = 0;
    // The page shown, or the name of a new page while it is being made.
    virtual std::string DesignPageName() const = 0;
    virtual bool IsDesignPageModified() const = 0;
    // The page is being made and has not been stored yet.
    virtual bool IsDesignPageNew() const = 0;
    virtual bool DesignPageHasCells() const = 0;

    // ---- the selected cell
    // Selects the main chart when the page shows it, else the first cell
    // (none on an empty page).
    virtual void SelectDefaultCell() = 0;
    // The selected cell's window kind; 0 when no cell is selected.
    virtual uint16_t SelectedCellKind() const = 0;
    // The sheet kinds a selected sheet container holds, in tab order.
    virtual std::vector<uint16_t> SelectedCellSheetKinds() const = 0;

    // ---- edits (each marks the page changed)
    // A new cell of these kinds beside the selected cell (23071 right, 23073
    // below); with no cell selected, the page is filled with them.
    virtual void AddCellsBeside(unsigned positionCmd, const std::vector<uint16_t>& kinds) = 0;
    // The main chart kinds (2, 3) move the main chart into the selected cell;
    // other kinds become or stop being sheets of the selected container.
    virtual void SetSelectedSheetKind(uint16_t kind, bool present) = 0;
    // The main chart gives its cell to a region of the kind; false when the
    // main chart is not the selected cell.
    virtual bool ReplaceMainChartWith(uint16_t kind) = 0;

    // ---- saving; failures are told to the user by the view
    virtual bool SaveDesignedPage() = 0;
    virtual void SaveDesignedPageAs() = 0;
    // The page as last loaded or saved; the changed mark cleared.
    virtual void RevertDesignedPage() = 0;
    // Design mode ends (the designer closed).
    virtual void EndDesign() = 0;
};
