#!/usr/bin/env python3
"""A loopback quote server for the tests of the data driver.

It speaks the driver's wire protocol from the server's side, written on its
own from the protocol's description and sharing nothing with the C++ code:
every packet is a frame whose 16-byte head is
{u32 total length, u32 flags, u32 command, u32 serial}, little-endian; a
frame of length 4 is a keep-alive. It listens on a free loopback port, prints
"PORT <n>" on its first line of output, and answers the login (command 1012,
76 bytes) with a login reply (1013: u32 result, u32 second word): result 0
accepts, any other refuses. It runs until it is killed or its standard input
closes (so a test that dies takes it along).

Options:
  --user NAME --password WORD   the credentials accepted (default: test/test);
                                others are refused with result 3
  --login-result N              answer every login with N instead
  --capacity BYTES              the largest frame taken (default 2097152); a
                                length word other than 4 below 16 or above it
                                closes the connection
  --verbose                     log each packet on standard error
"""

import argparse
import os
import socket
import struct
import sys
import threading

HEAD = struct.Struct("<IIII")
KEEPALIVE_LENGTH = 4

CMD_LOGIN = 1012
CMD_LOGIN_REPLY = 1013
CMD_LOGGED_IN = 1016

# Flags of every packet the server sends: 0x20 says no completion is waited for.
FLAG_NO_COMPLETION = 0x20

LOGIN_LENGTH = 76
LOGIN_BODY = struct.Struct("<IHHII21s21sH")  # after the head
assert HEAD.size + LOGIN_BODY.size == LOGIN_LENGTH

RESULT_ACCEPTED = 0
RESULT_BAD_CREDENTIALS = 3


def packet(command, body=b"", serial=0, flags=FLAG_NO_COMPLETION):
    return HEAD.pack(HEAD.size + len(body), flags, command, serial) + body


def c_text(raw):
    """The bytes of a zero-filled text field up to its first zero."""
    return raw.split(b"\0", 1)[0]


class Login:
    def __init__(self, frame):
        (self.driver_version, self.host_kind, _pad, self.host_version, self.volume_serial,
         user, password, _tail) = LOGIN_BODY.unpack_from(frame, HEAD.size)
        self.user = c_text(user)
        self.password = c_text(password)


class Session:
    """One client connection: cuts frames from the stream and answers them."""

    def __init__(self, server, conn):
        self.server = server
        self.conn = conn
        self.buffer = bytearray()
        self.logged_in = False

    def log(self, text):
        if self.server.args.verbose:
            print("quoteserver: " + text, file=sys.stderr, flush=True)

    def run(self):
        try:
            while True:
                data = self.conn.recv(8192)
                if not data:
                    return
                self.buffer += data
                if not self.cut_frames():
                    return
        except OSError:
            return
        finally:
            self.conn.close()

    def cut_frames(self):
        """Handles every complete frame held; False when the stream is unusable."""
        capacity = self.server.args.capacity
        offset = 0
        while len(self.buffer) - offset >= 4:
            (length,) = struct.unpack_from("<I", self.buffer, offset)
            if length == KEEPALIVE_LENGTH:
                offset += KEEPALIVE_LENGTH
                continue
            if length < HEAD.size or length > capacity:
                self.log("bad frame length %d: closing" % length)
                return False
            if len(self.buffer) - offset < length:
                break
            self.dispatch(bytes(self.buffer[offset:offset + length]))
            offset += length
        del self.buffer[:offset]
        return True

    def dispatch(self, frame):
        length, flags, command, serial = HEAD.unpack_from(frame)
        self.log("packet %d, %d bytes, flags 0x%x, serial %d" % (command, length, flags, serial))
        if command == CMD_LOGIN:
            self.on_login(frame, serial)
        elif command == CMD_LOGGED_IN:
            self.log("client ready" if self.logged_in else "1016 before a login: ignored")

    def on_login(self, frame, serial):
        if len(frame) != LOGIN_LENGTH:
            self.log("login of %d bytes: ignored" % len(frame))
            return
        login = Login(frame)
        args = self.server.args
        if args.login_result is not None:
            result = args.login_result
        elif login.user == args.user.encode() and login.password == args.password.encode():
            result = RESULT_ACCEPTED
        else:
            result = RESULT_BAD_CREDENTIALS
        self.logged_in = result == RESULT_ACCEPTED
        self.log("login of %r (driver %d, host %d/%d): result %d"
                 % (login.user, login.driver_version, login.host_kind, login.host_version, result))
        self.conn.sendall(packet(CMD_LOGIN_REPLY, struct.pack("<II", result, 0), serial))


class QuoteServer:
    def __init__(self, args):
        self.args = args
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((args.host, args.port))
        self.listener.listen(16)

    @property
    def port(self):
        return self.listener.getsockname()[1]

    def serve_forever(self):
        while True:
            conn, _ = self.listener.accept()
            threading.Thread(target=Session(self, conn).run, daemon=True).start()


def main(argv):
    parser = argparse.ArgumentParser(description="Loopback quote server for the driver's tests")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", default="test")
    parser.add_argument("--password", default="test")
    parser.add_argument("--login-result", type=int, default=None)
    parser.add_argument("--capacity", type=int, default=2097152)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args(argv)

    server = QuoteServer(args)
    print("PORT %d" % server.port, flush=True)

    def watch_stdin():
        # The test that started the server holds its standard input open.
        sys.stdin.buffer.read()
        server.listener.close()
        sys.stdout.flush()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    try:
        server.serve_forever()
    except (KeyboardInterrupt, OSError):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
