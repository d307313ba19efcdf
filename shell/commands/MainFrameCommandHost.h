#pragma once
// What the main frame's own commands need of the frame. The frame
// implements it and routes the commands of its table here.

#include <string>
#include <vector>

class CSecurities;
class CSecuritiesList;

class IMainFrameCommandHost {
public:
    virtual ~IMainFrameCommandHost() = default;
    // A command the frame's routing carries out itself (bars, tabs, docking,
    // arrangement, options, full screen, lock, languages, the data driver).
    virtual bool ExecuteFrameCommand(unsigned id) = 0;
    // A command that runs a dialog or opens a window of another subsystem;
    // false while that subsystem offers none (the table then says so).
    virtual bool RunSubsystemCommand(unsigned id) = 0;
    virtual void ApplyStatusBarMode(int mode) = 0;
    virtual void SetStatusBarRows(int rows) = 0;
    virtual void ShowSecurityInChart(CSecurities* security) = 0;
    virtual CSecuritiesList* GetSecurities() = 0;
    // Starts the program with the arguments, no shell between; false when it could not start.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
    // Opens an http, https or mailto link in the desktop's handler.
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual std::string GetProgramFolder() const = 0;
    // The outside order program the user set; empty when none is.
    virtual std::string GetOrderProgramPath() const = 0;
};
