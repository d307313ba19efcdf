#pragma once
// Windows that show facts beside the user's work (a corner notice, the quote
// prompt, the tick recall) never keep the keyboard. They are made so they
// ask for no activation, yet a platform may activate every window it shows
// (the offscreen one does): then the activation goes straight back to the
// window that had it, or to the notice's owner, and the keys typed next
// still reach the window the user is looking at.

class QWidget;

void HandBackActivation(QWidget* window);

// Shows a window that asks for no activation (a driver's window connecting by
// itself, SW_SHOWNOACTIVATE). Where the platform activates every window it
// shows anyway, the one activation that follows this show goes back to the
// window that had it; later ones (the user's click into it) stay.
void ShowWithoutActivation(QWidget* window);
