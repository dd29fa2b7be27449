#!/usr/bin/env python3
"""Writes the fixed archives of the end-to-end test: one deviceemu archive script
per emulated family, with records a metering engineer would recognise.

    endtoend/tests/archives/make_archives.py     (rewrites the *.txt beside it)

The scripts are checked in; run this only to change the archives, then check the
goldens again by hand. Each record line is

    record <letter> <time of the stamp> <hex of the bytes after the stamp>

The bytes after the stamp follow emulators/device/recordlayouts.txt, from which
deviceemu also fills the records it generates. Layouts, offsets counted from the
record's first byte (the stamp):

Mirelda protocol, firmware 30 (floats most significant byte first on the wire;
the scanner turns them round). Stamp: month, day, year-2000, hour, minute, second
= the start of the stretch.
  daily 'd', 29 bytes: 6 end hour (bit 7 next day, bit 6 alarm, bit 5
    intervention), 7 end minute, 8 end second, 9 volume, 13 differential
    pressure, 17 pressure, 21 temperature, 25 density.
  operative 'h' and hourly 'r', 29 bytes: the same, without the next-day bit.
  The value's flag bits are the two lowest bits of the float's least
  significant byte: both set = a good value.

Tarvenix, first generation (floats least significant byte first).
  daily 'd', 27 bytes: stamp month, day, year-2000; 3 volume, 7 volume at
    standard conditions (not stored), 11 differential pressure, 15 pressure,
    19 temperature, 23 density.
  operative 'h', 29 bytes: stamp month, day, year-2000, hour, minute; 5 volume,
    9 volume at standard conditions (not stored), 13 differential pressure,
    17 pressure, 21 temperature, 25 density.
  Bit 0 of the float's least significant byte set = a good value.

Alarms 'a' of every family, 13 bytes: the stamp (month, day, year-2000, hour,
minute, second), 6 alarm code, 7 kind of parameter (0 pressure, 1 temperature,
2 differential pressure), 8 number of the parameter, 9 its value (a float in the
family's byte order).

Interventions 'u' of every family, 16 bytes: the stamp, 6 kind of the changed
parameter, 7 its number, 8 the old value, 12 the new one (floats in the family's
byte order).

Cosvari, version 30 (second generation, short records; floats least significant
byte first).
  daily 'd', 23 bytes: stamp month, day, year-2000; 3 volume, 7 not stored,
    11 differential pressure, 15 pressure, 19 temperature.
  operative 'h', 26 bytes: stamp month, day, year-2000, hour, minute; 5 length
    in minutes, 6 volume, 10 not stored, 14 differential pressure, 18 pressure,
    22 temperature.
  hourly 'r', 25 bytes: stamp month, day, year-2000, hour; 4 length in minutes,
    5 volume, 9 not stored, 13 differential pressure, 17 pressure,
    21 temperature.
  Bit 0 of the float's least significant byte set = a good value.
"""
import os
import struct
from datetime import datetime, timedelta

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUTS = os.path.join(HERE, '..', '..', '..', 'emulators', 'device', 'recordlayouts.txt')

GOOD = 'good'   # Mirelda: both flag bits; Tarvenix, Cosvari: bit 0
BAD = 'bad'     # no flag bit: the value failed
FAILING = 'failing'  # Mirelda: bit 0 alone (the sensor reached a limit)


def flagged(value, big_endian, mark):
    """The float's bytes with its flag bits set as `mark` says."""
    raw = bytearray(struct.pack('<f', value))
    raw[0] &= 0xFC
    raw[0] |= {GOOD: 0x03, BAD: 0x00, FAILING: 0x01}[mark]
    return bytes(reversed(raw)) if big_endian else bytes(raw)


def plain(value, big_endian):
    raw = struct.pack('<f', value)
    return raw[::-1] if big_endian else raw


def stamp(time):
    return time.strftime('%Y-%m-%dT%H:%M:%S')


def line(letter, time, data):
    return f'record {letter} {stamp(time)} {data.hex()}'


# Daily values: volume m3, differential pressure kPa, pressure MPa, temperature C,
# density kg/m3. A few days carry a failed or limited value.
DAYS = [
    (datetime(2024, 2, 28), 12250.0, 18.5, 5.25, 4.5, 0.6875),
    (datetime(2024, 2, 29), 12375.0, 18.75, 5.25, 4.25, 0.6875),
    (datetime(2024, 3, 1), 12500.0, 19.0, 5.5, 4.0, 0.6875),
    (datetime(2024, 3, 2), 11875.0, 17.25, 5.5, 3.5, 0.6875),
    (datetime(2024, 3, 3), 13125.0, 20.5, 5.75, 3.75, 0.6875),
    (datetime(2024, 3, 4), 12000.0, 18.0, 5.5, 5.0, 0.6875),
    (datetime(2024, 3, 5), 12625.0, 19.25, 5.25, 5.5, 0.6875),
    (datetime(2024, 3, 6), 9750.0, 14.5, 5.0, 6.25, 0.6875),
    (datetime(2024, 3, 7), 12125.0, 18.25, 5.5, 6.0, 0.6875),
    (datetime(2024, 3, 8), 12875.0, 19.5, 5.75, 5.75, 0.6875),
]
# Marks of (differential pressure, pressure, temperature, density) per day index.
DAY_MARKS = {5: (BAD, GOOD, GOOD, GOOD), 7: (GOOD, FAILING, GOOD, GOOD)}

# Operative and hourly values of the twelve hours from 2024-03-05 00:00.
HOURS = [(datetime(2024, 3, 5, h), 500.0 + 12.5 * h, 18.0 + 0.25 * h, 5.25, 4.0 + 0.125 * h, 0.6875)
         for h in range(12)]
HOUR_MARKS = {3: (GOOD, GOOD, BAD, GOOD), 9: (FAILING, GOOD, GOOD, GOOD)}

CONTRACT_HOUR = 10

# Alarms: the pressure above its upper limit and back, the temperature above its
# limit; the first one lies before the archives' start and is not stored.
ALARMS = [
    (datetime(2024, 2, 29, 23, 59, 59), 1, 0, 1, 7.625),
    (datetime(2024, 3, 4, 11, 20, 5), 1, 0, 1, 7.625),
    (datetime(2024, 3, 4, 13, 45, 30), 2, 0, 1, 7.375),
    (datetime(2024, 3, 6, 8, 0, 0), 1, 1, 1, 60.5),
]


# Interventions: the upper pressure limit and the upper differential pressure
# limit set anew; the first one lies before the archives' start.
INTERVENTIONS = [
    (datetime(2024, 2, 29, 9, 0, 0), 11, 1, 7.0, 7.5),
    (datetime(2024, 3, 5, 9, 15, 0), 11, 1, 7.5, 8.0),
    (datetime(2024, 3, 5, 9, 16, 40), 13, 2, 25.0, 30.0),
]


def read_layouts():
    """(family, letter) -> (floats most significant byte first, [(name, kind)])."""
    layouts = {}
    with open(LAYOUTS, encoding='utf-8') as text:
        for raw in text:
            words = raw.split('#', 1)[0].split()
            if not words:
                continue
            family, letters, order, *fields = words
            for letter in letters:
                layouts[family, letter] = (order == 'big', [tuple(field.split(':')) for field in fields])
    return layouts


LAYOUT = read_layouts()


def content(family, letter, start, end, values, mark=(GOOD, GOOD, GOOD, GOOD)):
    """The bytes after the stamp of a record of the stretch start..end: `values` by
    field name, the marks of its marked fields in their order."""
    big_endian, fields = LAYOUT[family, letter]
    marks = iter(mark)
    out = b''
    for name, kind in fields:
        if kind in ('end', 'end+day'):
            day = 0x80 if kind == 'end+day' and end.date() > start.date() else 0
            out += bytes([end.hour | day, end.minute, end.second])
        elif kind == 'minutes':
            out += bytes([int((end - start).total_seconds()) // 60])
        elif kind == 'byte':
            out += bytes([values[name]])
        elif kind == 'float':
            out += plain(values[name], big_endian)
        else:
            out += flagged(values[name], big_endian, next(marks))
    return out


def measured(values):
    volume, dp, p, t, density = values
    return {'volume': volume, 'standard': volume * 1.1, 'dp': dp, 'p': p, 't': t, 'density': density}


def events(family):
    lines = [line('a', time, content(family, 'a', time, time, {'code': code, 'kind': kind, 'number': number,
                                                               'value': value}))
             for time, code, kind, number, value in ALARMS]
    return lines + [line('u', time, content(family, 'u', time, time, {'kind': kind, 'number': number, 'old': old,
                                                                      'new': new}))
                    for time, kind, number, old, new in INTERVENTIONS]


def marks(table, index):
    return table.get(index, (GOOD, GOOD, GOOD, GOOD))


def days(family):
    return [line('d', day, content(family, 'd', day, day + timedelta(days=1), measured(values), marks(DAY_MARKS, i)))
            for i, (day, *values) in enumerate(DAYS)]


def hours(family, letter):
    return [line(letter, hour, content(family, letter, hour, hour + timedelta(hours=1), measured(values),
                                       marks(HOUR_MARKS, i)))
            for i, (hour, *values) in enumerate(HOURS)]


def mirelda():
    lines = ['# Mirelda protocol, firmware 30: daily stretches from the contract hour 10:00 to',
             '# 10:00 of the next day; operative and hourly records of one hour.']
    for i, (day, *values) in enumerate(DAYS):
        start = day + timedelta(hours=CONTRACT_HOUR)
        lines.append(line('d', start, content('mirelda', 'd', start, start + timedelta(days=1), measured(values),
                                              marks(DAY_MARKS, i))))
    return lines + hours('mirelda', 'h') + hours('mirelda', 'r') + events('mirelda')


def tarvenix():
    lines = ['# Tarvenix, first generation: days by their date, operative records of one hour.']
    return lines + days('tarvenix') + hours('tarvenix', 'h') + events('tarvenix')


def cosvari():
    lines = ['# Cosvari, version 30, short records: days by their date, operative and hourly',
             '# records of 60 minutes.']
    return lines + days('cosvari') + hours('cosvari', 'h') + hours('cosvari', 'r') + events('cosvari')


def main():
    for name, lines in (('mirelda', mirelda()), ('tarvenix', tarvenix()), ('cosvari', cosvari())):
        with open(os.path.join(HERE, f'{name}.txt'), 'w') as out:
            out.write('# Written by make_archives.py.\n' + '\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
