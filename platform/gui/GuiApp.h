#pragma once
// Program-wide services of the window layer: the main window, key and mouse
// state, screen metrics, system colours, cursors and icons from resources/.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <string>

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"
#include "platform/gui/Wnd.h"

CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);

// Negative (high bit set) while the key or button is down: the state of the
// message being handled, as the program's handlers ask it.
short GetKeyState(int vk);
BOOL GetCursorPos(CPoint* p);

enum : int {
    SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CXBORDER = 5,
    SM_CYBORDER = 6, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_CXEDGE = 45,
    SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50,
};
int GetSystemMetrics(int index);
UINT GetDoubleClickTime();

enum : int {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
    COLOR_WINDOWTEXT = 8, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
};
// The classic values, so drawings look the same on every desktop.
COLORREF GetSysColor(int index);

// Cursors: the system ones by these ids, the program's by resource id
// (resources/cursors/<id>.png with the hot spot at the centre, else an arrow).
enum : UINT {
    IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515, IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643, IDC_SIZEWE = 32644, IDC_SIZENS = 32645, IDC_SIZEALL = 32646,
    IDC_NO = 32648, IDC_HAND = 32649, IDC_APPSTARTING = 32650,
};
HCURSOR LoadCursor(UINT id);

// Images of resources/ by kind folder and id: "<root>/<kind>/<id>.png" (or .bmp).
// The root is the resources/ folder of the install (next to the executable,
// then its share folder), or the one set here (tests set the source tree's).
void SetResourceFolder(const std::string& folder);
std::string ResourceFolder();
QImage LoadResourceImage(const std::string& kind, UINT id);
// Icons from resources/icons/<id>.png; the application icon is 128.
QIcon LoadIcon(UINT id);
