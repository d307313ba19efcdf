#pragma once
// The main frame's tool windows: one of each kind at most, made on first
// use (the first five when the frame starts) and destroyed with the frame
// in a fixed order. The subsystems that own them register a maker.

#include "platform/gui/Messages.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// In the order they are destroyed.
enum class ToolWindowKind {
    MonitorCB, OrderList, TradeSysEst, LocateAna, ScreenSecurities, AlertSecurities, TradeSysTest, CandleCorr,
    DistriStat, ForecastDesign, MarketManager, BelongBlock, IndexOffer, CorrAnaSort, CorrTab, CorrAna,
    ScreenResult, ScreenTest, SpaceChannel, DataBrowse, FmlImport, CommInfoView, MarketProfile, MineBrowse,
    PlayFml, SpecialChar,
    Count
};
constexpr size_t kToolWindowKinds = static_cast<size_t>(ToolWindowKind::Count);

class IToolWindow {
public:
    virtual ~IToolWindow() = default;
    // Makes the window when it has none; false when it cannot.
    virtual bool EnsureWindow() = 0;
    virtual void Restore() = 0; // shown with SW_RESTORE
    virtual void DestroyWindow() = 0;
};

// A modeless dialog kept as one of the frame's tool windows.
template <class D>
class CDialogToolWindow : public IToolWindow {
public:
    bool EnsureWindow() override { return m_dialog.EnsureCreated() != FALSE; }
    void Restore() override
    {
        if (m_dialog.IsWindow())
            m_dialog.ShowWindow(SW_RESTORE);
    }
    void DestroyWindow() override
    {
        if (m_dialog.IsWindow())
            m_dialog.DestroyWindow();
    }
    D& Dialog() { return m_dialog; }

private:
    D m_dialog;
};

class CToolWindowSingletons {
public:
    using Maker = std::function<std::unique_ptr<IToolWindow>()>;
    ~CToolWindowSingletons() { DestroyToolWindows(); }

    void RegisterMaker(ToolWindowKind kind, Maker maker) { m_makers[Index(kind)] = std::move(maker); }
    bool HasMaker(ToolWindowKind kind) const { return static_cast<bool>(m_makers[Index(kind)]); }
    // The one object of the kind, made now when missing; null without a maker.
    IToolWindow* Get(ToolWindowKind kind);
    IToolWindow* Find(ToolWindowKind kind) const { return m_windows[Index(kind)].get(); }
    // The dialog of the kind's window, a CDialogToolWindow W; null when none is made.
    template <class W>
    auto FindDialog(ToolWindowKind kind) const -> decltype(&std::declval<W&>().Dialog())
    {
        auto* window = dynamic_cast<W*>(Find(kind));
        return window ? &window->Dialog() : nullptr;
    }
    // Makes the object and its window when missing and restores it; false when not possible.
    bool Show(ToolWindowKind kind);
    // A fresh object in place of the current one (the formula import).
    bool ShowAnew(ToolWindowKind kind);
    // The frame's start: screening, alerts (its window made hidden), system test, candle similarity, ranking.
    void CreateToolWindows();
    // Destroys every existing one in kind order: window, then object.
    void DestroyToolWindows();

private:
    static size_t Index(ToolWindowKind k) { return static_cast<size_t>(k); }
    std::array<Maker, kToolWindowKinds> m_makers;
    std::array<std::unique_ptr<IToolWindow>, kToolWindowKinds> m_windows;
};
