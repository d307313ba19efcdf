#pragma once
// Which addresses a page shown inside the program may open. The program
// itself opens web addresses only (http or https with a host, see
// WebUrlOpener.h). A page may go on to other web addresses, but a page from
// the internet never reaches this machine or the local network (a router's
// or printer's pages, a service on 127.0.0.1): such a page could otherwise
// use the user's place on the network against them.

class QString;
class QUrl;

// True for a host of this machine or the local network: loopback, private,
// link-local and unique-local addresses, "localhost" and names under it,
// names under ".local" and names without a dot (found on the local network).
bool IsLocalNetworkHost(const QString& host);

// True when a page at `from` may open `to` (a link, a redirect, a frame, a
// pop-up). `from` is empty for what the program asks for itself. Only web
// addresses and the blank page are opened; from a remote web page, no
// address of the local network.
bool MayWebPageOpen(const QUrl& from, const QUrl& to);

// True when `from` is a remote web page and `to` (of any scheme: a picture,
// a script, a socket) goes to a host of the local network.
bool IsRemoteToLocalNetwork(const QUrl& from, const QUrl& to);
