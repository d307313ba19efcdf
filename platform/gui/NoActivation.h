#pragma once
// Windows that show facts beside the user's work (a corner notice, the quote
// prompt, the tick recall) never keep the keyboard. They are made so they
// ask for no activation, yet a platform may activate every window it shows
// (the offscreen one does): then the activation goes straight back to the
// window that had it, or to the notice's owner, and the keys typed next
// still reach the window the user is looking at.

class QWidget;

void HandBackActivation(QWidget* window);
