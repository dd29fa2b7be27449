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
  cycles 'k', 29 bytes: as the operative record, of ten minutes, the volume
    as read.
  daily alarms 'L', 29 bytes: stamp = the start of the alarm, 6 end hour, 7 end
    minute, 8 end second of the same day, 9 volume during the alarm, 13 volume
    at working conditions during it, 17 alarm seconds in all, 21 of the first
    kind, 25 of the second (32-bit integers, most significant byte first too).
  The value's flag bits are the two lowest bits of the float's least
  significant byte: both set = a good value.

Mirelda protocol, firmware 45, a computer that swaps: it sends its values least
significant byte first (deviceemu --little-endian).
  daily 'd', 54 bytes: stamp year-2000, month, day, hour = the start of the
    stretch; 4 volume, 8 differential pressure, 12 pressure, 16 temperature,
    20 density, 24 volume at standard conditions, 28 at working conditions,
    32 and 36 alarm durations (bits 0-16 whole seconds, bit 31 half a second),
    40 counter (integer), 44 its rest (float), 48 archive index, 52 number of
    alarms (16 bits).
  operative 'h', 26 bytes: stamp year-2000, month, day, hour, minute; 5 length
    in minutes, 6 volume, 10 differential pressure, 14 pressure,
    18 temperature, 22 density.

The eeprom computer (Mirelda protocol, firmware 30) sends the records of the
firmware-30 computer, each with its CRC, and its security records 'b', 20
bytes: the stamp, 6 run, 7 channel, 8 code (16 bits, least significant byte
first), 10 and 11 two more codes, 12 the operator's name (four characters),
16..19 not used; and its gas compositions 'F', 114 bytes: the stamp, then
from 6 on 23 floats (least significant byte first, flag bits as the other
values): CH4, N2, CO2, C2H6, C3H8, H2O, H2S, H2, CO, O2, iC4H10, nC4H10,
iC5H12, nC5H12, C6..C10, He, Ar, the heat of combustion and the density;
98..113 not used.

Delvane, firmware 30 (floats most significant byte first): daily 'd' and
operative 'h', 30 bytes: the stamp, 6 end hour (bit 7 next day), 7 end minute,
8 end second, 9 not used, 10 volume, 14 differential pressure, 18 pressure,
22 temperature, 26 density; bit 0 of the float's least significant byte set =
a good value.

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
family's byte order). A Cosvari's code is 16 bits at 6 (least significant byte
first: the condition, bit 7 set at its start, and in bits 8 to 11 the sensor or
calculation method), and its value is the volume counted when the alarm came.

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

# The same alarms of a Cosvari: "Давление больше Pmax" (171) and its end
# "Давление меньше Pmax" (43), "Температура больше Tmax" (173); the volume counted.
COSVARI_ALARMS = [
    (datetime(2024, 2, 29, 23, 59, 59), 171, 1, 96250.5),
    (datetime(2024, 3, 4, 11, 20, 5), 171, 1, 146375.25),
    (datetime(2024, 3, 4, 13, 45, 30), 43, 1, 147562.0),
    (datetime(2024, 3, 6, 8, 0, 0), 173, 1, 171125.5),
]


# Interventions: the upper pressure limit and the upper differential pressure
# limit set anew; the first one lies before the archives' start.
INTERVENTIONS = [
    (datetime(2024, 2, 29, 9, 0, 0), 11, 1, 7.0, 7.5),
    (datetime(2024, 3, 5, 9, 15, 0), 11, 1, 7.5, 8.0),
    (datetime(2024, 3, 5, 9, 16, 40), 13, 2, 25.0, 30.0),
]


# Cycles of ten minutes from 2024-03-05 09:00: volume m3, differential pressure,
# pressure, temperature, density; the second one's temperature reached a limit.
CYCLES = [(datetime(2024, 3, 5, 9, 10 * i), 85.5 + 0.75 * i, 18.5, 5.25, 4.0, 0.6875) for i in range(3)]
CYCLE_MARKS = {1: (GOOD, GOOD, FAILING, GOOD)}

# Daily alarms: start, end, volume and working volume during the alarm, seconds
# in all, of the first and of the second kind.
DAILY_ALARMS = [
    (datetime(2024, 3, 4, 11, 20, 5), (13, 45, 30), 1250.0, 500.0, 8725, 8725, 0),
    (datetime(2024, 3, 6, 8, 0, 0), (9, 30, 0), 2000.0, 750.0, 5400, 0, 5400),
]


# Days of the computer of firmware 45 from 2024-03-01 on (the last eight of
# DAYS): its counter reading, the archive index of the record, and on 2024-03-04
# two alarms that lasted 8725.5 s.
COUNTER_45 = 123456
FIRST_INDEX_45 = 1000
ALARM_DAY_45 = 3


# Security events of the eeprom computer: time, run, channel, code, two more
# codes, the operator's name; the first lies before the archives' start.
SECURITY = [
    (datetime(2024, 2, 29, 8, 0, 0), 1, 0, 3, 0, 0, 'OPER'),
    (datetime(2024, 3, 5, 9, 14, 10), 1, 2, 260, 1, 0, 'OPER'),
    (datetime(2024, 3, 5, 9, 20, 0), 0, 0, 17, 0, 2, 'ADMN'),
]


# Gas compositions of the eeprom computer (per cent, the heat of combustion in
# MJ/m3 and the density): the first lies before the archives' start; in the
# last the CO2 reading is at its limit and the H2S reading failed.
GAS_COMPONENTS = ['ch4', 'n2', 'co2', 'c2h6', 'c3h8', 'h2o', 'h2s', 'h2', 'co', 'o2', 'ic4h10', 'nc4h10',
                  'ic5h12', 'nc5h12', 'c6', 'c7', 'c8', 'c9', 'c10', 'he', 'ar', 'heat', 'density']
GAS = [
    (datetime(2024, 2, 29, 12, 0, 0), [92.0, 1.5, 0.75, 3.5, 1.0] + [0.0] * 5
     + [0.25, 0.375, 0.0625, 0.0625, 0.03125, 0.0, 0.0, 0.0, 0.0, 0.015625, 0.0, 38.25, 0.6875], {}),
    (datetime(2024, 3, 5, 8, 0, 0), [92.5, 1.25, 0.75, 3.5, 1.0] + [0.0] * 5
     + [0.25, 0.375, 0.0625, 0.0625, 0.03125, 0.0, 0.0, 0.0, 0.0, 0.015625, 0.0, 38.25, 0.6875], {}),
    (datetime(2024, 3, 5, 14, 0, 0), [92.25, 1.25, 1.0, 3.5, 1.0, 0.0, 0.0078125, 0.0, 0.0, 0.0,
                                      0.25, 0.375, 0.0625, 0.0625, 0.03125, 0.0, 0.0, 0.0, 0.0, 0.015625, 0.0,
                                      38.125, 0.6875], {2: FAILING, 6: BAD}),
]


def packed_duration(seconds):
    """Whole seconds in bits 0-16, half a second more in bit 31."""
    whole = int(seconds)
    return whole | (1 << 31 if seconds > whole else 0)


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


def content(family, letter, start, end, values, mark=(GOOD, GOOD, GOOD, GOOD), swapped=False):
    """The bytes after the stamp of a record of the stretch start..end: `values` by
    field name, the marks of its marked fields in their order; low byte first when
    the device is `swapped`, whatever its family's order."""
    big_endian, fields = LAYOUT[family, letter]
    big_endian = big_endian and not swapped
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
        elif kind == 'text':
            out += values[name].encode('ascii').ljust(4)[:4]
        elif kind in ('int', 'word'):
            width = 4 if kind == 'int' else 2
            out += (values[name] & (1 << 8 * width) - 1).to_bytes(width, 'big' if big_endian else 'little')
        elif kind == 'float':
            out += plain(values[name], big_endian)
        else:
            out += flagged(values[name], big_endian, next(marks))
    return out


def measured(values):
    volume, dp, p, t, density = values
    return {'volume': volume, 'standard': volume * 1.1, 'dp': dp, 'p': p, 't': t, 'density': density}


def events(family):
    if family == 'cosvari':
        lines = [line('a', time, content(family, 'a', time, time, {'code': code, 'number': number, 'value': volume}))
                 for time, code, number, volume in COSVARI_ALARMS]
    else:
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


def hours(family, letter, swapped=False):
    return [line(letter, hour, content(family, letter, hour, hour + timedelta(hours=1), measured(values),
                                       marks(HOUR_MARKS, i), swapped))
            for i, (hour, *values) in enumerate(HOURS)]


def mirelda_days():
    """Daily stretches of firmware 30 from the contract hour."""
    lines = []
    for i, (day, *values) in enumerate(DAYS):
        start = day + timedelta(hours=CONTRACT_HOUR)
        lines.append(line('d', start, content('mirelda', 'd', start, start + timedelta(days=1), measured(values),
                                              marks(DAY_MARKS, i))))
    return lines


def mirelda():
    lines = ['# Mirelda protocol, firmware 30: daily stretches from the contract hour 10:00 to',
             '# 10:00 of the next day; operative and hourly records of one hour.']
    lines += mirelda_days()
    lines += hours('mirelda', 'h') + hours('mirelda', 'r')
    for i, (start, *values) in enumerate(CYCLES):
        lines.append(line('k', start, content('mirelda', 'k', start, start + timedelta(minutes=10), measured(values),
                                              marks(CYCLE_MARKS, i))))
    for start, end, volume, working, total, first, second in DAILY_ALARMS:
        lines.append(line('L', start, bytes(end) + plain(volume, True) + plain(working, True)
                          + struct.pack('>iii', total, first, second)))
    return lines + events('mirelda')


def mirelda45():
    lines = ['# Mirelda protocol, firmware 45, values low byte first: daily stretches from the',
             '# contract hour 10:00 with the totals of the day; operative records of 60 minutes.']
    for i, (day, *values) in enumerate(DAYS[2:]):
        start = day + timedelta(hours=CONTRACT_HOUR)
        alarm = i == ALARM_DAY_45
        fields = dict(measured(values), working=values[0] / 32,
                      alarm=packed_duration(8725.5) if alarm else 0, alarm1=0,
                      counter=COUNTER_45 + 100 * i, counterrest=0.5, index=FIRST_INDEX_45 + i,
                      alarms=2 if alarm else 0)
        lines.append(line('d', start, content('mirelda45', 'd', start, start + timedelta(days=1), fields,
                                              marks(DAY_MARKS, i + 2), swapped=True)))
    return lines + hours('mirelda45', 'h', swapped=True)


def eeprom():
    lines = ['# Mirelda protocol, firmware 30, archives in eeprom: the days and hours of the',
             '# computer of mirelda.txt, its gas compositions and its security archive.']
    lines += mirelda_days() + hours('mirelda', 'h')
    for time, values, odd in GAS:
        fields = dict(zip(GAS_COMPONENTS, values), spare1=0, spare2=0, spare3=0, spare4=0)
        lines.append(line('F', time, content('mirelda', 'F', time, time, fields,
                                             [odd.get(i, GOOD) for i in range(len(GAS_COMPONENTS))])))
    return lines + [line('b', time, content('mirelda', 'b', time, time, {
        'run': run, 'channel': channel, 'code': code, 'extra1': extra1, 'extra2': extra2, 'name': name, 'spare': 0}))
        for time, run, channel, code, extra1, extra2, name in SECURITY]


def delvane():
    lines = ['# Delvane, firmware 30: the days and hours of the computer of mirelda.txt in its',
             '# own records.']
    for i, (day, *values) in enumerate(DAYS):
        start = day + timedelta(hours=CONTRACT_HOUR)
        lines.append(line('d', start, content('delvane', 'd', start, start + timedelta(days=1),
                                              dict(measured(values), spare=0), marks(DAY_MARKS, i))))
    return lines + [line('h', hour, content('delvane', 'h', hour, hour + timedelta(hours=1),
                                            dict(measured(values), spare=0), marks(HOUR_MARKS, i)))
                     for i, (hour, *values) in enumerate(HOURS)]


def tarvenix():
    lines = ['# Tarvenix, first generation: days by their date, operative records of one hour.']
    return lines + days('tarvenix') + hours('tarvenix', 'h') + events('tarvenix')


def cosvari():
    lines = ['# Cosvari, version 30, short records: days by their date, operative and hourly',
             '# records of 60 minutes.']
    return lines + days('cosvari') + hours('cosvari', 'h') + hours('cosvari', 'r') + events('cosvari')


def main():
    for name, lines in (('mirelda', mirelda()), ('mirelda45', mirelda45()), ('eeprom', eeprom()),
                        ('delvane', delvane()), ('tarvenix', tarvenix()), ('cosvari', cosvari())):
        with open(os.path.join(HERE, f'{name}.txt'), 'w') as out:
            out.write('# Written by make_archives.py.\n' + '\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
