#pragma once
// Shows the core layer's message boxes (QVMessageBox) as real message boxes,
// with the product title as caption when the caller gives none. The program
// calls this once when its GUI starts; boxes asked for from a worker thread
// are shown by the GUI thread while the worker waits.
//
// A box closed by anything but one of its buttons answers what changes
// nothing (NoChangeMessageBoxAnswer): No, or Cancel where there is one.

void InstallGuiMessageBoxHandler();

// The program ends without its user (a signal, the run timer): every box open
// now closes, and every box asked for from now on is answered at once, each
// with the answer that changes nothing; their texts go to stderr. false lets
// boxes be shown again (for tests that end one program run inside another).
void EndQuestions(bool ended = true);
bool AreQuestionsEnded();
// A box is on the GUI thread's stack (shown, or closed and not yet returned):
// its parent window must not go before it has.
bool IsQuestionOnStack();
