/*
 * Puts a live grid inside an owner window and lets a test drive it and see what comes back.
 * MakeGrid creates both windows, and has to run before Click, Key and Centre, which work on the
 * grid's widget and cells. Synthetic input goes to the grid; its notifications reach GridOwner,
 * which keeps display requests apart from the other notices. Answers to edit notifications are
 * read from fields that a test sets beforehand.
 */
#pragma once
// A grid in a top-level owner window that records the grid's notifications and
// answers the display requests of virtual mode, on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/grid/GridCtrl.h"
#include "controls/grid/InPlaceEdit.h"
#include "platform/gui/TextMetrics.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace gridtest {

struct Notice {
    UINT code;
    int row;
    int col;
};

class GridOwner : public CWnd {
public:
    std::vector<Notice> notices;
    std::vector<CCellID> requests; // display requests, by data row and column
    int ignoreRequests = 0;
    // Becomes the result of LVN_BEGINLABELEDITA: with -1 the grid opens no editor.
    LRESULT beginEditAnswer = 0;
    // Becomes the result of LVN_ENDLABELEDITA: with -1 the cell keeps its old text.
    LRESULT endEditAnswer = 0;

    int Count(UINT code) const
    {
        int n = 0;
        for (const auto& x : notices)
            n += x.code == code;
        return n;
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Handled first because lParam points to a GridDispInfo here, not the GridNotify read
        // further down. The early return also keeps display requests out of notices.
        if (hdr->code == LVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<GridDispInfo*>(lParam);
            requests.push_back(CCellID(info->item.row, info->item.col));
            char text[32];
            std::snprintf(text, sizeof text, "%d.%d", info->item.row, info->item.col);
            info->item.strText = text;
            return TRUE;
        }
        // Cache hints are accepted but not recorded, so they don't show up in Count.
        if (hdr->code == LVN_ODCACHEHINT)
            return TRUE;
        const auto* n = reinterpret_cast<const GridNotify*>(lParam);
        notices.push_back({hdr->code, n->iRow, n->iColumn});
        if (hdr->code == LVN_BEGINLABELEDITA)
            *result = beginEditAnswer;
        if (hdr->code == LVN_ENDLABELEDITA)
            *result = endEditAnswer;
        return TRUE;
    }
};

// A grid whose width hook is seen.
class HookedGrid : public CGridCtrl {
public:
    std::vector<std::pair<int, int>> widthChanges;
    BOOL OnColumnWidthChanged(int col, int width) override
    {
        widthChanges.emplace_back(col, width);
        return TRUE;
    }
};

class GridTest : public ::testing::Test {
protected:
    // The fixed text metrics are in place before the grid measures its default cells.
    GridTest() : app_(guitest::EnsureQApplication()) {}

    // rows x cols with one fixed row and column; every cell named "r,c".
    void MakeGrid(int rows, int cols, int fixedRows = 1, int fixedCols = 1, CSize client = CSize(400, 300))
    {
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(50, 50, 50 + client.cx, 50 + client.cy),
                                 nullptr));
        // Qt gives keyboard focus only within the active window, so the owner is activated before
        // the SetFocus call at the end.
        owner.GetWidget()->activateWindow();
        QApplication::setActiveWindow(owner.GetWidget());
        ASSERT_TRUE(grid.Create(CRect(0, 0, client.cx, client.cy), &owner, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP));
        grid.SetRowCount(rows);
        grid.SetColumnCount(cols);
        grid.SetFixedRowCount(fixedRows);
        grid.SetFixedColumnCount(fixedCols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.SetItemText(r, c, std::to_string(r) + "," + std::to_string(c));
        // With these sizes column c starts at 60 * c and row r at 20 * r while nothing is
        // scrolled, so x = 118 falls in column 1 (60..119). Tests with literal coordinates depend
        // on it.
        for (int c = 0; c < cols; ++c)
            grid.SetColumnWidth(c, 60);
        for (int r = 0; r < rows; ++r)
            grid.SetRowHeight(r, 20);
        grid.SetFocus();
    }

    QWidget* W() { return grid.GetWidget(); }
    // The centre of a cell, in the grid's client coordinates.
    QPoint Centre(int row, int col)
    {
        CRect rc;
        EXPECT_TRUE(grid.GetCellRect(row, col, &rc));
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        guitest::SendMouse(W(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
        guitest::SendMouse(W(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }
    void Click(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier) { Click(Centre(row, col), mods); }
    // Keys go to the grid unless another widget is given, such as an open editor.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}, QWidget* to = nullptr)
    {
        guitest::SendKey(to ? to : W(), key, mods, text);
        guitest::SendKey(to ? to : W(), key, mods, text, QEvent::KeyRelease);
    }
    // Null when the cell doesn't exist or has no CInPlaceEdit open, so tests also use it to check
    // that no edit is running.
    CInPlaceEdit* Editor(int row, int col)
    {
        CGridCellBase* cell = grid.GetCell(row, col);
        return cell ? dynamic_cast<CInPlaceEdit*>(cell->GetEditWnd()) : nullptr;
    }
    CellRange Selected() { return grid.GetSelectedCellRange(); }

    // Declaration order matters: the application and the metrics exist before the windows, and on
    // destruction the grid goes before its owner.
    QApplication* app_;
    ScopedFixedTextMetrics metrics;
    GridOwner owner;
    HookedGrid grid;
};

} // namespace gridtest
