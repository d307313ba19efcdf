#pragma once
// A second start of the built program on a data folder while the test's own
// copy serves it: the running copy answers through this process's event
// loop, so the loop turns while the second start runs.

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <string>

namespace shelltest {

// The second start's exit status (-1 when it did not end by itself within
// two minutes); output, when given, gets what it printed.
inline int RunSecondStart(const std::string& workDir, const std::string& root, const std::string& file,
                          std::string* output = nullptr)
{
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(workDir));
    second.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{"--home", QString::fromStdString(root)};
    if (!file.empty())
        args << QString::fromStdString(file);
    second.start(TERMINAL_PATH, args);
    // Once the end has been seen by that loop, waitForFinished has nothing
    // left to wait for and returns false: the state says when to stop.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (second.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < giveUp)
        if (!second.waitForFinished(10))
            QCoreApplication::processEvents();
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(5000);
        return -1;
    }
    QCoreApplication::processEvents();
    if (output)
        *output = second.readAll().toStdString();
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

} // namespace shelltest
