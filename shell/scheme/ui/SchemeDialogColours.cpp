#include "shell/scheme/ui/SchemeDialogColours.h"

#include "platform/gui/QtConvert.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Slots of the scheme's colour table.
enum : int {
    kSlotBackground = 0,
    kSlotChartText = 1,
    kSlotAxis = 2,
    kSlotAxisText = 3,
    kSlotListBackground = 8,
    kSlotListText = 10,
    kSlotListGrid = 12,
    kSlotLabelText = 15,
    kSlotHighlight = 19,
    kSlotLabelBackground = 39,
};

// Set on a widget that was given the scheme's palette here, and on a window
// whose showing gives it again.
const char* const kSchemePaletteProperty = "moraineSchemePalette";
const char* const kFollowerProperty = "moraineSchemeFollower";

// The palette on the widget and every widget inside it. Under a style sheet
// (the main frame's work area has one) a palette does not pass from a
// window to its controls, so each gets it. A control that holds a palette
// of its own making keeps it.
void GivePalette(QWidget* widget, const QPalette& palette)
{
    auto give = [&palette](QWidget* w) {
        if (w->testAttribute(Qt::WA_SetPalette) && !w->property(kSchemePaletteProperty).toBool())
            return;
        w->setPalette(palette);
        w->setProperty(kSchemePaletteProperty, true);
    };
    widget->setPalette(palette);
    widget->setProperty(kSchemePaletteProperty, true);
    for (QWidget* child : widget->findChildren<QWidget*>())
        give(child);
}

class CShowFollower : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(watched))
                GivePalette(w, SchemeDialogPalette());
        return false;
    }
};

CShowFollower& ShowFollower()
{
    static CShowFollower follower;
    return follower;
}

std::vector<QPointer<QWidget>>& Widgets()
{
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}

QColor Halfway(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// A background that stands out from another one: lighter on a dark one,
// darker on a light one.
QColor Apart(const QColor& colour)
{
    if (colour.lightness() >= 128)
        return colour.darker(115);
    // lighter() leaves black black: step the value up instead.
    return QColor::fromHsv(colour.hsvHue(), colour.hsvSaturation(), std::min(255, colour.value() + 48));
}

} // namespace

QPalette SchemeDialogPalette()
{
    const CSchemeDrawObjects& scheme = CurrentSchemeDrawObjects();
    auto colour = [&scheme](int slot) { return ToQColor(scheme.SchemeColor(slot)); };
    const QColor window = colour(kSlotBackground);
    const QColor windowText = colour(kSlotChartText);
    // A field on the window's own colour would show no edge: it stands
    // apart a step.
    const QColor base = colour(kSlotListBackground) == window ? Apart(window) : colour(kSlotListBackground);
    const QColor text = colour(kSlotListText);
    QColor button = colour(kSlotLabelBackground);
    if (button == window)
        button = Apart(window);
    const QColor buttonText = colour(kSlotLabelText);
    QColor highlight = colour(kSlotHighlight);
    if (highlight == base)
        highlight = Apart(base);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, Apart(base));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, Halfway(text, base));
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, buttonText);
    p.setColor(QPalette::BrightText, windowText);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, windowText);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Light, Apart(button));
    p.setColor(QPalette::Midlight, Halfway(button, Apart(button)));
    p.setColor(QPalette::Mid, colour(kSlotAxis));
    p.setColor(QPalette::Dark, colour(kSlotListGrid));
    p.setColor(QPalette::Shadow, Halfway(window, colour(kSlotListGrid)));
    p.setColor(QPalette::Link, colour(kSlotAxisText));
    p.setColor(QPalette::Disabled, QPalette::WindowText, Halfway(windowText, window));
    p.setColor(QPalette::Disabled, QPalette::Text, Halfway(text, base));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, Halfway(buttonText, button));
    return p;
}

void ApplySchemeToDialog(QWidget* widget)
{
    if (!widget)
        return;
    GivePalette(widget, SchemeDialogPalette());
    widget->setAutoFillBackground(true);
    // Controls added after this call (a dialog's fields, made when it
    // opens) take it when the window is shown.
    if (!widget->property(kFollowerProperty).toBool()) {
        widget->setProperty(kFollowerProperty, true);
        widget->installEventFilter(&ShowFollower());
    }
    std::vector<QPointer<QWidget>>& widgets = Widgets();
    widgets.erase(std::remove_if(widgets.begin(), widgets.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
                  widgets.end());
    if (std::find(widgets.begin(), widgets.end(), widget) == widgets.end())
        widgets.emplace_back(widget);
}

void ReapplySchemeToDialogs()
{
    const QPalette palette = SchemeDialogPalette();
    for (const QPointer<QWidget>& w : Widgets())
        if (w)
            GivePalette(w, palette);
}
