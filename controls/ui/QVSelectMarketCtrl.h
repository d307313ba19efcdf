#pragma once
// A check-box list of the markets, and optionally of single securities, from
// which the data maintenance dialogs take what to work on. Markets show image
// 28 of the shared small images, securities image 0; the program's internal
// markets (a "$" in the code) are never listed. The walk over the checked
// items gives each item's object and whether it is a market.

#include <string>
#include <vector>

#include "platform/gui/Wnd.h"

class QListWidget;

// One market or security as the selector lists it; object is the caller's
// market or security, handed back by the walk.
struct SSelectorEntry {
    std::string code;
    std::string name;
    void* object = nullptr;
};

class CQVSelectMarketCtrl : public CWnd {
public:
    CQVSelectMarketCtrl();

    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    QListWidget* GetList() const;

    // The markets in the program's order, checked when asked.
    void FillMarkets(const std::vector<SSelectorEntry>& markets, BOOL checkAll);
    // Unchecks the markets and adds one checked item per security after them.
    void AddSecurities(const std::vector<SSelectorEntry>& securities);
    // -1 when no (further) item is checked; else the item's object and 1 for a market, 0 for a security.
    int GetFirstCheckedMarket(void** object);
    int GetNextCheckedMarket(void** object);
    // Checks the first market whose code is exactly that; any other code changes nothing.
    void CheckMarket(const std::string& code);

    int GetItemCount() const;
    BOOL GetCheck(int index) const;
    void SetCheck(int index, BOOL check);

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;

private:
    int CheckedFrom(int start, void** object);

    int m_nMarketCount = 0;
    int m_nLastChecked = -1;
};
