#!/usr/bin/python3
"""Reads the archive of one securities pool object by the layout tables
with Python's struct module and compares its fields with the expected ones
the test gives: a JSON object {"kind": K, "fields": [[field, text], ...]}.
Every byte of the file must be taken by the layout.

Run:  /usr/bin/python3 pool_archive_reader.py FILE EXPECTED.json
"""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        size = struct.calcsize('<' + fmt)
        if self.at + size > len(self.data):
            raise ValueError('file ends at %d, %s wanted' % (self.at, fmt))
        value = struct.unpack_from('<' + fmt, self.data, self.at)
        self.at += size
        return value if len(value) > 1 else value[0]

    def string(self):
        n = self.take('B')
        if n == 0xFF:
            n = self.take('H')
            if n == 0xFFFF:
                n = self.take('I')
        raw = self.data[self.at:self.at + n]
        if len(raw) != n:
            raise ValueError('string cut short')
        self.at += n
        return raw.decode('gbk')

    def rest(self):
        raw = self.data[self.at:]
        self.at = len(self.data)
        return raw.hex()


def f(x):
    return '%.9g' % x


def version_words(r, out):
    out.append(['version', str(r.take('H'))])
    out.append(['subversion', str(r.take('H'))])


def condition_record(r, out, p):
    out.append([p + 'version', str(r.take('H'))])
    out.append([p + 'subversion', str(r.take('H'))])
    kind = r.take('i')
    out.append([p + 'kind', str(kind)])
    out.append([p + 'period', str(r.take('H'))])
    count = r.take('I')
    out.append([p + 'count', str(count)])
    out.append([p + 'name', r.string()])
    for i in range(count):
        out.append([p + 'value%d' % i, f(r.take('f'))])
    r.take('H')  # the test's version words
    r.take('H')
    line, op, v1, v2, l1, l2 = r.take('HHffII')
    out += [[p + 'line', str(line)], [p + 'operator', str(op)], [p + 'value1', f(v1)], [p + 'value2', f(v2)],
            [p + 'line1', str(l1)], [p + 'line2', str(l2)]]


def pool_range(r, out):
    out.append(['reload', str(r.take('I'))])
    n = r.take('I')
    out.append(['items', str(n)])
    for i in range(n):
        out.append(['item%d.block' % i, str(r.take('I'))])
        out.append(['item%d.key' % i, r.string()])


def pool_condition(r, out):
    out.append(['source', str(r.take('H'))])
    names = ['keep', 'clear', 'constituents', 'configured', 'mode', 'end', 'n', 'configured2']
    values = r.take('IIIIIIII')
    out += [[k, str(v)] for k, v in zip(names, values)]
    if values[3] == 0:
        return
    source = int(out[-9][1])
    has = r.take('I')
    out.append(['has', str(has)])
    if has != 1:
        return
    if source == 0:
        condition_record(r, out, 'cond.')
    else:
        out.append(['compose', r.rest()])


def pool_state(r, out):
    names = ['highlight', 'track', 'overview', 'sound', 'popup', 'scroll', 'prevyield', 'yield']
    out += [[k, str(v)] for k, v in zip(names, r.take('IIIIIIII'))]
    for name in ('name', 'description', 'soundfile'):
        present = r.take('I')
        out.append([name + '.present', str(present)])
        if present == 1:
            out.append([name, r.string()])
    out.append(['limit', str(r.take('I'))])
    out.append(['keeptime', str(r.take('I'))])
    out.append(['keepunit', str(r.take('i'))])
    n = r.take('I')
    out.append(['columns', ' '.join(str(r.take('I')) for _ in range(n))])
    count = r.take('I')
    out.append(['securities', ' '.join(r.string() for _ in range(count))])


def pool_diagram(r, out):
    version_words(r, out)
    sub, ver, kind_id, state, _save_time, count = r.take('HHHHII')
    out += [['h.subversion', str(sub)], ['h.version', str(ver)], ['h.kind', str(kind_id)], ['h.state', str(state)],
            ['h.count', str(count)]]
    for i in range(count):
        out.append(['object%d.version' % i, str(r.take('H'))])
        out.append(['object%d.subversion' % i, str(r.take('H'))])


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    data = open(path, 'rb').read()
    expected = json.load(open(expected_path, encoding='utf-8'))
    kind, fields = expected['kind'], expected['fields']
    r = Reader(data)
    out = []
    if kind == 0:
        pool_diagram(r, out)
    else:
        version_words(r, out)
        {7: pool_range, 8: pool_condition, 10: pool_state}.get(kind, lambda r, out: None)(r, out)
    problems = []
    if r.at != len(data):
        problems.append('%d bytes left after the layout' % (len(data) - r.at))
    got = dict((k, v) for k, v in out)
    for key, value in fields:
        if got.get(key) != value:
            problems.append('%s: file %r, expected %r' % (key, got.get(key), value))
    if len(out) != len(fields):
        problems.append('file has %d fields %r, expected %d' % (len(out), [k for k, _ in out], len(fields)))
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


main()
