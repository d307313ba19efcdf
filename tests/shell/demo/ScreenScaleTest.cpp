// The real program on a 1600 x 1000 screen at the scale factors a user sets
// (QT_SCALE_FACTOR 1, 1.5 and 2): the maximised main window and the driver's
// login window lie inside the screen's free area, with their frames. At 2
// the screen holds 800 x 500 logical pixels, less than the main window's
// smallest size of 720 x 540 asks for. A picture of the main window at each
// scale is kept for a person to look at.

#include "platform/core/File.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

QCoreApplication& ScaleTestApp()
{
    static int argc = 1;
    static char name[] = "test_shell_demo";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

QRect RectOf(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

TEST(ScreenScale, MaximisedWindowAndLoginWindowFitTheScreenAtEveryScale)
{
    ScaleTestApp();
    TempDir dir;
    const std::string screen = dir.File("screen.json");
    ASSERT_TRUE(WriteFileAtomically(
        screen, R"({"windowFrameMargins": true, "screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600,
                    "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96}]})"));
    const std::string pictures = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(pictures);

    for (const char* scale : {"1", "1.5", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        const std::string home = dir.File(std::string("home-") + scale);
        // The driver connects at start to a port no one serves: its login
        // window stays up, saying why.
        std::filesystem::create_directories(home + "/User");
        ASSERT_TRUE(WriteFileAtomically(home + "/User/Server.ini",
                                        "[USER]\nAutoConnect=1\nLoginWord=test\n[SERVERLIST]\nServer1=none,127.0.0.1,9\n"));
        const std::string log = dir.File(std::string("seen-") + scale + ".jsonl");
        const std::string picture = pictures + "/terminal-scale-" + scale + ".png";
        std::filesystem::remove(picture);
        QProcess terminal;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + screen));
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert("MORAINE_STATE_LOG", QString::fromStdString(log));
        // Pictured once the login window and the main window's list are up.
        env.insert("MORAINE_TYPE_KEYS",
                   QString::fromStdString("{until:dialog:接收系统}{until:window:list}{shot:" + picture + "}{end}"));
        terminal.setProcessEnvironment(env);
        terminal.setProcessChannelMode(QProcess::MergedChannels);
        terminal.start(TERMINAL_PATH, {"--home", QString::fromStdString(home), "--no-splash"});
        ASSERT_TRUE(terminal.waitForFinished(120000));
        const std::string output = terminal.readAll().toStdString();
        EXPECT_EQ(terminal.exitCode(), 0) << output;

        QFile file(QString::fromStdString(log));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << output;
        bool mainSeen = false, loginSeen = false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            for (const QJsonValue& w : QJsonDocument::fromJson(line).object()["windows"].toArray()) {
                const QJsonObject window = w.toObject();
                const std::string title = window["title"].toString().toStdString();
                const QRect frame = RectOf(window["frame"]);
                const QRect free = RectOf(window["available"]);
                EXPECT_TRUE(free.contains(frame)) << title << " lies at " << frame.x() << "," << frame.y() << " "
                                                  << frame.width() << "x" << frame.height() << " on a free area of "
                                                  << free.width() << "x" << free.height();
                // A window manager keeps a window at least at its smallest size, maximised or not.
                const QJsonArray minimum = window["minimum"].toArray();
                const QSize frameExtra = frame.size() - RectOf(window["geometry"]).size();
                EXPECT_LE(minimum[0].toInt() + frameExtra.width(), free.width()) << title;
                EXPECT_LE(minimum[1].toInt() + frameExtra.height(), free.height()) << title;
                mainSeen = mainSeen || (title == "Moraine" && window["maximized"].toBool());
                loginSeen = loginSeen || title == "接收系统";
            }
        }
        EXPECT_TRUE(mainSeen) << "no maximised main window";
        EXPECT_TRUE(loginSeen) << "no login window";

        // The picture is of the whole main window, in the screen's pixels.
        QImage image(QString::fromStdString(picture));
        ASSERT_FALSE(image.isNull()) << output;
        EXPECT_LE(image.width(), 1600);
        EXPECT_LE(image.height(), 1000);
    }
}

} // namespace
