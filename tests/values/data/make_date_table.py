#!/usr/bin/env python3
"""Writes date_table.csv: calendar dates with their Julian Day Numbers,
computed by Python's own calendar (datetime.date.toordinal), not by the
library's formulas, so the table checks them independently.

Each line: month,day,year,day_number,weekday,day_of_year
  - month, day, year are the arguments as given (two-digit years included);
  - day_number is 0 when the date does not exist;
  - weekday (1 = Monday) and day_of_year are 0 for dates that do not exist.

Run it from this folder: python3 make_date_table.py > date_table.csv
"""
import datetime

ORDINAL_TO_JULIAN_DAY = 1721425  # date(1, 1, 1).toordinal() is 1, its JDN 1721426


def row(month, day, year):
    full_year = 1900 + year if 0 <= year < 100 else year
    try:
        d = datetime.date(full_year, month, day)
    except ValueError:
        return f"{month},{day},{year},0,0,0"
    jdn = d.toordinal() + ORDINAL_TO_JULIAN_DAY
    return f"{month},{day},{year},{jdn},{d.isoweekday()},{d.timetuple().tm_yday}"


def cases():
    first = datetime.date(1900, 1, 1)
    last = datetime.date(2199, 12, 31)
    # A stride through four centuries' worth of days hits every month and
    # weekday many times.
    day = first
    while day <= last:
        yield day.month, day.day, day.year
        day += datetime.timedelta(days=37)
    for year in range(1900, 2200):
        # Leap days, the days around them, the ends of every year.
        for month, dom in ((2, 28), (2, 29), (3, 1), (12, 31), (1, 1), (2, 30)):
            yield month, dom, year
    for year in range(0, 100):
        # Two-digit years are read as 19xx.
        for month, dom in ((1, 1), (2, 29), (12, 31), (6, 15)):
            yield month, dom, year
    for year in (1600, 1700, 1800, 1999, 2000, 2024, 2100, 2400, 9999, 100, 101):
        for month, dom in ((2, 29), (1, 1), (12, 31)):
            yield month, dom, year
    # Months and days out of range.
    for year in (1900, 1999, 2000, 2024, 2199):
        for month, dom in ((0, 1), (13, 1), (1, 0), (1, 32), (4, 31), (6, 31), (9, 31), (11, 31),
                           (2, 30), (-1, 5), (5, -1), (12, 32)):
            yield month, dom, year


if __name__ == "__main__":
    for month, dom, year in cases():
        print(row(month, dom, year))
