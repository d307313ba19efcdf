#!/usr/bin/env python3
"""The far end of the remote alert link, for the tests.

Written from the link's description alone, sharing nothing with the C++
code: every frame starts with the 14-byte head struct "<IIHI" (length of the
whole frame, flags, command, reserved), little-endian; a frame of length 4 is
a keep-alive. Command 188 is the client's 70-byte login (user name at 26,
password at 47, 20 bytes each), 189 the server's login result (u32 status),
190 a list of 52-byte alert records "<IIf9s31s" (sequence, time, price, full
code, condition name in GBK).

As a server (the default) it listens on a free loopback port and prints
"PORT <n>" first. For each connection it prints "CONNECT <k>" (k counts from
1), runs the --on-connect actions, prints "LOGIN <k> <length> <flags>
<command> <user hex> <password hex> <frame hex>" for every 188 and runs the --on-login
actions, "FRAME <k> <hex>" for any other frame and "CLOSED <k>" when the
client goes. Actions, comma separated: status:N (a 189 of status N),
records:N (a 190 of N records), empty (a 190 of no record), drop (close the
connection), silent (nothing). With --once the actions run only for the
first connection; later ones get --later actions.

Commands on standard input, one a line, act on the newest connection:
  raw HEX        write the bytes in one piece
  trickle HEX    write them one byte at a time
  records N      send a 190 of N records
  drop           close the connection
  refuse         stop listening and close every connection

As a client (--connect PORT) it connects to 127.0.0.1 and prints "CONNECTED";
"login", "frame LENGTH COMMAND" and "raw HEX" on standard input send, and it
prints "CLOSED" when the server closes the connection.

With --decode HEX it prints every record of the 190 frame HEX as JSON and ends.
It ends by itself when its standard input closes.
"""

import argparse
import asyncio
import json
import struct
import sys

HEAD = struct.Struct("<IIHI")
RECORD = struct.Struct("<IIf9s31s")

CONDITIONS = ["放量突破", "均线金叉", "macd"]


def frame(command, body=b"", flags=0):
    return HEAD.pack(HEAD.size + len(body), flags, command, 0) + body


def records_frame(n, first=1):
    body = b""
    for i in range(n):
        code = ("SH60000%d" % (i % 10)).encode()
        name = CONDITIONS[i % len(CONDITIONS)].encode("gbk")
        body += RECORD.pack(first + i, 1700000000 + 60 * i, 10.5 + i, code, name)
    return frame(190, body)


def say(*words):
    print(*words, flush=True)


class Link:
    def __init__(self, number, reader, writer):
        self.number = number
        self.reader = reader
        self.writer = writer

    async def run_actions(self, actions):
        for action in actions:
            if action.startswith("status:"):
                self.writer.write(frame(189, struct.pack("<I", int(action[7:]))))
            elif action.startswith("records:"):
                self.writer.write(records_frame(int(action[8:])))
            elif action == "empty":
                self.writer.write(frame(190))
            elif action == "drop":
                await self.writer.drain()
                self.writer.close()
                return
        await self.writer.drain()


def split_actions(text):
    return [a for a in (text or "").split(",") if a and a != "silent"]


async def read_frames(reader):
    """Yields whole frames; keep-alives are skipped."""
    buffer = b""
    while True:
        data = await reader.read(65536)
        if not data:
            return
        buffer += data
        while len(buffer) >= 4:
            (length,) = struct.unpack_from("<I", buffer)
            if length == 4:
                buffer = buffer[4:]
                continue
            if length < HEAD.size or len(buffer) < length:
                break
            yield buffer[:length]
            buffer = buffer[length:]


async def serve(args):
    links = []
    counter = [0]

    async def on_client(reader, writer):
        counter[0] += 1
        link = Link(counter[0], reader, writer)
        links.append(link)
        later = args.once and link.number > 1
        say("CONNECT", link.number)
        await link.run_actions(split_actions(args.later if later else args.on_connect))
        try:
            async for f in read_frames(reader):
                length, flags, command, _ = HEAD.unpack_from(f)
                if command == 188:
                    user = f[26:46]
                    password = f[47:67]
                    say("LOGIN", link.number, length, flags, command, user.hex(), password.hex(), f.hex())
                    if not later:
                        await link.run_actions(split_actions(args.on_login))
                    else:
                        await link.run_actions(split_actions(args.later_login))
                else:
                    say("FRAME", link.number, f.hex())
        except (ConnectionError, OSError):
            pass
        say("CLOSED", link.number)
        writer.close()

    server = await asyncio.start_server(on_client, "127.0.0.1", 0)
    say("PORT", server.sockets[0].getsockname()[1])
    loop = asyncio.get_running_loop()
    stdin = asyncio.StreamReader(limit=1 << 22)
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(stdin), sys.stdin)
    while True:
        line = (await stdin.readline()).decode().strip()
        if not line and stdin.at_eof():
            return
        words = line.split()
        if not words:
            continue
        link = links[-1] if links else None
        if words[0] == "refuse":
            server.close()
            for l in links:
                l.writer.close()
            say("REFUSING")
        elif link is None:
            continue
        elif words[0] == "raw":
            link.writer.write(bytes.fromhex(words[1]))
            await link.writer.drain()
        elif words[0] == "trickle":
            for b in bytes.fromhex(words[1]):
                link.writer.write(bytes([b]))
                await link.writer.drain()
                await asyncio.sleep(0.002)
        elif words[0] == "records":
            link.writer.write(records_frame(int(words[1])))
            await link.writer.drain()
        elif words[0] == "drop":
            link.writer.close()
        say("DONE", words[0])


async def client(args):
    reader, writer = await asyncio.open_connection("127.0.0.1", args.connect)
    say("CONNECTED")
    loop = asyncio.get_running_loop()
    stdin = asyncio.StreamReader(limit=1 << 22)
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(stdin), sys.stdin)

    async def watch():
        while await reader.read(65536):
            pass
        say("CLOSED")

    watcher = asyncio.ensure_future(watch())
    while True:
        line = (await stdin.readline()).decode().strip()
        if not line and stdin.at_eof():
            watcher.cancel()
            return
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "login":
                body = bytes(12) + b"user".ljust(20, b"\0") + b"\0" + b"pass".ljust(20, b"\0") + bytes(3)
                writer.write(frame(188, body, 0x2080))
            elif words[0] == "frame":
                length, command = int(words[1]), int(words[2])
                writer.write(HEAD.pack(length, 0x2080, command, 0) + bytes(length - HEAD.size))
            elif words[0] == "raw":
                writer.write(bytes.fromhex(words[1]))
            await writer.drain()
        except (ConnectionError, OSError):
            pass
        say("DONE", words[0])


def decode(hexed):
    data = bytes.fromhex(hexed)
    length, flags, command, reserved = HEAD.unpack_from(data)
    out = {"length": length, "command": command, "reserved": reserved, "records": []}
    for off in range(HEAD.size, length - RECORD.size + 1, RECORD.size):
        seq, time, price, code, name = RECORD.unpack_from(data, off)
        out["records"].append({
            "sequence": seq, "time": time, "price": price,
            "code": code.split(b"\0")[0].decode("ascii"),
            "name": name.split(b"\0")[0].decode("gbk"),
            "codeTail": code[8:].hex(), "nameTail": name[30:].hex(),
        })
    print(json.dumps(out, ensure_ascii=False))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--on-connect", default="")
    p.add_argument("--on-login", default="status:0")
    p.add_argument("--once", action="store_true")
    p.add_argument("--later", default="")
    p.add_argument("--later-login", default="status:0")
    p.add_argument("--connect", type=int)
    p.add_argument("--decode")
    args = p.parse_args()
    if args.decode:
        decode(args.decode)
    elif args.connect:
        asyncio.run(client(args))
    else:
        asyncio.run(serve(args))


if __name__ == "__main__":
    main()
