#pragma once
// The information sheet regions. The base-information region (kind 10,
// "基本资料") shows a security's F10 text cut into sections by f10.ini: the
// section titles as tabs in a two-row header beside the security's name and
// code, and one section at a time as wrapped lines with a scroll bar. It asks
// the data driver for the text on every load until one parses. The same
// region lives in chart pages and in the popup the quote list opens (then
// its close button closes the popup). The info-mine (16) and notice (17)
// regions are plain regions with their titles.

#include "info/F10Sections.h"
#include "panels/ui/SheetRegionBaseWnd.h"

#include <functional>
#include <string>
#include <vector>

class CInfoChartRegion : public CSheetRegionBaseWnd {
public:
    explicit CInfoChartRegion(CSheetRegionContainer* container = nullptr) : CSheetRegionBaseWnd(container) {}
    // Rebuilds the lines from the text for the rectangle's width.
    void WrapText(int left, int top, int right, int bottom);
    const std::vector<std::string>& Lines() const { return m_lines; }

protected:
    std::vector<std::string> m_lines;
    std::string m_strText;
};

class CBaseInfoChartRegion : public CInfoChartRegion {
public:
    explicit CBaseInfoChartRegion(CSheetRegionContainer* container = nullptr);

    int LoadData() override;
    void Refresh() override;
    void Draw(CDC* dc) override;
    void RecalcLayout() override;
    CSecurities* GetSecurity() override;
    BOOL HandleKey(UINT vk, UINT flags) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;

    // The popup's security; the next load reads its text.
    void SetSecurity(CSecurities* security);
    // Cuts the security's F10 text by the program's f10.ini; false for no text.
    bool ParseSections();

    // In the popup the region shows its own security, not a chart's.
    void SetPopup(bool popup)
    {
        m_bPopup = popup;
        m_bFollowsMainChart = !popup;
    }
    // What the popup does on its close button and on every repaint.
    void SetPopupHandlers(std::function<void()> close, std::function<void()> repaint)
    {
        m_popupClose = std::move(close);
        m_popupRepaint = std::move(repaint);
    }

    const std::vector<SF10Section>& Sections() const { return m_sections; }
    int CurrentSection() const { return m_nCurrent; }
    bool IsLoaded() const { return m_bLoaded; }
    int TopLine() const { return m_nTopLine; }
    int LinesPerPage() const { return m_nLinesPerPage; }
    const CRect& CloseButton() const { return m_rcClose; }
    const CRect& ZoomButton() const { return m_rcZoom; }
    const CRect& TextArea() const { return m_rcText; }

private:
    void SelectSection(int index);
    void ScrollLines(int delta);
    void Repaint();

    bool m_bLoaded = false;
    CSecurities* m_pLoaded = nullptr; // borrowed
    CSecurities* m_pFixed = nullptr;  // borrowed; set by the popup
    std::vector<SF10Section> m_sections;
    int m_nCurrent = 0;
    std::string m_strRawText;
    CRect m_rcHeader, m_rcTabs, m_rcClose, m_rcZoom, m_rcName, m_rcCode, m_rcText, m_rcBar;
    int m_nLinesPerPage = 0;
    int m_nTopLine = 0;
    bool m_bPopup = false;
    std::function<void()> m_popupClose;
    std::function<void()> m_popupRepaint;
};

class CInfoMineChartRegion : public CInfoChartRegion {
public:
    explicit CInfoMineChartRegion(CSheetRegionContainer* container = nullptr);
};

class CNoticeChartRegion : public CInfoChartRegion {
public:
    explicit CNoticeChartRegion(CSheetRegionContainer* container = nullptr);
};

// Region kinds 10, 16 and 17 for the region factory.
void RegisterInfoRegionKinds();
void UnregisterInfoRegionKinds();
