/*
 * Keeps one process-wide link pointer, null until set; replacing it deletes nothing.
 */
#include "quotelists/ui/QuoteListWorkspaceLink.h"

namespace {
IQuoteListWorkspaceLink* g_link = nullptr;
}

void SetQuoteListWorkspaceLink(IQuoteListWorkspaceLink* link) { g_link = link; }

IQuoteListWorkspaceLink* GetQuoteListWorkspaceLink() { return g_link; }
