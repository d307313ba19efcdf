#!/usr/bin/python3
"""Reads a pattern file (.ptx) or a matching method file (.ptm) by the
layout tables with Python's struct module, and compares the fields with the
expected ones the test gives (a JSON list of [field, text] pairs). Every
byte of the file must be taken by the layout.

Run:  /usr/bin/python3 pattern_file_reader.py FILE EXPECTED.json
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


def f(x):
    return '%.9g' % x


def condition(r, out, p):
    out.append([p + 'version', str(r.take('H'))])
    sub = r.take('H')
    out.append([p + 'subversion', str(sub)])
    kind = r.take('i')
    out.append([p + 'kind', str(kind)])
    out.append([p + 'period', str(r.take('H'))])
    if 0 <= kind <= 3 or (kind in (4, 5) and sub >= 2):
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


def method(r, out):
    out.append(['method.name', r.string()])
    count = r.take('I')
    out.append(['method.items', str(count)])
    for i in range(count):
        p = 'item%d.' % i
        measure, ratio, weight, enabled, builtin = r.take('ifiII')
        out += [[p + 'measure', str(measure)], [p + 'ratio', f(ratio)], [p + 'weight', str(weight)],
                [p + 'enabled', str(enabled)], [p + 'builtin', str(builtin)]]
        if builtin == 0:
            condition(r, out, p + 'cond.')
    out.append(['method.default', str(r.take('I'))])


def pattern(r, out):
    sub, ver, kind_id, state, _save_time, count = r.take('HHHHII')
    out += [['subversion', str(sub)], ['version', str(ver)], ['kind_id', str(kind_id)], ['state', str(state)],
            ['count', str(count)]]
    out.append(['name', r.string()])
    out.append(['description', r.string()])
    kind, length, degree, res1, res2, work = r.take('HIfIII')
    out += [['kind', str(kind)], ['length', str(length)], ['min_degree', f(degree)], ['reserved1', str(res1)],
            ['reserved2', str(res2)], ['work_length', str(work)]]
    if kind == 1:
        points, top, bottom = r.take('Hff')
        out += [['points', str(points)], ['top', f(top)], ['bottom', f(bottom)]]
        for i in range(points):
            x, y = r.take('ff')
            out += [['point%d.x' % i, f(x)], ['point%d.y' % i, f(y)]]
        return
    out.append(['method_text', r.string()])
    has_security = r.take('I')
    out.append(['has_security', str(has_security)])
    if has_security == 1:
        out.append(['code', r.string()])
    has_method = r.take('I')
    out.append(['has_method', str(has_method)])
    method(r, out)
    first, last, bars = r.take('III')
    out += [['first_time', str(first)], ['last_time', str(last)], ['bar_count', str(bars)]]
    if bars:
        cycle, param, adjust, n = r.take('HHII')
        out += [['cycle', str(cycle)], ['cycle_param', str(param)], ['adjust', str(adjust)], ['n', str(n)]]
        for i in range(n):
            t, o, h, lo, c, v, a = r.take('Iffffff')
            out.append(['bar%d' % i, ' '.join([str(t)] + [f(x) for x in (o, h, lo, c, v, a)])])


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    data = open(path, 'rb').read()
    expected = json.load(open(expected_path, encoding='utf-8'))
    r = Reader(data)
    out = []
    if path.endswith('.ptm'):
        method(r, out)
    else:
        pattern(r, out)
    problems = []
    if r.at != len(data):
        problems.append('%d bytes left after the layout' % (len(data) - r.at))
    got = dict((k, v) for k, v in out)
    for key, value in expected:
        if got.get(key) != value:
            problems.append('%s: file %r, expected %r' % (key, got.get(key), value))
    if len(out) != len(expected):
        problems.append('file has %d fields, expected %d' % (len(out), len(expected)))
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


main()
