/*
 * Answers the window layer's questions about keys, screen, colours and resources from Qt, with
 * fixed values where the classic look is wanted or Qt has no application or screen to ask. Images
 * take one path: ResourceFolder picks the root, LoadResourceImage reads a file below it, and
 * LoadIcon and LoadCursor wrap the result. The state kept between calls is the main window
 * pointer, the chosen folder and the cursor cache, none of it guarded by a lock.
 */
#include "platform/gui/GuiApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <map>
#include <memory>

#include "platform/core/DataRoot.h"
#include "platform/gui/Messages.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

// Borrowed: nothing here deletes or clears it, so it must be reset before that window goes away.
CWnd* g_mainWnd = nullptr;
std::string g_resourceFolder;

} // namespace

CWnd* AfxGetMainWnd() { return g_mainWnd; }
void AfxSetMainWnd(CWnd* wnd) { g_mainWnd = wnd; }

short GetKeyState(int vk)
{
    // A key or button counts as down when either the event being handled or Qt's present state
    // says so.
    Qt::KeyboardModifiers mods = CurrentEventModifiers() | QGuiApplication::keyboardModifiers();
    Qt::MouseButtons buttons = CurrentEventButtons() | QGuiApplication::mouseButtons();
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = mods.testFlag(Qt::ShiftModifier); break;
    case VK_CONTROL: down = mods.testFlag(Qt::ControlModifier); break;
    case VK_MENU: down = mods.testFlag(Qt::AltModifier); break;
    case VK_LBUTTON: down = buttons.testFlag(Qt::LeftButton); break;
    case VK_RBUTTON: down = buttons.testFlag(Qt::RightButton); break;
    case VK_MBUTTON: down = buttons.testFlag(Qt::MiddleButton); break;
    default: break;
    }
    // 0x8000 as a short is -32768, so both a test for negative and a test of the high bit work.
    // The low bit, which Windows uses for toggled keys, stays clear, and codes not listed above
    // answer 0.
    return down ? static_cast<short>(0x8000) : 0;
}

BOOL GetCursorPos(CPoint* p)
{
    if (!p)
        return FALSE;
    *p = FromQPoint(QCursor::pos());
    return TRUE;
}

int GetSystemMetrics(int index)
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen the size falls back to 1024 by 768, so layout code does not get zeros.
    const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
    switch (index) {
    case SM_CXSCREEN: return g.width();
    case SM_CYSCREEN: return g.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
    }
}

UINT GetDoubleClickTime()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return static_cast<UINT>(app->styleHints()->mouseDoubleClickInterval());
    return 500;
}

COLORREF GetSysColor(int index)
{
    // An index not listed gives black, which a caller cannot tell from a real black such as
    // COLOR_BTNTEXT.
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION: return RGB(10, 36, 106);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return RGB(0, 0, 0);
    }
}

HCURSOR LoadCursor(UINT id)
{
    // The cache owns the cursors and callers get plain pointers. Entries are neither removed nor
    // replaced, so a handle stays good until the program's statics are destroyed; callers must not
    // delete it.
    static std::map<UINT, std::unique_ptr<QCursor>> cache;
    auto it = cache.find(id);
    if (it != cache.end())
        return it->second.get();
    std::unique_ptr<QCursor> c;
    switch (id) {
    case IDC_ARROW: c = std::make_unique<QCursor>(Qt::ArrowCursor); break;
    case IDC_IBEAM: c = std::make_unique<QCursor>(Qt::IBeamCursor); break;
    case IDC_WAIT: c = std::make_unique<QCursor>(Qt::WaitCursor); break;
    case IDC_CROSS: c = std::make_unique<QCursor>(Qt::CrossCursor); break;
    case IDC_UPARROW: c = std::make_unique<QCursor>(Qt::UpArrowCursor); break;
    case IDC_SIZENWSE: c = std::make_unique<QCursor>(Qt::SizeFDiagCursor); break;
    case IDC_SIZENESW: c = std::make_unique<QCursor>(Qt::SizeBDiagCursor); break;
    case IDC_SIZEWE: c = std::make_unique<QCursor>(Qt::SizeHorCursor); break;
    case IDC_SIZENS: c = std::make_unique<QCursor>(Qt::SizeVerCursor); break;
    case IDC_SIZEALL: c = std::make_unique<QCursor>(Qt::SizeAllCursor); break;
    case IDC_NO: c = std::make_unique<QCursor>(Qt::ForbiddenCursor); break;
    case IDC_HAND: c = std::make_unique<QCursor>(Qt::PointingHandCursor); break;
    case IDC_APPSTARTING: c = std::make_unique<QCursor>(Qt::BusyCursor); break;
    default: {
        // The outcome is cached either way: an id whose image is not found stays an arrow, even if
        // SetResourceFolder later names a folder that has it.
        QImage img = LoadResourceImage("cursors", id);
        if (!img.isNull())
            c = std::make_unique<QCursor>(QPixmap::fromImage(img));
        else
            c = std::make_unique<QCursor>(Qt::ArrowCursor);
        break;
    }
    }
    // Taken before the move, which leaves c empty.
    HCURSOR h = c.get();
    cache[id] = std::move(c);
    return h;
}

void SetResourceFolder(const std::string& folder) { g_resourceFolder = folder; }

std::string ResourceFolder()
{
    // A folder set by the caller wins and is not checked for existence.
    if (!g_resourceFolder.empty())
        return g_resourceFolder;
    const std::string exe = GetExecutableDirectory();
    // With the executable in /usr/bin this tries /usr/bin/resources first, then the folder under
    // /usr/share. The choice is not remembered, so each call looks at the disk again.
    for (const std::string& cand : {exe + "/resources", exe + "/../share/moraine/resources"}) {
        if (QFileInfo(ToQString(cand)).isDir())
            return cand;
    }
    // Neither folder exists: the first path is still returned, and the failure shows up as null
    // images when something is loaded.
    return exe + "/resources";
}

QImage LoadResourceImage(const std::string& kind, UINT id)
{
    const std::string base = ResourceFolder() + "/" + kind + "/" + std::to_string(id);
    // The .png wins when both files exist. A file that is missing and one that cannot be decoded
    // both give a null image, so a damaged .png falls through to the .bmp.
    for (const char* ext : {".png", ".bmp"}) {
        QImage img(ToQString(base + ext));
        if (!img.isNull())
            return img;
    }
    return QImage();
}

QIcon LoadIcon(UINT id)
{
    QImage img = LoadResourceImage("icons", id);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}
