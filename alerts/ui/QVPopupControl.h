#pragma once
// The corner notification: a small frameless tool window that fades in at
// the bottom right of the screen, shows a title band with the program's
// icon, a close box and one line per item, stays five seconds, fades out and
// deletes itself. It never takes the focus from the window the user works in.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPropertyAnimation;
class CQVPopupControl;

// One line of the popup (or its close box, command id -1).
class CQVPopupItem {
public:
    CQVPopupItem(const QRect& rect, const std::string& caption, int background = -1, int border = -1);
    // Draws the item when it is visible: its background and border when set,
    // the text in its colour (the popup's item colour by default).
    void Draw(QPainter& painter, const QFont& font) const;

    QRect m_rect;
    std::string m_strCaption;
    int m_nBackground; // RGB, -1 none
    int m_nBorder;     // RGB, -1 none
    int m_nId = 0;
    bool m_bVisible = true;
    bool m_bBold = false;
    QColor m_textColour;
    uint16_t m_wData = 0;  // the creator's command data for the line
    uint32_t m_dwData = 0;
    std::string m_strText;
};

// Paints the popup's frame: background, title band, bottom band, icon,
// title, close image and the outer frame.
class CQVPopupPaintManager {
public:
    void DrawBackground(QPainter& painter, CQVPopupControl& popup, const QRect& rect) const;
    QFont m_font;
};

class CQVPopupControl : public QWidget {
public:
    static constexpr int kWidth = 335;
    static constexpr int kHeight = 240;
    static constexpr int kOpacity = 200; // of 255
    static constexpr int kAnimationMs = 500;
    static constexpr int kDisplayMs = 5000;
    static constexpr int kCloseId = -1;
    static constexpr int kBandHeight = 25;
    static constexpr int kBottomBand = 8;

    static QColor BandColour() { return QColor(78, 155, 211); }
    static QColor BackgroundColour() { return QColor(220, 234, 245); }
    static QColor TitleColour() { return QColor(207, 253, 255); }
    static QColor ItemColour() { return QColor(245, 147, 0); }

    explicit CQVPopupControl(QWidget* owner = nullptr);
    ~CQVPopupControl() override;

    void SetTitle(const std::string& title) { m_strTitle = title; }
    const std::string& Title() const { return m_strTitle; }
    // A text line below the ones already there (x 18 to 333, 16 high).
    CQVPopupItem* AddLine(const std::string& text);
    const std::vector<std::unique_ptr<CQVPopupItem>>& Items() const { return m_items; }
    // Places it at the bottom right of the owner's screen, fades it in and
    // starts the five seconds.
    void Popup();
    // Fades out, then closes and deletes itself.
    void Dismiss();
    // Runs with the index of a text line (in the order of AddLine) the user clicks.
    void SetLineClicked(std::function<void(int line)> clicked) { m_lineClicked = std::move(clicked); }

    // Set while painting.
    int m_nTitleX = 0;
    QRect m_rcBand;
    QRect m_rcBody;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::string m_strTitle;
    std::vector<std::unique_ptr<CQVPopupItem>> m_items;
    CQVPopupPaintManager m_paint;
    QPropertyAnimation* m_fade = nullptr;
    bool m_bClosing = false;
    std::function<void(int)> m_lineClicked;
};

// The popup of one message: a title and its lines, over the main window.
CQVPopupControl* ShowPopupNotice(const std::string& title, const std::vector<std::string>& lines,
                                 QWidget* owner = nullptr);

// The main frame's popup messages (notices, alerts, clicked securities) in
// the corner popup: installed by the alerts at start-up.
void InstallCornerPopupPresenter();
void RemoveCornerPopupPresenter();
