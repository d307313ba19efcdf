#pragma once
// One button of a chart's quick tool bar ("快速工具"): the command it sends,
// how it looks (a short name, a built-in image or an icon file) and when the
// chart bar accepts its click. Stored in accel.dat after the shortcuts.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h" // header only: no Qt

#include <cstdint>
#include <string>

class CAccelToolGroup;
class CDC;

// An entry of the program's command list, as the settings page offers it.
struct SQuickCommandEntry {
    uint32_t command = 0;
    uint32_t chartMode = 0;
    uint32_t routeToFrame = 0;
    std::string caption;
    std::string shortName;
};

class CAccelToolItem : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CAccelToolItem)
public:
    // When the chart bar accepts a click.
    enum ChartMode : uint32_t { MODE_ALWAYS = 0, MODE_NOT_INTRADAY = 1, MODE_INTRADAY_ONLY = 2 };
    // The text colour of a text button whose command is on.
    static constexpr COLORREF kOnColour = RGB(0, 224, 224);

    CAccelToolItem();

    // Everything but the rectangle and the owner.
    void CopyFrom(const CAccelToolItem& other);
    BOOL SetFromCommand(const SQuickCommandEntry* entry);
    void Serialize(CArchive& ar) override;
    BOOL IsCommandOn() const;
    // Paints the button into its rectangle; a text button whose command is
    // off is written in colour 1 of the current scheme.
    void Draw(CDC* dc) const;
    // The same with the off colour given.
    void Draw(CDC* dc, COLORREF offColour) const;

    uint32_t m_dwCommand = 0;
    int32_t m_nImageIndex = -1;
    uint32_t m_dwChartMode = MODE_ALWAYS;
    uint32_t m_bUseIcon = 0;
    uint32_t m_bCustomIcon = 0;
    uint32_t m_bRouteToFrame = 0;
    std::string m_strIconFile;
    std::string m_strCaption;
    std::string m_strDescription;
    std::string m_strShortName;
    CRect m_rect;
    CAccelToolGroup* m_pOwner = nullptr;
};
