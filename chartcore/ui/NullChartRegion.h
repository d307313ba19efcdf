#pragma once
// The empty cell of a layout (kind 41): a line of text asking for a right
// click, and the cell menu that chooses a kind for the cell, inserts cells
// beside it or deletes it. The commands go to the view (the chart logic view
// carries them out).

#include "chartcore/BaseChartRegion.h"

class CMenu;

class CNullChartRegion : public CBaseChartRegion {
    QV_DECLARE_DYNCREATE(CNullChartRegion)
public:
    enum : UINT {
        IDS_EMPTY_CELL = 63686,     // "空白单元,请点右键进行操作"
        IDS_SET_CELL_KIND = 63687,  // "设置单元类型"
        ID_SET_CELL_KIND = 23100,
        ID_INSERT_LEFT = 23070,
        ID_INSERT_RIGHT = 23071,
        ID_INSERT_ABOVE = 23072,
        ID_INSERT_BELOW = 23073,
        ID_DELETE_CELL = 23074,
        ID_DRAG_CELL = 23237,
        ID_SAVE_LAYOUT = 23091,
        ID_EDIT_LAYOUT_INFO = 23101,
        ID_SAVE_LAYOUT_AS = 23099,
        ID_FIRST_CELL_KIND = 7501,  // + catalogue row
    };
    static constexpr int kKindsPerColumn = 17;

    CNullChartRegion();
    void Draw(CDC* dc) override;
    void OnRButtonUp(UINT flags, int x, int y) override;
    void Refresh() override {}
    BOOL SaveLayout(CLayoutItemObj*) override { return FALSE; }

    // The cell menu as it is shown: the kind popup first, then the cell commands.
    void BuildCellMenu(CMenu* menu) const;
};
