#pragma once
// The workspace bar: a header band in the scheme's colours with the saved
// workspaces as tabs on it; clicking another one than the current activates it.

#include "controls/ui/HeaderToolbar.h"

class CWorkSpaceManager;

class CWorkSpaceBar : public CHeaderToolbar {
public:
    explicit CWorkSpaceBar(CWorkSpaceManager* manager) : m_pManager(manager) {}
    BOOL Create(CWnd* parent);
    // The index of the workspace whose tab holds the point; -1 for none.
    int TabFromPoint(CPoint point) const;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    CWorkSpaceManager* m_pManager;
};
