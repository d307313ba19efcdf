#pragma once
// Shows the core layer's message boxes (QVMessageBox) as real message boxes,
// with the product title as caption when the caller gives none. The program
// calls this once when its GUI starts; boxes asked for from a worker thread
// are shown by the GUI thread while the worker waits.

void InstallGuiMessageBoxHandler();
