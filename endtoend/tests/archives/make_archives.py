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
minute, second), 6 alarm code (the family's own), 7 kind of parameter (0
pressure, 1 temperature, 2 differential pressure), 8 number of the parameter, 9
its value (a float in the family's byte order). A Cosvari's code is 16 bits at 6 (least significant byte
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
  daily alarms 'L', 27 bytes: stamp month, day, year-2000; 3 volume during
    alarms, 7 the same at working conditions, 11 volume added (counters), 15
    seconds in alarm, 19 without power, 23 counted at dPmin or Pmin (32-bit
    integers).
  Bit 0 of the float's least significant byte set = a good value.

The values are those of one orifice run (emulators/device/meteringpoint.h, whose
flow equation is written out below): each record's differential pressure is the
one that carries its volume at its pressure and temperature.
"""
import math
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


# The run the computers measure (emulators/device/meteringpoint.h): an orifice of
# 28.5 mm in a pipe of 80 mm, flange taps, gas of 0.6875 kg/m3 at 20 C and
# 101.325 kPa; differential pressure in kgf/m2, absolute pressure in kgf/cm2.
DENSITY = 0.6875
PIPE, ORIFICE = 0.080, 0.0285
PIPE_STEEL, ORIFICE_STEEL = (11.1, 7.7, 3.4), (10.9, 7.7, 2.4)
KAPPA, VISCOSITY = 1.3125, 1.1e-5


def expansion(steel):
    a0, a1, a2 = steel
    return (a0 + a1 * 1e-3 * 20 - a2 * 1e-6 * 400) * 1e-6


def compressibility(pascal, kelvin):
    """Z of a lean natural gas by its second virial coefficient."""
    return 1 + (66.39 - 32757.0 / kelvin) * 1e-6 * pascal / (8.314462618 * kelvin)


def discharge(beta, reynolds):
    """Reader-Harris/Gallagher, flange taps."""
    tap = 0.0254 / PIPE
    a = (19000 * beta / reynolds) ** 0.8
    m2 = 2 * tap / (1 - beta)
    c = (0.5961 + 0.0261 * beta ** 2 - 0.216 * beta ** 8 + 0.000521 * (1e6 * beta / reynolds) ** 0.7
         + (0.0188 + 0.0063 * a) * beta ** 3.5 * (1e6 / reynolds) ** 0.3
         + (0.043 + 0.080 * math.exp(-10 * tap) - 0.123 * math.exp(-7 * tap)) * (1 - 0.11 * a)
         * beta ** 4 / (1 - beta ** 4)
         - 0.031 * (m2 - 0.8 * m2 ** 1.1) * beta ** 1.3)
    inches = PIPE / 0.0254
    return c + 0.011 * (0.75 - beta) * (2.8 - inches) if inches < 2.8 else c


def working_density(p, t):
    pascal, kelvin = p * 98066.5, t + 273.15
    k = compressibility(pascal, kelvin) / compressibility(101325, 293.15)
    return DENSITY * pascal / 101325 * 293.15 / kelvin / k


def flow(dp, p, t):
    """m3/h at standard conditions through the orifice at dp, p and t."""
    orifice = ORIFICE * (1 + expansion(ORIFICE_STEEL) * (t - 20))
    pipe = PIPE * (1 + expansion(PIPE_STEEL) * (t - 20))
    beta = orifice / pipe
    rho = working_density(p, t)
    pa = dp * 9.80665
    eps = 1 - (0.351 + 0.256 * beta ** 4 + 0.93 * beta ** 8) * (1 - (1 - pa / (p * 98066.5)) ** (1 / KAPPA))
    blunt = 1.0548 - 0.0548 * math.exp(-25 * 0.0625e-3 / ORIFICE)
    rough = 1 + 5 * (0.125e-3 / PIPE) * beta ** 4
    reynolds, mass = 1e6, 0
    for _ in range(8):
        alpha = discharge(beta, reynolds) / math.sqrt(1 - beta ** 4) * blunt * rough
        mass = alpha * eps * math.pi / 4 * orifice ** 2 * math.sqrt(2 * pa * rho)
        reynolds = 4 * mass / (math.pi * pipe * VISCOSITY)
    return mass / DENSITY * 3600


def differential(hourly, p, t):
    """The differential pressure that carries `hourly` m3/h, to a quarter of kgf/m2."""
    low, high = 0.0, 25000.0
    for _ in range(60):
        middle = (low + high) / 2
        low, high = (middle, high) if flow(middle, p, t) < hourly else (low, middle)
    return round(low * 4) / 4


def working(volume, p, t):
    return volume * DENSITY / working_density(p, t)


def stretch(start, hours, volume, p, t, density=DENSITY):
    """A stretch's values: its volume with the differential pressure that carried it."""
    return start, volume, differential(volume / hours, p, t), p, t, density


# Daily values: volume m3, differential pressure kgf/m2, absolute pressure
# kgf/cm2, temperature C, density kg/m3. A few days carry a failed or limited value.
DAYS = [stretch(day, 24, volume, p, t) for day, volume, p, t in [
    (datetime(2024, 2, 28), 12250.0, 5.25, 4.5),
    (datetime(2024, 2, 29), 12375.0, 5.25, 4.25),
    (datetime(2024, 3, 1), 12500.0, 5.5, 4.0),
    (datetime(2024, 3, 2), 11875.0, 5.5, 3.5),
    (datetime(2024, 3, 3), 13125.0, 5.75, 3.75),
    (datetime(2024, 3, 4), 12000.0, 5.5, 5.0),
    (datetime(2024, 3, 5), 12625.0, 5.25, 5.5),
    (datetime(2024, 3, 6), 9750.0, 5.0, 6.25),
    (datetime(2024, 3, 7), 12125.0, 5.5, 6.0),
    (datetime(2024, 3, 8), 12875.0, 5.75, 5.75),
]]
# Marks of (differential pressure, pressure, temperature, density) per day index.
DAY_MARKS = {5: (BAD, GOOD, GOOD, GOOD), 7: (GOOD, FAILING, GOOD, GOOD)}

# Operative and hourly values of the twelve hours from 2024-03-05 00:00.
HOURS = [stretch(datetime(2024, 3, 5, h), 1, 500.0 + 12.5 * h, 5.25, 4.0 + 0.125 * h) for h in range(12)]
HOUR_MARKS = {3: (GOOD, GOOD, BAD, GOOD), 9: (FAILING, GOOD, GOOD, GOOD)}

CONTRACT_HOUR = 10

# What the computers had counted when an alarm came, m3: at the flow of their
# current values (512.5 m3/h) before they were read on 2024-03-05 09:45:30, when
# they had counted 3456.5 thousand m3.
COUNTED_READ = datetime(2024, 3, 5, 9, 45, 30)


def counted(time):
    return round((3456500.0 - 512.5 * (COUNTED_READ - time).total_seconds() / 3600) * 4) / 4


# Alarms (time, code, kind of parameter: 0 pressure, 2 differential pressure,
# its number, its value) by their family's codes; the first one lies before the
# archives' start and is not stored. A Mirelda-protocol computer: the pressure
# above the upper limit of its sensor (151) and below it again (23), on 2024-03-06
# the pressure fallen below its lower limit (170) and up again (42), each with
# the volume it had counted then. A Tarvenix: the measurement's deviation beyond
# its limit (136) and back (8), on the day of little gas its differential
# pressure below the sensors' switch point (6), each with the parameter's value.
ALARMS = {
    'mirelda': [(time, code, 0, 1, counted(time)) for time, code in [
        (datetime(2024, 2, 29, 23, 59, 59), 151),
        (datetime(2024, 3, 4, 11, 20, 5), 151),
        (datetime(2024, 3, 4, 13, 45, 30), 23),
        (datetime(2024, 3, 6, 8, 0, 0), 170),
        (datetime(2024, 3, 6, 9, 30, 0), 42),
    ]],
    'tarvenix': [
        (datetime(2024, 2, 29, 23, 59, 59), 136, 0, 1, 7.625),
        (datetime(2024, 3, 4, 11, 20, 5), 136, 0, 1, 7.625),
        (datetime(2024, 3, 4, 13, 45, 30), 8, 0, 1, 7.375),
        (datetime(2024, 3, 6, 8, 0, 0), 6, 2, 1, 612.5),
    ],
}

# The Cosvari's: "Давление больше Pmax" (171) and its end "Давление меньше Pmax"
# (43), "Давление меньше Pmin" (172) on the day of little gas; each with the
# volume it had counted then.
COSVARI_ALARMS = [(time, code, 1, counted(time)) for time, code in [
    (datetime(2024, 2, 29, 23, 59, 59), 171),
    (datetime(2024, 3, 4, 11, 20, 5), 171),
    (datetime(2024, 3, 4, 13, 45, 30), 43),
    (datetime(2024, 3, 6, 8, 0, 0), 172),
]]


# Interventions (time, parameter, its number, old and new value): the atmospheric
# pressure (6, mm Hg) and the laboratory's CO2 (2) and N2 (3), per cent, entered
# anew; codes that every family names alike. The first lies before the archives'
# start; what they set is what the static parameters read at 09:30:15 tell.
INTERVENTIONS = [
    (datetime(2024, 2, 29, 9, 0, 0), 6, 1, 760.0, 761.5),
    (datetime(2024, 3, 5, 9, 15, 0), 2, 1, 0.4375, 0.5),
    (datetime(2024, 3, 5, 9, 16, 40), 3, 1, 0.9375, 0.875),
]


# Cycles of ten minutes from 2024-03-05 09:00: volume m3, differential pressure,
# pressure, temperature, density; the second one's temperature reached a limit.
CYCLES = [stretch(datetime(2024, 3, 5, 9, 10 * i), 1 / 6, 85.5 + 0.75 * i, 5.25, 4.0) for i in range(3)]
CYCLE_MARKS = {1: (GOOD, GOOD, FAILING, GOOD)}


def alarm_gas(start, end, day_volume, p, t):
    """The gas at standard and at working conditions that passed during an alarm."""
    volume = round(day_volume / 24 * (end - start).total_seconds() / 3600 * 4) / 4
    return volume, round(working(volume, p, t) * 4) / 4


# Daily alarms: start, end, volume and working volume during the alarm (at the
# flow of its day), seconds in all, of the first and of the second kind.
DAILY_ALARMS = [
    (start, (end.hour, end.minute, end.second), *alarm_gas(start, end, volume, p, t), total, first, second)
    for start, end, volume, p, t, total, first, second in [
        (datetime(2024, 3, 4, 11, 20, 5), datetime(2024, 3, 4, 13, 45, 30), 12000.0, 5.5, 5.0, 8725, 8725, 0),
        (datetime(2024, 3, 6, 8, 0, 0), datetime(2024, 3, 6, 9, 30, 0), 9750.0, 5.0, 6.25, 5400, 0, 5400),
    ]]

# The Cosvari's summaries of the same days, dated by their day: the gas at
# standard and at working conditions during alarms, none added (an orifice run),
# seconds in alarm, without power and counted at dPmin or Pmin.
COSVARI_DAILY_ALARMS = [(datetime(start.year, start.month, start.day), standard, workingv, 0.0, total, 0, second)
                        for start, _, standard, workingv, total, _, second in DAILY_ALARMS]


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


# Gas compositions of the eeprom computer (mole per cent, the lower heat of
# combustion in MJ/m3 and the density, as the laboratory gives them): the first
# lies before the archives' start, the second is the analysis whose CO2 and N2 were
# entered at 09:15 and 09:16:40; in the last the CO2 reading is at its limit and
# the H2S reading failed.
GAS_COMPONENTS = ['ch4', 'n2', 'co2', 'c2h6', 'c3h8', 'h2o', 'h2s', 'h2', 'co', 'o2', 'ic4h10', 'nc4h10',
                  'ic5h12', 'nc5h12', 'c6', 'c7', 'c8', 'c9', 'c10', 'he', 'ar', 'heat', 'density']
MOLAR_MASS = {'ch4': 16.043, 'n2': 28.0135, 'co2': 44.0095, 'c2h6': 30.07, 'c3h8': 44.097, 'h2s': 34.082,
              'ic4h10': 58.123, 'nc4h10': 58.123, 'ic5h12': 72.15, 'nc5h12': 72.15, 'c6': 86.177, 'he': 4.0026}
LOWER_HEAT = {'ch4': 33.36, 'c2h6': 59.72, 'c3h8': 86.49, 'h2s': 21.57, 'ic4h10': 113.0, 'nc4h10': 113.36,
              'ic5h12': 139.98, 'nc5h12': 140.21, 'c6': 166.9}


def analysis(co2, n2, h2s=0.0):
    """A composition of the lean gas with the balance in methane, its heat and density."""
    parts = {'c2h6': 0.75, 'c3h8': 0.125, 'ic4h10': 0.0625, 'nc4h10': 0.0625, 'ic5h12': 0.015625,
             'nc5h12': 0.015625, 'c6': 0.0078125, 'he': 0.0078125, 'co2': co2, 'n2': n2, 'h2s': h2s}
    parts['ch4'] = 100 - sum(parts.values())
    molar = sum(share * MOLAR_MASS[name] for name, share in parts.items()) / 100
    zc = compressibility(101325, 293.15)
    parts['density'] = round(molar / 24.0548 / zc * 1024) / 1024
    parts['heat'] = round(sum(share * LOWER_HEAT.get(name, 0) for name, share in parts.items()) / 100 / zc * 64) / 64
    return [parts.get(name, 0.0) for name in GAS_COMPONENTS]


GAS = [
    (datetime(2024, 2, 29, 12, 0, 0), analysis(0.4375, 0.9375), {}),
    (datetime(2024, 3, 5, 8, 0, 0), analysis(0.5, 0.875), {}),
    (datetime(2024, 3, 5, 14, 0, 0), analysis(0.5625, 0.875, 0.0078125), {2: FAILING, 6: BAD}),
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


def content(family, letter, start, end, values, mark=(GOOD, GOOD, GOOD, GOOD), swapped=False, events=0):
    """The bytes after the stamp of a record of the stretch start..end: `values` by
    field name, the marks of its marked fields in their order; low byte first when
    the device is `swapped`, whatever its family's order; `events` the alarm and
    intervention bits of an end hour."""
    big_endian, fields = LAYOUT[family, letter]
    big_endian = big_endian and not swapped
    marks = iter(mark)
    out = b''
    for name, kind in fields:
        if kind in ('end', 'end+day'):
            day = 0x80 if kind == 'end+day' and end.date() > start.date() else 0
            out += bytes([end.hour | day | events, end.minute, end.second])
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
    return {'volume': volume, 'standard': volume, 'dp': dp, 'p': p, 't': t, 'density': density}


def events(family):
    if family == 'cosvari':
        lines = [line('a', time, content(family, 'a', time, time, {'code': code, 'number': number, 'value': volume}))
                 for time, code, number, volume in COSVARI_ALARMS]
    else:
        lines = [line('a', time, content(family, 'a', time, time, {'code': code, 'kind': kind, 'number': number,
                                                                   'value': value}))
                 for time, code, kind, number, value in ALARMS[family]]
    return lines + [line('u', time, content(family, 'u', time, time, {'kind': kind, 'number': number, 'old': old,
                                                                      'new': new}))
                    for time, kind, number, old, new in INTERVENTIONS]


def marks(table, index):
    return table.get(index, (GOOD, GOOD, GOOD, GOOD))


def days(family):
    return [line('d', day, content(family, 'd', day, day + timedelta(days=1), measured(values), marks(DAY_MARKS, i)))
            for i, (day, *values) in enumerate(DAYS)]


def event_bits(start, end, family):
    """A Mirelda-protocol stretch tells in bit 6 of its end hour that it had an alarm,
    in bit 5 an intervention: those of the family's archive."""
    if family not in ALARMS:
        return 0
    alarm = any(start <= time < end for time, *_ in ALARMS[family])
    intervention = any(start <= time < end for time, *_ in INTERVENTIONS)
    return (0x40 if alarm else 0) | (0x20 if intervention else 0)


def hours(family, letter, swapped=False, events=None):
    return [line(letter, hour, content(family, letter, hour, hour + timedelta(hours=1), measured(values),
                                       marks(HOUR_MARKS, i), swapped,
                                       event_bits(hour, hour + timedelta(hours=1), events)))
            for i, (hour, *values) in enumerate(HOURS)]


def mirelda_days(events=None):
    """Daily stretches of firmware 30 from the contract hour."""
    lines = []
    for i, (day, *values) in enumerate(DAYS):
        start = day + timedelta(hours=CONTRACT_HOUR)
        end = start + timedelta(days=1)
        lines.append(line('d', start, content('mirelda', 'd', start, end, measured(values), marks(DAY_MARKS, i),
                                              events=event_bits(start, end, events))))
    return lines


def mirelda():
    lines = ['# Mirelda protocol, firmware 30: daily stretches from the contract hour 10:00 to',
             '# 10:00 of the next day; operative and hourly records of one hour.']
    lines += mirelda_days('mirelda')
    lines += hours('mirelda', 'h', events='mirelda') + hours('mirelda', 'r', events='mirelda')
    for i, (start, *values) in enumerate(CYCLES):
        end = start + timedelta(minutes=10)
        lines.append(line('k', start, content('mirelda', 'k', start, end, measured(values), marks(CYCLE_MARKS, i),
                                              events=event_bits(start, end, 'mirelda'))))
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
        volume, _, p, t, _ = values
        fields = dict(measured(values), working=round(working(volume, p, t) * 4) / 4,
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
             '# records of 60 minutes, daily alarm summaries by their date.']
    summaries = [line('L', day, content('cosvari', 'L', day, day, {
        'alarmstandard': standard, 'alarmworking': workingv, 'alarmadded': added, 'alarmduration': total,
        'powercut': cut, 'alarmmin': second}))
        for day, standard, workingv, added, total, cut, second in COSVARI_DAILY_ALARMS]
    return lines + days('cosvari') + hours('cosvari', 'h') + hours('cosvari', 'r') + summaries + events('cosvari')


def main():
    for name, lines in (('mirelda', mirelda()), ('mirelda45', mirelda45()), ('eeprom', eeprom()),
                        ('delvane', delvane()), ('tarvenix', tarvenix()), ('cosvari', cosvari())):
        with open(os.path.join(HERE, f'{name}.txt'), 'w') as out:
            out.write('# Written by make_archives.py.\n' + '\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
