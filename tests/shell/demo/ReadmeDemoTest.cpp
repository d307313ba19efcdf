// The README's demo as a new user runs it: `scripts/loopback-server --home
// DIR`, then the real program on that fresh folder. The server is given a
// port no one holds (the README's `--port N`), so a server the user or
// another test run keeps on the default port does not stand in its way.
// The user types a code and Enter over the quote list (the keyboard wizard
// opens a chart), waits, presses F5 and then Page Down. What the program
// shows is compared with what the server computes: the chart's data list
// holds the server's day bars, the intraday chart the day's minutes, and
// every key after the wizard reached the chart.

#include "tests/support/TempDir.h"
#include "tests/support/net/LoopbackServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {

QCoreApplication& QtApp()
{
    static int argc = 1;
    static char name[] = "test_shell_demo";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Runs the event loop of a process until it has printed text or ended.
bool WaitForOutput(QProcess& process, const QByteArray& text, int seconds, QByteArray* seen)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < giveUp) {
        process.waitForReadyRead(100);
        *seen += process.readAll();
        if (seen->contains(text))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

std::vector<QJsonObject> ReadStateLog(const std::string& path)
{
    std::vector<QJsonObject> lines;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines.push_back(QJsonDocument::fromJson(line).object());
    return lines;
}

// The bars of a logged chart or of the server's answer, each [time, open, high, low, close, volume, amount].
std::vector<std::vector<double>> Bars(const QJsonArray& array)
{
    std::vector<std::vector<double>> out;
    for (const QJsonValue& bar : array) {
        std::vector<double> values;
        for (const QJsonValue& v : bar.toArray())
            values.push_back(v.toDouble());
        out.push_back(values);
    }
    return out;
}

// Times and prices exactly (the same 32-bit floats on both sides), volume
// and amount within the rounding of the program's float sums.
bool SameBar(const std::vector<double>& shown, const std::vector<double>& sent)
{
    if (shown.size() != 7 || sent.size() != 7 || shown[0] != sent[0])
        return false;
    for (int i = 1; i < 5; ++i)
        if (static_cast<float>(shown[i]) != static_cast<float>(sent[i]))
            return false;
    for (int i = 5; i < 7; ++i)
        if (std::fabs(shown[i] - sent[i]) > 1e-4 * std::max(1.0, std::fabs(sent[i])))
            return false;
    return true;
}

// The first bars of shown are the sent ones.
bool StartsWith(const std::vector<std::vector<double>>& shown, const std::vector<std::vector<double>>& sent)
{
    if (sent.empty() || shown.size() < sent.size())
        return false;
    for (size_t i = 0; i < sent.size(); ++i)
        if (!SameBar(shown[i], sent[i]))
            return false;
    return true;
}

TEST(ReadmeDemo, TheChartShowsTheServersHistoryAndTakesTheKeysAfterTheWizard)
{
    QtApp();
    TempDir dir;
    const std::string home = dir.File("home");
    const QString source = QString::fromUtf8(MORAINE_SOURCE_DIR);

    // Terminal one: scripts/loopback-server --home DIR --port N.
    const unsigned port = nettest::UnusedPort();
    ASSERT_GT(port, 0u);
    const QByteArray listening = "PORT " + QByteArray::number(port);
    QProcess server;
    server.setWorkingDirectory(source);
    server.setProcessChannelMode(QProcess::MergedChannels);
    const long startedFrom = static_cast<long>(std::time(nullptr));
    server.start(source + "/scripts/loopback-server",
                 {"--home", QString::fromStdString(home), "--port", QString::number(port)});
    QByteArray serverSaid;
    ASSERT_TRUE(WaitForOutput(server, listening, 30, &serverSaid))
        << "the server does not listen on port " << port << ": " << serverSaid.toStdString();
    const long startedTo = static_cast<long>(std::time(nullptr));

    // Terminal two: the program, typed at as a user types.
    const std::string log = dir.File("seen.jsonl");
    QProcess terminal;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("MORAINE_STATE_LOG", QString::fromStdString(log));
    env.insert("MORAINE_TYPE_KEYS",
               "{known:SH600000}{wait:1000}600000{wait:400}{Enter}{wait:6000}{F5}{wait:6000}{PageDown}{wait:3000}");
    env.insert("MORAINE_RUN_SECONDS", "24");
    terminal.setProcessEnvironment(env);
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.start(TERMINAL_PATH, {"--home", QString::fromStdString(home), "--no-splash"});
    const bool ended = terminal.waitForFinished(120000);
    const std::string output = terminal.readAll().toStdString();
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(terminal.exitCode(), 0) << output;

    // What the server sent, as the server computes it.
    QProcess oracle;
    oracle.start("python3", {source + "/tests/shell/demo/demo_expectations.py", "--source", source, "--code",
                             "SH600000", "--from", QString::number(startedFrom), "--to", QString::number(startedTo)});
    ASSERT_TRUE(oracle.waitForFinished(60000));
    const QByteArray expected = oracle.readAllStandardOutput();
    const QJsonArray candidates = QJsonDocument::fromJson(expected).object()["candidates"].toArray();
    ASSERT_FALSE(candidates.isEmpty()) << oracle.readAllStandardError().toStdString();

    const std::vector<QJsonObject> seen = ReadStateLog(log);
    ASSERT_FALSE(seen.empty()) << output;
    auto chartOf = [](const QJsonObject& line) { return line["chart"].toObject(); };

    // The chart the wizard opened has the keyboard and, within the wait
    // before F5, the server's 60 day bars (today's bar from the quote after them).
    bool dayShown = false, dayFocused = false;
    for (const QJsonObject& line : seen) {
        const QJsonObject chart = chartOf(line);
        if (chart["code"].toString() != "SH600000" || chart["cycle"].toInt() != 8)
            continue;
        dayFocused = dayFocused || line["focus"].toString() == "chart";
        for (const QJsonValue& c : candidates)
            dayShown = dayShown || StartsWith(Bars(chart["bars"].toArray()), Bars(c.toObject()["day"].toArray()));
    }
    EXPECT_TRUE(dayFocused) << "the keyboard stayed elsewhere after the wizard";
    EXPECT_TRUE(dayShown) << "the day chart never held the server's bars";

    // F5 reached the chart: its intraday page holds the day's minutes, made
    // of the ticks the server sent up to its first quote.
    bool minutesShown = false;
    int intradayLines = 0;
    for (const QJsonObject& line : seen) {
        const QJsonObject chart = chartOf(line);
        if (chart["code"].toString() != "SH600000" || chart["cycle"].toInt() != 1)
            continue;
        ++intradayLines;
        const std::vector<std::vector<double>> shown = Bars(chart["bars"].toArray());
        for (const QJsonValue& c : candidates) {
            const double quoteTime = c.toObject()["quoteTime"].toDouble();
            std::vector<std::vector<double>> sent;
            // The minutes before the one where the day's ticks meet the live
            // quotes (that one and the next take the live trades too).
            for (const std::vector<double>& minute : Bars(c.toObject()["tickMinutes"].toArray()))
                if (minute[0] + 60 < quoteTime)
                    sent.push_back(minute);
            minutesShown = minutesShown || StartsWith(shown, sent);
        }
    }
    EXPECT_GT(intradayLines, 0) << "F5 after the wizard did not reach the chart";
    EXPECT_TRUE(minutesShown) << "the intraday chart never held the day's minutes";

    // Page Down reached it too: the next security of the list.
    std::string codes;
    for (const QJsonObject& line : seen)
        if (const std::string code = chartOf(line)["code"].toString().toStdString(); codes.find(code) == std::string::npos)
            codes += code + " ";
    EXPECT_NE(codes.find("SH600002"), std::string::npos) << "Page Down did not reach the chart; it showed " << codes;
}

} // namespace
