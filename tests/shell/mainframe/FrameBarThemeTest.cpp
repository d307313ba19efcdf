// The command bars drawn by the frame's theme, probed pixel by pixel on
// bars painted offscreen: tool bars in the 50-step gradient of interface
// colours 21 to 22 (flat in the light schemes), popups on colour 24, the
// menu bar's band, texts in colour 23, and all of it following a scheme
// change at the next paint; the floating caption and the expand button's
// layout; a disabled popup item's grey.

#include "foundation/profile/ColorSchemes.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/Wnd.h"
#include "platform/uikit/CommandBars.h"
#include "shell/mainframe/FrameBarTheme.h"
#include "shell/scheme/SchemeColorTables.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Paints real command bars, grabs them as images and compares single pixels with the colours of
// the built-in schemes. SetUp copies those schemes into the settings, builds the colour tables and
// publishes them program-wide before the theme paints anything. UseScheme rebuilds the same table
// object without a call to the bars. Other tests call a theme object directly, with a null painter
// to measure or a black image to show what was painted.
class FrameBarThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        m_settings.m_nSchemeCount = kBuiltinSchemeCount;
        for (int s = 0; s < kBuiltinSchemeCount; ++s)
            std::copy_n(BuiltinSchemeColors(s), kSchemeColorCount, m_settings.m_schemes[s]);
        UseScheme(1);
        SetProgramSchemeColors(&m_tables);
        m_window = std::make_unique<QMainWindow>();
        m_window->resize(800, 300);
        ASSERT_TRUE(m_bars.Attach(m_window.get(), &m_owner));
        CMenu file, menu;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, 101, "打开");
        file.AppendMenu(MF_STRING | MF_GRAYED, 102, "关闭");
        menu.CreateMenu();
        menu.AppendMenu(MF_POPUP, &file, "文件");
        ASSERT_TRUE(m_bars.SetMenu(menu));
        m_tool = m_bars.AddToolBar("工具", 181, {{201, "甲"}, {202, "乙"}}, true);
        ASSERT_NE(m_tool, nullptr);
        m_bars.SetPaintManager(std::make_unique<CFrameBarTheme>());
        m_window->show();
        // Showing and layout run through the event loop, so the bar is waited for; a grab taken
        // earlier might not have the rows the probes read.
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_tool->isVisible() && m_tool->height() > 10; }));
    }
    // The published pointer leads to a member of this fixture, so it is taken back before the
    // fixture is destroyed.
    void TearDown() override { SetProgramSchemeColors(nullptr); }
    void UseScheme(uint32_t scheme)
    {
        m_settings.m_nCurrentScheme = scheme;
        ASSERT_TRUE(m_tables.Rebuild(m_settings));
    }
    // Reads the built-in colours directly instead of asking m_tables, so the expected value does
    // not depend on the tables being tested.
    static QColor Interface(int entry, int scheme) { return ToQColor(BuiltinInterfaceColors(scheme)[entry]); }
    static bool Near(const QColor& a, const QColor& b)
    {
        // Each channel may differ by up to 8, as the band is probed one row inside its ends, where
        // a gradient has already moved a little: 91 against 99 passes, 91 against 100 fails.
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
    }
    // RGB32 carries no alpha, so pixels read back opaque and can be compared exactly with opaque
    // colours.
    static QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The leftmost column of the tool bar, away from its buttons: the bar's own background.
    static QColor Edge(const QImage& img, int y) { return img.pixelColor(img.width() - 1, y); }

    CSettingsManager m_settings;
    CSchemeColorTables m_tables;
    CWnd m_owner;
    std::unique_ptr<QMainWindow> m_window;
    CCommandBars m_bars;
    QToolBar* m_tool = nullptr;
};

TEST_F(FrameBarThemeTest, ToolBarsMenusAndPopupsTakeTheSchemesColoursAtEachPaint)
{
    struct Case {
        uint32_t scheme;
        const char* picture;
    } cases[] = {{1, "bar-theme-scheme-1"}, {4, "bar-theme-scheme-4"}, {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        // The bars and the popup stay the same through all three schemes and only the tables
        // change, so a colour kept from scheme 1 would fail at scheme 4.
        UseScheme(c.scheme);
        const QImage tool = Grab(m_tool);
        EXPECT_EQ(Edge(tool, 0), Interface(21, c.scheme)) << "the gradient starts at colour 21";
        EXPECT_EQ(Edge(tool, tool.height() - 1), Interface(22, c.scheme)) << "and ends at colour 22";

        const QImage bar = Grab(m_bars.MenuBar());
        // The band runs from gradient 2's first colour under the top row to its second at the bottom;
        // the three-pixel strip at the left and the top row keep colour 24, which does not change.
        EXPECT_TRUE(Near(bar.pixelColor(bar.width() / 2, 1), QColor(CFrameBarTheme::kBandTop)));
        EXPECT_TRUE(Near(bar.pixelColor(bar.width() / 2, bar.height() - 2), QColor(CFrameBarTheme::kBandBottom)));
        EXPECT_EQ(bar.pixelColor(1, bar.height() / 2), Interface(24, c.scheme));
        EXPECT_EQ(bar.pixelColor(bar.width() / 2, 0), Interface(24, c.scheme));

        QMenu* popup = m_bars.MenuBar()->actions().at(0)->menu();
        ASSERT_NE(popup, nullptr);
        // The popup is never opened here, so it is polished and sized by hand before the grab.
        popup->ensurePolished();
        popup->adjustSize();
        const QImage menu = Grab(popup);
        EXPECT_EQ(menu.pixelColor(menu.width() / 2, menu.height() - 2), Interface(24, c.scheme))
            << "popups lie on colour 24";

        CFrameBarTheme theme;
        EXPECT_EQ(theme.GetItemTextColor(true, false, CBarPaintManager::kMenuBar, CBarPaintManager::kTop),
                  Interface(23, c.scheme));
        if (c.picture) {
            QImage whole = Grab(m_window.get());
            guitest::SaveTestImage(whole, c.picture);
            guitest::SaveTestImage(menu, std::string(c.picture) + "-popup");
        }
    }
    // The light schemes' tool bars are flat.
    EXPECT_EQ(Interface(21, 4), Interface(22, 4));
}

TEST_F(FrameBarThemeTest, CaptionsAndTheExpandButtonAreLaidOutAtTheBarsEdges)
{
    CFrameBarTheme theme;
    CBarPaintManager::SBar docked;
    docked.position = CBarPaintManager::kTop;
    docked.client = QRect(0, 0, 300, 24);
    EXPECT_EQ(theme.PaintFloatingCaption(nullptr, docked, false), QSize(0, 0)) << "docked: no caption";

    CBarPaintManager::SBar floating = docked;
    floating.position = CBarPaintManager::kFloating;
    floating.kind = CBarPaintManager::kToolBar;
    floating.client = QRect(0, 0, 200, 60);
    floating.title = "工具";
    // With a null painter the caption is only measured. Three pixels stay free on each side, so a
    // width of 200 gives 194, columns 3 to 196; the probes below find columns 2 and 197 still
    // black.
    const QSize caption = theme.PaintFloatingCaption(nullptr, floating, false);
    EXPECT_EQ(caption.width(), 200 - 6);
    EXPECT_GE(caption.height(), 15);
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::black);
    struct Kind {
        CBarPaintManager::BarKind kind;
        QColor colour;
    } kinds[] = {{CBarPaintManager::kToolBar, QColor(80, 80, 80)}, {CBarPaintManager::kMenuBar, QColor(91, 125, 173)}};
    for (const Kind& k : kinds) {
        floating.kind = k.kind;
        QPainter p(&img);
        theme.PaintFloatingCaption(&p, floating, true);
        p.end();
        EXPECT_EQ(img.pixelColor(3, 3), k.colour) << "the caption starts 3 pixels inside";
        EXPECT_EQ(img.pixelColor(196, 3), k.colour);
        EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(197, 3), QColor(Qt::black));
    }

    // A QRect made from two points includes both corners. For the top bar x runs from 287 to 297,
    // 11 pixels, and y from 2 to 21; for the left bar y runs from 11 to 21, again 11, and x from 2
    // to 297. Floating is laid out like top, popup like left.
    struct Layout {
        CBarPaintManager::BarPosition position;
        QRect item;
    } layouts[] = {
        {CBarPaintManager::kTop, QRect(QPoint(300 - 13, 2), QPoint(300 - 3, 24 - 3))},
        {CBarPaintManager::kFloating, QRect(QPoint(300 - 13, 2), QPoint(300 - 3, 24 - 3))},
        {CBarPaintManager::kLeft, QRect(QPoint(2, 24 - 13), QPoint(300 - 3, 24 - 3))},
        {CBarPaintManager::kPopup, QRect(QPoint(2, 24 - 13), QPoint(300 - 3, 24 - 3))},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.position);
        CBarPaintManager::SBar bar = docked;
        bar.position = l.position;
        // Starts empty and is filled in by the call: the layout comes back through this rectangle,
        // while the returned size is zero.
        QRect item;
        EXPECT_EQ(theme.PaintExpandButton(nullptr, item, bar, QSize(300, 24), false, false, false), QSize(0, 0));
        EXPECT_EQ(item, l.item);
        const bool across = l.position == CBarPaintManager::kTop || l.position == CBarPaintManager::kFloating;
        EXPECT_EQ(across ? item.width() : item.height(), 11);
    }
    // The chevrons only with hidden items; the triangle always.
    for (bool hidden : {false, true}) {
        QImage button(11, 20, QImage::Format_RGB32);
        button.fill(Qt::black);
        QPainter p(&button);
        QRect item(0, 0, 11, 20);
        theme.PaintExpandButton(&p, item, docked, QSize(11, 20), false, hidden, true);
        p.end();
        EXPECT_EQ(button.pixelColor(5, 20 - 6), QColor(255, 254, 249)) << "the triangle";
        // Comparing the match with hidden checks both ways: the pixel must be light with hidden
        // items and must not be light without them.
        EXPECT_EQ(button.pixelColor(4, 6) == QColor(255, 254, 249), hidden) << "a chevron";
    }
}

TEST_F(FrameBarThemeTest, ADisabledPopupItemIsGreyEvenHighlighted)
{
    CFrameBarTheme theme;
    // Disabled wins over highlighted: both disabled rows expect one grey, while enabled text takes
    // interface colour 25 when highlighted and 26 when not, in scheme 1 as SetUp chose it.
    struct Case {
        bool enabled, highlighted;
        QColor text;
    } cases[] = {{false, true, QColor(145, 145, 145)},
                 {false, false, QColor(145, 145, 145)},
                 {true, true, Interface(25, 1)},
                 {true, false, Interface(26, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.highlighted));
        QImage img(200, 24, QImage::Format_RGB32);
        img.fill(Qt::black);
        CBarPaintManager::SPopupItem item;
        item.rect = img.rect();
        item.text = QString::fromUtf8("█");
        item.enabled = c.enabled;
        item.highlighted = c.highlighted;
        item.submenu = true;
        QPainter p(&img);
        theme.PaintPopupItem(&p, item, true);
        p.end();
        EXPECT_EQ(img.pixelColor(200 - 10, 12), c.text) << "the submenu arrow takes the text colour";
        // The highlight's background is expected under the disabled item too, so its grey text is
        // really checked in a highlighted row.
        if (c.highlighted)
            EXPECT_EQ(img.pixelColor(100, 2), QColor(80, 80, 80));
    }
}

} // namespace
