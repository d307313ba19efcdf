#pragma once
// What the chart window asks of a sheet container on its page (the side
// quote panel and the plain tabbed container, which are built on top of the
// chart windows): whether it holds a sheet of a kind, and to show one. The
// chart's commands that bring up a sheet ("个股成交明细", "个股分价", the
// keyboard wizard's "01" and "02") go through it.

#include <cstdint>

class ISheetContainerLink {
public:
    virtual ~ISheetContainerLink() = default;
    // The position of the first held sheet of that kind; -1 when none.
    virtual int FindSheetOfKind(uint16_t kind) const = 0;
    // Makes the sheet at that position the shown one, laid out and painted
    // again, and refreshes the container.
    virtual void ShowSheetAt(int index) = 0;
    // The kind of the shown sheet; 0 when none is shown.
    virtual uint16_t ShownSheetKind() const = 0;
    // Shows the held tick list and switches it between the compact list and
    // the full list over the whole view; false without a tick list.
    virtual bool ToggleFullTickList() = 0;

    // ---- layout design
    virtual int SheetCount() const = 0;
    // The kind of the sheet at that position; 0 outside the list.
    virtual uint16_t SheetKindAt(int index) const = 0;
    // The position of the shown sheet; -1 when none is shown.
    virtual int ShownSheetIndex() const = 0;
    // A sheet of that kind is added when none is held, else the held one is
    // removed, never the last one; false when nothing changed.
    virtual bool ToggleSheetKind(uint16_t kind) = 0;
};
