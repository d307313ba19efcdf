#!/usr/bin/env python3
"""What the README's loopback server sends for one security, as the server
itself computes it: its day bars and, folded into minute bars the way a
minute chart shows ticks, the day's ticks up to its first quote.

The server is started by scripts/loopback-server with the options written on
that script's exec line; this reads them from there and builds the server's
own state with them (on a free port, serving nothing). The quotes of a
server depend on the minute it started: every second from --from to --to
gives a candidate, one per minute.

Prints one JSON object: {"candidates": [{"start", "quoteTime", "day",
"tickMinutes"}]}, bars as [time, open, high, low, close, volume, amount].
"""

import argparse
import contextlib
import importlib
import io
import json
import os
import shlex
import struct
import sys


def server_options(source):
    """The quote server's arguments on the exec line of scripts/loopback-server."""
    with open(os.path.join(source, "scripts", "loopback-server")) as script:
        text = script.read().replace("\\\n", " ")
    for line in text.splitlines():
        if not line.strip().startswith("exec ") or "quoteserver.py" not in line:
            continue
        words = shlex.split(line.strip().replace('"$PORT"', "0").replace("$PORT", "0"))
        if any(w.endswith("quoteserver.py") for w in words):
            at = next(i for i, w in enumerate(words) if w.endswith("quoteserver.py"))
            return words[at + 1:]
    raise SystemExit("no quote server on the exec line of scripts/loopback-server")


def load_server_module(source):
    # The server script's folder goes first on the search path, so the import
    # finds this checkout's server and nothing of the same name elsewhere.
    folder = os.path.join(source, "tests", "support", "quoteserver")
    sys.path.insert(0, folder)
    try:
        return importlib.import_module("quoteserver")
    finally:
        sys.path.remove(folder)


def build_server(qs, options, now):
    """The server's state as it is made at a start at time now (no serving)."""
    made = {}
    qs.time.time = lambda: now
    qs.QuoteServer.serve_forever = lambda self: made.setdefault("server", self)
    with contextlib.redirect_stdout(io.StringIO()):
        qs.main(options)
    server = made["server"]
    server.listener.close()
    return server


def tick_minutes(entries, until):
    """Minute bars of ticks (time, price, cumulative volume, cumulative
    amount): a minute ending at t holds the ticks after t - 60 up to t."""
    bars = []
    before_volume = before_amount = 0.0
    for t, price, volume, amount in entries:
        end = (t + 59) // 60 * 60
        if end > until:
            break
        if bars and bars[-1][0] == end:
            bar = bars[-1]
            bar[2] = max(bar[2], price)
            bar[3] = min(bar[3], price)
            bar[4] = price
        else:
            if bars:
                before_volume, before_amount = bars[-1][7], bars[-1][8]
            bar = [end, price, price, price, price, 0.0, 0.0, 0.0, 0.0]
            bars.append(bar)
        bar[5] = volume - before_volume
        bar[6] = amount - before_amount
        bar[7], bar[8] = volume, amount
    return [bar[:7] for bar in bars]


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--code", required=True)
    parser.add_argument("--from", dest="first", type=int, required=True)
    parser.add_argument("--to", dest="last", type=int, required=True)
    args = parser.parse_args(argv)
    qs = load_server_module(args.source)
    options = server_options(args.source)
    code = args.code.encode()
    candidates = []
    seen = set()
    for now in range(args.first, args.last + 1):
        server = build_server(qs, options, now)
        quote = server.first_quote(code)
        if quote is None:
            raise SystemExit("the server has no %s" % args.code)
        quote_time = qs.QUOTE_RECORD.unpack(quote)[9]
        if quote_time // 60 in seen:
            continue
        seen.add(quote_time // 60)
        history = server.history(code).records(3)
        day = [list(qs.BAR.unpack_from(history, i)) for i in range(0, len(history), qs.BAR.size)]
        raw = qs.todays_entries(quote, 20, qs.code_rng(code))
        ticks = [struct.unpack_from("<Ifff", raw, i) for i in range(0, len(raw), 16)]
        candidates.append({"start": now, "quoteTime": quote_time, "day": day,
                           "tickMinutes": tick_minutes(ticks, quote_time // 60 * 60)})
    json.dump({"candidates": candidates}, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
