#pragma once
// What a quick-tool button reads to show whether its command is switched on:
// the state of the chart whose bar holds it, and a few program-wide states of
// the main frame. The chart windows and the main frame implement these.

#include <cstdint>

class IQuickToolChart {
public:
    virtual ~IQuickToolChart() = default;
    // The drawing tool in use: its command minus 22846, 0 for none.
    virtual int CurrentDrawingTool() const = 0;
    virtual bool IsIntradayMode() const = 0;
    virtual bool IsCrosshairOn() const = 0;
    virtual bool IsAutoPageTurning() const = 0;
    virtual bool IsPanMode() const = 0;
    virtual bool IsMeasureMode() const = 0;
    // Above 0 while prices are adjusted for ex-rights.
    virtual int ExRightsAdjustFlags() const = 0;
};

class IQuickToolProgram {
public:
    virtual ~IQuickToolProgram() = default;
    virtual bool IsFullScreen() const = 0;
    virtual bool IsNewsPaneShown() const = 0;
    // The information-mine browser exists and has its window.
    virtual bool IsInfoMineBrowserOpen() const = 0;
};

IQuickToolProgram* GetQuickToolProgram();
void SetQuickToolProgram(IQuickToolProgram* program);
