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

// A logged line whose chart is the security's day chart starting with the
// day bars of one of the server's candidates.
bool DayBarsShown(const QJsonObject& line, const QJsonArray& candidates)
{
    const QJsonObject chart = line["chart"].toObject();
    if (chart["code"].toString() != "SH600000" || chart["cycle"].toInt() != 8)
        return false;
    for (const QJsonValue& c : candidates)
        if (StartsWith(Bars(chart["bars"].toArray()), Bars(c.toObject()["day"].toArray())))
            return true;
    return false;
}

// A logged line whose chart is the security's intraday chart starting with
// the minutes of one of the candidates' ticks.
bool MinutesShown(const QJsonObject& line, const QJsonArray& candidates)
{
    const QJsonObject chart = line["chart"].toObject();
    if (chart["code"].toString() != "SH600000" || chart["cycle"].toInt() != 1)
        return false;
    const std::vector<std::vector<double>> shown = Bars(chart["bars"].toArray());
    for (const QJsonValue& c : candidates) {
        const double quoteTime = c.toObject()["quoteTime"].toDouble();
        std::vector<std::vector<double>> sent;
        // The minutes before the one where the day's ticks meet the live
        // quotes (that one and the next take the live trades too). In the
        // midday break and after the close the live quotes fall into the
        // session's last minute, which the day's ticks end with.
        const std::vector<std::vector<double>> minutes = Bars(c.toObject()["tickMinutes"].toArray());
        for (size_t i = 0; i < minutes.size(); ++i)
            if (minutes[i][0] + 60 < quoteTime && i + 1 < minutes.size())
                sent.push_back(minutes[i]);
        if (StartsWith(shown, sent))
            return true;
    }
    return false;
}

// Makes the file a script waits for.
bool Touch(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write("seen\n") > 0;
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

    // What the server sends, as the server computes it (known once it started).
    QProcess oracle;
    oracle.start("python3", {source + "/tests/shell/demo/demo_expectations.py", "--source", source, "--code",
                             "SH600000", "--from", QString::number(startedFrom), "--to", QString::number(startedTo)});
    ASSERT_TRUE(oracle.waitForFinished(60000));
    const QByteArray expected = oracle.readAllStandardOutput();
    const QJsonArray candidates = QJsonDocument::fromJson(expected).object()["candidates"].toArray();
    ASSERT_FALSE(candidates.isEmpty()) << oracle.readAllStandardError().toStdString();
    // Terminal two: the program, typed at as a user types: the code into
    // the wizard over the quote list, F5 once the day chart shows the
    // server's bars, Page Down once the intraday chart shows the day's
    // minutes. Whether it shows them the test reads from the state log as
    // the program runs, and tells the script by the files it waits for.
    const std::string log = dir.File("seen.jsonl");
    const std::string daySeen = dir.File("day-seen"), minutesSeen = dir.File("minutes-seen");
    QProcess terminal;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("MORAINE_STATE_LOG", QString::fromStdString(log));
    const std::string keys = "{known:SH600000}{until:window:list}{until:focus:list}6{until:dialog:键盘精灵}"
                             "{until:focus:dialog}00000{Enter}{until:chart:SH600000}{until:file:" +
                             daySeen + "}{F5}{until:file:" + minutesSeen + "}{PageDown}{until:chart:SH600002}{end}";
    env.insert("MORAINE_TYPE_KEYS", QString::fromStdString(keys));
    // Only a bound for a run that hangs: the script ends the program.
    env.insert("MORAINE_RUN_SECONDS", "600");
    terminal.setProcessEnvironment(env);
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.start(TERMINAL_PATH, {"--home", QString::fromStdString(home), "--no-splash"});
    std::string output;
    bool dayTold = false, minutesTold = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(700);
    while (terminal.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < giveUp) {
        terminal.waitForFinished(100);
        output += terminal.readAll().toStdString();
        if (dayTold && minutesTold)
            continue;
        for (const QJsonObject& line : ReadStateLog(log)) {
            if (!dayTold && DayBarsShown(line, candidates) && line["focus"].toString() == "chart")
                dayTold = Touch(daySeen);
            if (!minutesTold && MinutesShown(line, candidates))
                minutesTold = Touch(minutesSeen);
        }
    }
    const bool ended = terminal.state() == QProcess::NotRunning || terminal.waitForFinished(10000);
    output += terminal.readAll().toStdString();
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(terminal.exitCode(), 0) << output;

    const std::vector<QJsonObject> seen = ReadStateLog(log);
    ASSERT_FALSE(seen.empty()) << output;
    auto chartOf = [](const QJsonObject& line) { return line["chart"].toObject(); };

    // The chart the wizard opened has the keyboard and, before F5, the
    // server's 60 day bars (today's bar from the quote after them).
    bool dayShown = false, dayFocused = false;
    for (const QJsonObject& line : seen) {
        const QJsonObject chart = chartOf(line);
        if (chart["code"].toString() != "SH600000" || chart["cycle"].toInt() != 8)
            continue;
        dayFocused = dayFocused || line["focus"].toString() == "chart";
        dayShown = dayShown || DayBarsShown(line, candidates);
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
        minutesShown = minutesShown || MinutesShown(line, candidates);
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
