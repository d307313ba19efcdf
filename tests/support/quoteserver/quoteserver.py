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

Once a client is logged in and says so (1016), the server pushes what the
options ask for: notices (1019, type ending in 7), then for every market group
a complete quote packet (1019, mode 0) and delta packets (mode 1) of 132-byte
records, LZMA-packed in the protocol's wrapper {u32 unpacked length + 9, 5
property bytes, raw LZMA stream}. It answers data requests (1017) with history
bars, ex-rights, base values, minutes and ticks (1018, type ending in 1 or 2)
and with packed information payloads cut into three fragments (1018, types
50042 to 50112, with their CRC-32), then with a result (1021) when the request
waits for one. It writes cut in small pieces, with keep-alives in between.
The pushes run in a thread of the connection's own beside the one that reads,
so requests are answered while they run (once the complete quote packets,
which bring the client its securities, are out).

With --dump, every thing the driver should hand to its host is written there
first, one JSON object a line, computed here from what is sent: the final
158-byte report of every security, each reply's block, each notice.

A fault (--fault) spoils the first connection after its login reply; later
connections behave.

The same code always gets the same history from one server, and the same
minutes for the same quote time.

Options:
  --user NAME --password WORD   the credentials accepted, compared as GBK (default: test/test);
                                others are refused with result 3
  --login-result N              answer every login with N instead
  --capacity BYTES              the largest frame taken (default 2097152); a
                                length word other than 4 below 16 or above it
                                closes the connection
  --markets LIST                market groups pushed, e.g. 1000,2000,3000 (default none)
  --securities N                securities per group (default 40)
  --deltas N                    delta packets per group after the complete one (default 2)
  --interval SECONDS            pause before each round of deltas (default 0)
  --step SECONDS                how far each round of deltas moves the quote time (default 3)
  --today                       quotes of today (China time): the quote clock starts at the
                                current time when that lies in the trading day (09:30 to
                                15:00), else at 10:00, and skips the noon break
  --start HH:MM                 with --today: the quote clock starts at this time of today
  --realistic                   plausible quotes (prices near the previous close, a book
                                around the last price, growing volume) and valid history:
                                day bars of the 60 weekdays before the quote day, 5-minute
                                bars of the last two and 1-minute bars of the last one, each
                                stamped at the end of its bar (day bars at 08:00 China time),
                                their last close the quote's previous close; minutes and
                                ticks of the quote day from the open up to the quote clock's
                                time when asked (made up before the first quote, then the
                                quotes pushed);
                                empty ex-rights and base-value replies
  --notices                     push a plain, a packed and a subscription-clearing notice
  --dump FILE                   what the host should get (see above)
  --fault KIND                  close-mid-frame, bad-length:N, junk, stall, oversize,
                                notice-overrun, short-packet
  --bad-size-word               before each round of deltas, a quote packet of group 1000 in a
                                whole frame whose size word is impossible (by turns more than
                                the driver's 5 MB room, below the wrapper's head, and fewer
                                bytes than its stream carries); the server's store ignores it
  --over-capacity               after the complete packets, a whole-market packet of group 1000
                                with more records (33200) than one host block holds; the
                                server's store ignores it, so the deltas after it are made
                                against the records as they were before it
  --flood N                     after the complete packets, one delta packet of group 1000
                                with N records of new SH codes (630000 on, named 批量测试)
                                in new slots, sound quotes of the quote clock's time
  --replay-earlier N            after the complete packets, one delta packet of group 1000
                                with N records of new SH codes (670000 on) and a copy of every
                                SH and SZ record, all stamped one day before the quote clock,
                                in new slots (the records of the known slots stay as they are)
  --keep-running                run on when standard input closes (a server started by hand)
  --verbose                     log each packet on standard error
"""

import argparse
import json
import lzma
import os
import random
import socket
import struct
import sys
import threading
import time
import zlib

HEAD = struct.Struct("<IIII")
KEEPALIVE_LENGTH = 4

CMD_LOGIN = 1012
CMD_LOGIN_REPLY = 1013
CMD_LOGGED_IN = 1016
CMD_REQUEST = 1017
CMD_DATA = 1018
CMD_PUSH = 1019
CMD_RESULT = 1021
FLAG_AWAITS_REPLY = 0x8

# Flags of every packet the server sends: 0x20 says no completion is waited for.
FLAG_NO_COMPLETION = 0x20

LOGIN_LENGTH = 76
LOGIN_BODY = struct.Struct("<IHHII21s21sH")  # after the head
assert HEAD.size + LOGIN_BODY.size == LOGIN_LENGTH

RESULT_ACCEPTED = 0
RESULT_BAD_CREDENTIALS = 3

QUOTE_RECORD = struct.Struct("<HHH6s8sIIIIIIIf" + "I" * 20)
assert QUOTE_RECORD.size == 132
REPORT_SIZE = 158
# The driver's room for one unpacked payload, and a whole-market packet of more
# records than one host block holds ((5 MB - 288) / 158 = 33180 records).
DRIVER_ROOM = 5242880
OVER_CAPACITY_RECORDS = 33200
REQUEST_BODY = struct.Struct("<H10sHII")  # after the head: 38 bytes in all
INFO_TYPES = (50042, 50052, 50062, 50072, 50082, 50092, 50102, 50112)
# Host block kinds of the information types, and whether the length travels.
INFO_KINDS = {50042: (9, False), 50052: (8, False), 50062: (10, True), 50072: (11, True),
              50082: (15, True), 50092: (16, True), 50102: (13, True), 50112: (14, True)}
BAR_KINDS = {1: (3, 28), 2: (4, 28), 3: (5, 28), 4: (7, 20), 5: (6, 4)}

MARKETS = {1000: ("SH", "SZ"), 2000: ("SQ", "DL", "ZZ"), 3000: ("ZJ",)}
NAMES = ["浦发银行", "平安银行", "万科Ａ", "ABCDEFGH", "铜期货", "豆粕", "白糖", "沪深300"]


def market_word(letters):
    return ord(letters[0]) | ord(letters[1]) << 8


def pack_payload(data):
    """The protocol's packed form, made from the .lzma (alone) format by
    dropping its 8-byte size field."""
    alone = lzma.compress(data, format=lzma.FORMAT_ALONE)
    return struct.pack("<I", len(data) + 9) + alone[:5] + alone[13:]


def f32(value):
    return struct.pack("<f", value)


def report_of(record):
    """The 158-byte host record of a 132-byte wire record."""
    (slot, divisor, market, code, name, last_close, open_, high, low, qtime, new_price,
     volume, amount, *rest) = QUOTE_RECORD.unpack(record)
    buy_p, sell_p, buy_v, sell_v = rest[0:5], rest[5:10], rest[10:15], rest[15:20]
    price = lambda v: f32(v / divisor)
    out = struct.pack("<HIH", REPORT_SIZE, qtime, market)
    out += code + b"\0" * 4
    out += name + b"\0" * 24
    out += b"".join(price(v) for v in (last_close, open_, high, low, new_price))
    out += f32(float(volume)) + f32(amount)
    out += b"".join(price(v) for v in buy_p[:3]) + b"".join(f32(float(v)) for v in buy_v[:3])
    out += b"".join(price(v) for v in sell_p[:3]) + b"".join(f32(float(v)) for v in sell_v[:3])
    for i in (3, 4):
        out += price(buy_p[i]) + f32(float(buy_v[i])) + price(sell_p[i]) + f32(float(sell_v[i]))
    assert len(out) == REPORT_SIZE
    return out


class Market:
    """The quote records of one market group, by slot."""

    def __init__(self, group, count, rng, clock=None, realistic=False):
        self.group = group
        self.records = []
        self.clock = clock
        self.realistic = realistic
        letters = MARKETS[group]
        for slot in range(count):
            market = letters[slot % len(letters)]
            code = ("%06d" % (600000 + slot if market == "SH" else slot + 1)).encode()
            name = NAMES[slot % len(NAMES)].encode("gbk")[:8].ljust(8, b"\0")
            divisor = (100, 1000, 10)[slot % 3]
            if realistic:
                record = self.make_plausible(slot, divisor, market_word(market), code, name, rng)
            else:
                record = self.make(slot, divisor, market_word(market), code, name, rng)
            if clock is not None:
                record = with_time(record, clock.now)
            self.records.append(record)
        if realistic and group == 1000:
            # The two market indexes, which the program's status bar shows.
            for market, code, name, level in (("SH", b"000001", "上证指数", 3200.0), ("SZ", b"399001", "深证成指", 10500.0)):
                slot = len(self.records)
                record = self.make_index(slot, market_word(market), code, name.encode("gbk"), level, rng)
                if clock is not None:
                    record = with_time(record, clock.now)
                self.records.append(record)
        # What the quotes were when the server started: the history it sends
        # ends there.
        self.first = {full_code(r): r for r in self.records}

    @staticmethod
    def make(slot, divisor, market, code, name, rng):
        prices = [rng.randrange(1000, 900000) for _ in range(5)]
        book = [rng.randrange(0, 900000) for _ in range(20)]
        return QUOTE_RECORD.pack(slot, divisor, market, code, name, prices[0], prices[1], prices[2], prices[3],
                                 1700000000 + slot, prices[4], rng.randrange(0, 1 << 31),
                                 rng.randrange(0, 1 << 24) * 1.5, *book)

    @staticmethod
    def make_plausible(slot, divisor, market, code, name, rng):
        close = rng.uniform(3.0, 60.0)
        open_ = close * (1 + rng.uniform(-0.01, 0.01))
        last = open_ * (1 + rng.uniform(-0.01, 0.01))
        high = max(open_, last) * (1 + rng.uniform(0, 0.005))
        low = min(open_, last) * (1 - rng.uniform(0, 0.005))
        volume = rng.randrange(100, 2000) * 100
        fields = [slot, divisor, market, code, name] + [to_units(v, divisor) for v in (close, open_, high, low)]
        fields += [1700000000 + slot, to_units(last, divisor), volume, float(volume) * (open_ + last) / 2]
        return QUOTE_RECORD.pack(*fields, *book_around(to_units(last, divisor), rng))

    @staticmethod
    def make_index(slot, market, code, name, level, rng):
        close = level * (1 + rng.uniform(-0.01, 0.01))
        open_ = close * (1 + rng.uniform(-0.005, 0.005))
        last = open_ * (1 + rng.uniform(-0.005, 0.005))
        high = max(open_, last) * (1 + rng.uniform(0, 0.002))
        low = min(open_, last) * (1 - rng.uniform(0, 0.002))
        volume = rng.randrange(100000, 900000) * 100
        fields = [slot, 100, market, code, name] + [to_units(v, 100) for v in (close, open_, high, low)]
        fields += [1700000000 + slot, to_units(last, 100), volume, float(volume) * 12.0]
        return QUOTE_RECORD.pack(*fields, *([0] * 20))

    def quote_type(self):
        return self.group + 10051

    def packet(self, mode, records):
        body = struct.pack("<H8sH", self.quote_type(), b"", mode) + pack_payload(b"".join(records))
        return packet(CMD_PUSH, body)

    def delta(self, rng):
        """Changes a few records; returns the XOR deltas as sent."""
        deltas = []
        for slot in rng.sample(range(len(self.records)), max(1, len(self.records) // 4)):
            old = self.records[slot]
            fields = list(QUOTE_RECORD.unpack(old))
            if self.realistic:
                step_plausibly(fields, rng)
            else:
                fields[10] = rng.randrange(1000, 900000)  # last price
                fields[11] = (fields[11] + rng.randrange(1, 1000)) % (1 << 32)  # volume
            fields[9] = self.clock.now if self.clock is not None else fields[9] + 3  # time
            new = QUOTE_RECORD.pack(*fields)
            xor = bytes(a ^ b for a, b in zip(old, new))
            # The slot word of a delta carries the slot itself.
            deltas.append(struct.pack("<H", slot) + xor[2:])
            self.records[slot] = new
        return deltas

CHINA = 8 * 3600
DAY = 86400
OPEN = 9 * 3600 + 30 * 60
NOON = 11 * 3600 + 30 * 60
AFTERNOON = 13 * 3600
CLOSE = 15 * 3600
SESSIONS = ((OPEN, NOON), (AFTERNOON, CLOSE))


def china_midnight(t):
    """The time of 00:00 China time of the day of t."""
    return (t + CHINA) // DAY * DAY - CHINA


def is_weekday(midnight):
    return ((midnight + CHINA) // DAY + 3) % 7 < 5  # 1970-01-01 was a Thursday


def weekdays_before(midnight, count):
    """China midnights of the count weekdays before the day, oldest first."""
    days = []
    day = midnight
    while len(days) < count:
        day -= DAY
        if is_weekday(day):
            days.append(day)
    return days[::-1]


def trading_minute_ends(midnight, step=60, until=None):
    """End times of the periods of step seconds in the day's sessions, up to until."""
    ends = []
    for start, end in SESSIONS:
        t = midnight + start + step
        while t <= midnight + end and (until is None or t <= until):
            ends.append(t)
            t += step
    return ends


class QuoteClock:
    """The time the quotes carry: fixed in 2023, or today's (--today)."""

    def __init__(self, today, start=None):
        self.today = today
        now = int(time.time())
        if today:
            midnight = china_midnight(now)
            of_day = now - midnight
            if start:
                hours, minutes = (int(part) for part in start.split(":"))
                self.now = midnight + hours * 3600 + minutes * 60
            else:
                self.now = now if OPEN <= of_day <= CLOSE else midnight + 10 * 3600
        else:
            self.now = 1700000000

    def advance(self, seconds):
        self.now += seconds
        of_day = self.now - china_midnight(self.now)
        if NOON < of_day < AFTERNOON:
            self.now += AFTERNOON - NOON


def to_units(price, divisor):
    return max(1, int(round(price * divisor)))


def book_around(last, rng):
    """Five bids below and five asks above a last price, then their volumes."""
    tick = max(1, last // 1000)
    bids = [max(1, last - tick * (i + 1)) for i in range(5)]
    asks = [last + tick * (i + 1) for i in range(5)]
    return bids + asks + [rng.randrange(1, 500) * 100 for _ in range(10)]


def step_plausibly(fields, rng):
    """One trade on a record's fields: the last price moves a little within
    the day's limit, high and low follow, volume and amount grow."""
    close, last = fields[5], fields[10]
    moved = int(round(last * (1 + rng.uniform(-0.003, 0.003))))
    moved = max(int(close * 0.9) + 1, min(int(close * 1.1) - 1, moved))
    fields[10] = moved
    fields[7] = max(fields[7], moved)
    fields[8] = min(fields[8], moved)
    traded = rng.randrange(1, 50) * 100
    fields[11] += traded
    fields[12] += traded * moved / fields[1]
    fields[13:33] = book_around(moved, rng)


def code_rng(code):
    """The same numbers for a code every time."""
    return random.Random(zlib.crc32(code))


def with_time(record, qtime):
    fields = list(QUOTE_RECORD.unpack(record))
    fields[9] = qtime
    return QUOTE_RECORD.pack(*fields)


def full_code(record):
    fields = QUOTE_RECORD.unpack(record)
    word = fields[2]
    return (chr(word & 0xFF) + chr(word >> 8)).encode() + c_text(fields[3])


BAR = struct.Struct("<Iffffff")


def bridge(rng, start, end, steps, volatility):
    """A walk of steps prices from near start to end."""
    walk = [0.0]
    for _ in range(steps):
        walk.append(walk[-1] + rng.gauss(0, volatility))
    return [start + (end - start) * i / steps + (walk[i] - walk[-1] * i / steps) * start
            for i in range(1, steps + 1)]


def minute_bars(rng, midnight, open_, close):
    """The 240 1-minute bars of a day from open_ to close, each
    (end, open, high, low, close, volume, amount)."""
    ends = trading_minute_ends(midnight)
    bars = []
    previous = open_
    for end, price in zip(ends, bridge(rng, open_, close, len(ends), 0.0008)):
        volume = float(rng.randrange(1, 60) * 100)
        high = max(previous, price) * (1 + rng.uniform(0, 0.001))
        low = min(previous, price) * (1 - rng.uniform(0, 0.001))
        bars.append((end, previous, high, low, price, volume, volume * (previous + price) / 2))
        previous = price
    return bars


def merged(bars, end):
    """One bar of consecutive bars, stamped end."""
    return (end, bars[0][1], max(b[2] for b in bars), min(b[3] for b in bars), bars[-1][4],
            sum(b[5] for b in bars), sum(b[6] for b in bars))


class History:
    """The history of one security: day bars of the 60 weekdays before its
    quote's day, the 5-minute bars of the last two and the 1-minute bars of
    the last one, cut from one path, the last close the quote's previous close."""

    def __init__(self, quote, rng):
        fields = QUOTE_RECORD.unpack(quote)
        days = weekdays_before(china_midnight(fields[9]), 60)
        # Day closes walking back from the quote's previous close.
        closes = [fields[5] / fields[1]]
        for _ in days[1:]:
            closes.append(closes[-1] / (1 + rng.gauss(0, 0.015)))
        closes.reverse()
        self.day, self.min5, self.min1 = [], [], []
        open_ = closes[0] * (1 + rng.gauss(0, 0.01))
        for index, (midnight, close) in enumerate(zip(days, closes)):
            # Day bars are stamped 08:00 China time of their day.
            stamp = midnight + CHINA
            if index >= len(days) - 2:
                minutes = minute_bars(rng, midnight, open_, close)
                self.min5 += [merged(minutes[i:i + 5], minutes[i + 4][0]) for i in range(0, len(minutes), 5)]
                if index == len(days) - 1:
                    self.min1 = minutes
                self.day.append(merged(minutes, stamp))
            else:
                volume = float(rng.randrange(1000, 50000) * 100)
                high = max(open_, close) * (1 + rng.uniform(0, 0.01))
                low = min(open_, close) * (1 - rng.uniform(0, 0.01))
                self.day.append((stamp, open_, high, low, close, volume, volume * (open_ + close) / 2))
            open_ = close * (1 + rng.gauss(0, 0.005))

    def records(self, data):
        """The bars of a request's data code (1 1-minute, 2 5-minute, 3 day)."""
        bars = {1: self.min1, 2: self.min5, 3: self.day}.get(data, [])
        return b"".join(BAR.pack(*bar) for bar in bars)


def todays_entries(quote, step, rng):
    """Today's minutes (step 60) or ticks from the open up to the quote's time:
    u32 time, f32 price, f32 cumulative volume, f32 cumulative amount."""
    fields = QUOTE_RECORD.unpack(quote)
    divisor, qtime = fields[1], fields[9]
    midnight = china_midnight(qtime)
    # The minute of the quote itself belongs to the realtime quotes.
    ends = [t for t in trading_minute_ends(midnight, step) if t < qtime // 60 * 60]
    if not ends:
        return b""
    prices = bridge(rng, fields[6] / divisor, fields[10] / divisor, len(ends), 0.0005)
    entries = b""
    volume = 0.0
    amount = 0.0
    final = fields[11] * 0.9
    for i, (t, price) in enumerate(zip(ends, prices)):
        traded = round(final * (i + 1) / len(ends) / 100) * 100 - volume
        volume += traded
        amount += traded * price
        entries += struct.pack("<Ifff", t, price, volume, amount)
    return entries



def flood_codes(count, first=630000):
    """count (market word, code, name) of SH codes no group holds."""
    name = "批量测试".encode("gbk")
    return [(market_word("SH"), ("%06d" % (first + i)).encode(), name) for i in range(count)]


def hostile_records(first_slot, codes, qtime, rng):
    """Delta records in new slots from first_slot on: against the zero record
    of a new slot, a delta is the record itself. Each a sound quote at qtime."""
    records = []
    for i, (word, code, name) in enumerate(codes):
        close = rng.randrange(300, 6000)
        last = close + rng.randrange(-20, 21)
        volume = rng.randrange(1, 500) * 100
        fields = [first_slot + i, 100, word, code, name, close, close, max(close, last), min(close, last), qtime,
                  last, volume, float(volume) * last / 100]
        records.append(QUOTE_RECORD.pack(*fields, *book_around(last, rng)))
    return records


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

    def __init__(self, server, conn, number):
        self.server = server
        self.conn = conn
        self.number = number
        self.buffer = bytearray()
        self.logged_in = False
        self.rng = random.Random(number)
        self.faulty = number == 1 and server.args.fault is not None
        # The pushing thread and the reading one write whole packets in turn.
        self.sending = threading.Lock()
        self.pushing = False
        # Set once the complete quote packets are sent: requests are answered
        # after them, as the client's securities come with them.
        self.snapshot_sent = threading.Event()

    def send(self, data):
        """Writes cut in small pieces, a keep-alive now and then in front."""
        with self.sending:
            if self.rng.random() < 0.3:
                self.conn.sendall(struct.pack("<I", KEEPALIVE_LENGTH))
            at = 0
            while at < len(data):
                n = self.rng.choice((1, 3, 7, 64, 1000, 8192, 65536))
                self.conn.sendall(data[at:at + n])
                at += n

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
            if self.logged_in and not self.faulty:
                self.start_push()
        elif command == CMD_REQUEST and self.logged_in:
            self.on_request(frame, flags, serial)

    def on_login(self, frame, serial):
        if len(frame) != LOGIN_LENGTH:
            self.log("login of %d bytes: ignored" % len(frame))
            return
        login = Login(frame)
        args = self.server.args
        if args.login_result is not None:
            result = args.login_result
        elif login.user == args.user.encode("gbk") and login.password == args.password.encode("gbk"):
            result = RESULT_ACCEPTED
        else:
            result = RESULT_BAD_CREDENTIALS
        self.logged_in = result == RESULT_ACCEPTED
        self.server.dump({"event": "login", "user": login.user.hex(), "password": login.password.hex(),
                          "driver_version": login.driver_version, "host_kind": login.host_kind,
                          "host_version": login.host_version, "install_id": login.volume_serial,
                          "result": result})
        self.log("login of %r (driver %d, host %d/%d): result %d"
                 % (login.user, login.driver_version, login.host_kind, login.host_version, result))
        self.conn.sendall(packet(CMD_LOGIN_REPLY, struct.pack("<II", result, 0), serial))
        if self.faulty:
            self.fault(self.server.args.fault)

    def fault(self, kind):
        self.log("fault " + kind)
        server = self.server
        if kind == "close-mid-frame":
            whole = server.market(1000).packet(0, server.market(1000).records)
            self.conn.sendall(whole[:len(whole) // 2])
            self.conn.shutdown(socket.SHUT_RDWR)
        elif kind.startswith("bad-length:"):
            self.conn.sendall(struct.pack("<I", int(kind.split(":")[1])) + b"\0" * 28)
        elif kind == "junk":
            self.conn.sendall(bytes(random.Random(7).randrange(256) | 0x80 for _ in range(64)))
        elif kind == "stall":
            pass  # nothing more, not even keep-alives
        elif kind == "oversize":
            # A payload claiming to unpack past the driver's 5 MB buffer.
            body = struct.pack("<H8sH", 11051, b"", 0) + struct.pack("<I", 6000000 + 9) + pack_payload(b"x" * 132)[4:]
            self.conn.sendall(packet(CMD_PUSH, body))
        elif kind == "notice-overrun":
            entry = struct.pack("<HHII", 0, 0, 1000, 0) + b"short"
            self.conn.sendall(packet(CMD_PUSH, struct.pack("<HI", 10007, 1) + entry))
        elif kind == "short-packet":
            self.conn.sendall(packet(CMD_DATA, struct.pack("<H", 10032) + b"SH6"))

    def start_push(self):
        """The pushes run in a thread of their own, so that the requests that
        come while they run are read and answered; one pushing thread a
        connection."""
        if self.pushing:
            return
        self.pushing = True
        threading.Thread(target=self.push_until_closed, daemon=True).start()

    def push_until_closed(self):
        try:
            self.push()
        except OSError:
            pass  # the client went; the reading thread closes the connection

    def push(self):
        args = self.server.args
        if args.notices:
            self.push_notices()
        for group in self.server.groups:
            market = self.server.market(group)
            self.send(market.packet(0, market.records))
        self.snapshot_sent.set()
        if args.over_capacity:
            self.push_over_capacity()
        self.push_hostile_quotes()
        for round_ in range(args.deltas):
            if args.interval:
                time.sleep(args.interval)
            if args.bad_size_word:
                self.push_bad_size_word(round_)
            if self.server.clock is not None:
                with self.server.lock:
                    self.server.clock.advance(args.step)
            for group in self.server.groups:
                market = self.server.market(group)
                with self.server.lock:
                    deltas = market.delta(self.rng)
                    self.server.record_trail(market)
                    self.server.dump_reports()
                self.send(market.packet(1, deltas))
        self.server.dump({"event": "pushed", "connection": self.number})

    def push_hostile_quotes(self):
        """The flood of new codes and the earlier-day replay (--flood,
        --replay-earlier): each one delta packet of group 1000 in slots past
        the group's records, so the records of the known slots and the
        deltas that follow stay as they are."""
        args = self.server.args
        if 1000 not in self.server.groups:
            return
        market = self.server.market(1000)
        with self.server.lock:
            now = self.server.clock.now if self.server.clock is not None else 1700000000
        if args.flood:
            records = hostile_records(len(market.records), flood_codes(args.flood), now, self.rng)
            self.server.dump({"event": "flood", "count": args.flood})
            self.send(market.packet(1, records))
        if args.replay_earlier:
            codes = flood_codes(args.replay_earlier, first=670000)
            codes += [(word, code, name) for (_slot, _div, word, code, name, *_rest)
                      in (QUOTE_RECORD.unpack(r) for r in market.records)]
            base = len(market.records) + (args.flood or 0)
            records = hostile_records(base, codes, now - DAY, self.rng)
            self.server.dump({"event": "replay-earlier", "count": len(codes)})
            self.send(market.packet(1, records))

    def push_notices(self):
        title = "系统公告".encode("gbk").ljust(100, b"\0")
        plain = title + "今日休市".encode("gbk")
        packed_text = title + ("行情服务器将于今晚升级。" * 40).encode("gbk")
        entries = [(0, 1, plain, 0), (0, 2, packed_text, 1), (1, 0, b"", 0)]
        body = struct.pack("<HI", 10007, len(entries))
        for kind, sub, text, packed in entries:
            payload = pack_payload(text) if packed else text
            body += struct.pack("<HHII", kind, sub, len(payload), packed) + payload
            if kind != 1:
                self.server.dump({"expect": "notice", "kind": kind, "sub": sub, "packed": packed,
                                  "text": text.hex()})
        self.send(packet(CMD_PUSH, body))

    # Quote packets the driver must refuse whole while it keeps the
    # connection: each comes in a whole frame, and none changes the server's
    # own store, so the deltas that follow are against the records the driver
    # should still hold.

    def junk_records(self, count):
        """Records that must never reach the host: slot by slot over group
        1000's securities (the index included), named 批量测试, no bid."""
        records = self.server.market(1000).records
        junk = []
        for slot in range(count):
            fields = list(QUOTE_RECORD.unpack(records[slot % len(records)]))
            fields[0] = slot
            fields[4] = "批量测试".encode("gbk")
            fields[10] = 1
            fields[13:18] = [0] * 5
            junk.append(QUOTE_RECORD.pack(*fields))
        return junk

    def push_bad_size_word(self, round_):
        market = self.server.market(1000)
        with self.server.lock:
            records = self.junk_records(len(market.records))
        payload = bytearray(pack_payload(b"".join(records)))
        claims = (DRIVER_ROOM + 1 + 9, 8, 9 + QUOTE_RECORD.size)[round_ % 3]
        struct.pack_into("<I", payload, 0, claims)
        self.log("quote packet whose size word claims %d" % claims)
        self.send(packet(CMD_PUSH, struct.pack("<H8sH", market.quote_type(), b"", 0) + bytes(payload)))

    def push_over_capacity(self):
        market = self.server.market(1000)
        with self.server.lock:
            records = self.junk_records(OVER_CAPACITY_RECORDS)
        self.log("whole-market packet of %d records" % len(records))
        self.send(market.packet(0, records))

    def on_request(self, frame, flags, serial):
        if len(frame) < HEAD.size + REQUEST_BODY.size:
            return
        if self.pushing:
            self.snapshot_sent.wait(10)
        rtype, code, _kind, first, second = REQUEST_BODY.unpack_from(frame, HEAD.size)
        code = c_text(code)
        self.server.dump({"event": "request", "type": rtype, "code": code.decode(), "kind": _kind,
                          "values": [first, second], "awaits": bool(flags & FLAG_AWAITS_REPLY)})
        self.log("request %d for %r" % (rtype, code))
        rng = random.Random(hash((rtype, code)) & 0xFFFF)
        if rtype >= 50000:
            self.reply_info(rtype, code, rng, serial)
        elif rtype % 10 == 1:
            self.reply_ticks(rtype, code, rng, serial)
        else:
            self.reply_bars(rtype, code, rng, serial)
        if flags & FLAG_AWAITS_REPLY:
            # The reply that completes the request: looked up by its serial.
            self.send(packet(CMD_RESULT, struct.pack("<I", 0), serial, flags=0))

    def reply_bars(self, rtype, code, rng, serial):
        data = (rtype // 10) % 100
        if data not in BAR_KINDS:
            return
        kind, size = BAR_KINDS[data]
        if self.server.args.realistic:
            history = self.server.history(code)
            records = history.records(data) if history else b""
            count = len(records) // size
        else:
            count = 1 + rng.randrange(6)
            records = bytes(rng.randrange(256) for _ in range(size * count))
        self.server.dump({"expect": "block", "kind": kind, "code": code.decode(), "type": rtype,
                          "count": count, "length": 0, "data": records.hex()})
        body = struct.pack("<HH10s", rtype, 0, code) + records
        self.send(packet(CMD_DATA, body, serial))

    def reply_ticks(self, rtype, code, rng, serial):
        if self.server.args.realistic:
            minutes = (rtype // 10) % 100 == 11
            entries = self.server.entries_until_now(code, 60 if minutes else 20)
            if not entries:
                return
            count = len(entries) // 16
        else:
            count = 1 + rng.randrange(8)
            entries = b"".join(struct.pack("<Ifff", 1700000000 + 60 * i, 10 + i, 100.0 * i, 1000.0 * i)
                               for i in range(count))
        expected = struct.pack("<I", 0xFFFFFFFF) + code.ljust(48, b"\0")
        for i in range(count):
            expected += entries[16 * i:16 * i + 16] + b"\0" * 36
        self.server.dump({"expect": "block", "kind": 2, "code": "", "type": rtype, "count": count + 1,
                          "length": 0, "data": expected.hex()})
        body = struct.pack("<HH10s", rtype, 0, code) + entries
        self.send(packet(CMD_DATA, body, serial))

    def reply_info(self, rtype, code, rng, serial):
        if rtype not in INFO_KINDS:
            return
        kind, with_length = INFO_KINDS[rtype]
        text = ("%s 的资料 %d\n" % (code.decode(), rtype)).encode("gbk") * (50 + rng.randrange(50))
        payload = pack_payload(text)
        self.server.dump({"expect": "block", "kind": kind, "code": code.decode(), "type": rtype, "count": 1,
                          "length": len(text) if with_length else 0, "data": text.hex()})
        crc = zlib.crc32(payload)
        cuts = [0, len(payload) // 3, 2 * len(payload) // 3, len(payload)]
        for a, b in zip(cuts, cuts[1:]):
            body = struct.pack("<H20sII", rtype, code, crc, len(payload)) + payload[a:b]
            self.send(packet(CMD_DATA, body, serial))


class QuoteServer:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.dump_lock = threading.Lock()
        self.connections = 0
        self.groups = [int(g) for g in args.markets.split(",") if g]
        self.clock = QuoteClock(True, args.start) if args.today else None
        rng = random.Random(1)
        self.markets = {g: Market(g, args.securities, rng, self.clock, args.realistic) for g in self.groups}
        self.histories = {}
        self.trails = {}
        self.dump_file = open(args.dump, "w") if args.dump else None
        with self.lock:
            self.dump_reports()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((args.host, args.port))
        self.listener.listen(16)

    def market(self, group):
        return self.markets.get(group) or Market(group, 4, random.Random(2))

    def first_quote(self, code):
        """The quote a full code had when the server started; None for codes it has not."""
        for group in self.groups:
            quote = self.markets[group].first.get(code)
            if quote:
                return quote
        return None

    def record_trail(self, market):
        """Notes each security's quote whenever its time moves (called under
        the lock after a round of deltas), so that the minutes and ticks asked
        for later are those the pushed quotes went through."""
        for record in market.records:
            fields = QUOTE_RECORD.unpack(record)
            trail = self.trails.setdefault(full_code(record), [])
            if not trail or trail[-1][0] != fields[9]:
                trail.append((fields[9], fields[10] / fields[1], float(fields[11]), fields[12]))

    def entries_until_now(self, code, step):
        """Today's minutes (step 60) or ticks of a full code from the open to the
        quote clock's minute: made up before the server's first quote, then the
        quotes it pushed. What was answered once is answered alike later."""
        first = self.first_quote(code)
        if first is None:
            return b""
        entries = todays_entries(first, step, code_rng(code))
        fields = QUOTE_RECORD.unpack(first)
        start = fields[9] // 60 * 60
        with self.lock:
            trail = list(self.trails.get(code, []))
            now = self.clock.now if self.clock is not None else (trail[-1][0] if trail else fields[9])
        state = (fields[9], fields[10] / fields[1], float(fields[11]), fields[12])
        at = 0
        for t in trading_minute_ends(china_midnight(fields[9]), step, until=now // 60 * 60 - 1):
            if t < start:
                continue
            while at < len(trail) and trail[at][0] <= t:
                state = trail[at]
                at += 1
            entries += struct.pack("<Ifff", t, *state[1:])
        return entries

    def history(self, code):
        """The history of a full code, made once; None for codes the server has not."""
        with self.lock:
            if code not in self.histories:
                quote = self.first_quote(code)
                self.histories[code] = History(quote, code_rng(code)) if quote else None
            return self.histories[code]

    def dump(self, entry):
        if self.dump_file:
            with self.dump_lock:
                self.dump_file.write(json.dumps(entry) + "\n")
                self.dump_file.flush()

    def dump_reports(self):
        """The report every security should end with, as a whole set."""
        reports = []
        for group in self.groups:
            for record in self.markets[group].records:
                reports.append(report_of(record).hex())
        if reports:
            self.dump({"expect": "reports", "records": reports})

    @property
    def port(self):
        return self.listener.getsockname()[1]

    def serve_forever(self):
        while True:
            conn, _ = self.listener.accept()
            with self.lock:
                self.connections += 1
                number = self.connections
            self.dump({"event": "connection", "number": number})
            threading.Thread(target=Session(self, conn, number).run, daemon=True).start()


def main(argv):
    parser = argparse.ArgumentParser(description="Loopback quote server for the driver's tests")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", default="test")
    parser.add_argument("--password", default="test")
    parser.add_argument("--login-result", type=int, default=None)
    parser.add_argument("--capacity", type=int, default=2097152)
    parser.add_argument("--markets", default="")
    parser.add_argument("--securities", type=int, default=40)
    parser.add_argument("--deltas", type=int, default=2)
    parser.add_argument("--interval", type=float, default=0)
    parser.add_argument("--step", type=int, default=3)
    parser.add_argument("--today", action="store_true")
    parser.add_argument("--start", default=None)
    parser.add_argument("--realistic", action="store_true")
    parser.add_argument("--notices", action="store_true")
    parser.add_argument("--dump", default=None)
    parser.add_argument("--fault", default=None)
    parser.add_argument("--bad-size-word", action="store_true")
    parser.add_argument("--over-capacity", action="store_true")
    parser.add_argument("--flood", type=int, default=0)
    parser.add_argument("--replay-earlier", type=int, default=0)
    parser.add_argument("--keep-running", action="store_true")
    parser.add_argument("--verbose", action="store_true")
    # The paper broker (paperbroker.py) beside the quotes, for the trading client.
    parser.add_argument("--broker-port", type=int, default=None)
    parser.add_argument("--broker-user", action="append", default=None)
    parser.add_argument("--broker-book", default=None)
    args = parser.parse_args(argv)

    server = QuoteServer(args)
    print("PORT %d" % server.port, flush=True)
    if args.broker_port is not None:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import paperbroker
        broker = paperbroker.PaperBroker(server, args.broker_port, args.broker_user or ["test:test"],
                                         args.broker_book)
        broker.start()
        print("BROKER PORT %d" % broker.port, flush=True)

    def watch_stdin():
        # The test that started the server holds its standard input open.
        sys.stdin.buffer.read()
        server.listener.close()
        sys.stdout.flush()
        os._exit(0)

    if not args.keep_running:
        threading.Thread(target=watch_stdin, daemon=True).start()
    try:
        server.serve_forever()
    except (KeyboardInterrupt, OSError):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
