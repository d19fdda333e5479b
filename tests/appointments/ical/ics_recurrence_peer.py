#!/usr/bin/python3
"""Expands the recurring events of an iCalendar file with Debian's
python3-recurring-ical-events over one year, as a peer calendar shows them.

Prints one line a series the appointment file can hold (a text in
Windows-1252, days of 1900..2100), then its occurrences:

  SERIES<TAB>SUMMARY<TAB>FROM<TAB>TO      (yyyymmdd, TO the year's last day)
  AT<TAB>yyyymmdd<TAB>HH                  (the start's hour in Europe/Berlin)
  AT<TAB>yyyymmdd<TAB>T                   (an all-day event: each of its days)

Floating times stand as they are: a series with a floating DTSTART keeps
its clock times (recurring-ical-events moves it into the zone of a zoned
EXDATE). Several series with one SUMMARY are one.
A file the peer cannot expand gives one line "PEER-FAILS<TAB>why" instead.

Usage: ics_recurrence_peer.py FILE.ics
"""

import datetime
import sys
import zoneinfo

import icalendar
import recurring_ical_events

BERLIN = zoneinfo.ZoneInfo("Europe/Berlin")


def local(d):
    if isinstance(d, datetime.datetime) and d.tzinfo is not None:
        return d.astimezone(BERLIN)
    return d


def day(d):
    return d.date() if isinstance(d, datetime.datetime) else d


def main():
    with open(sys.argv[1], "rb") as f:
        text = f.read()
    try:
        for calendar in icalendar.Calendar.from_ical(text, multiple=True):
            expand(calendar)
    except Exception as e:  # the peer's own limits: not comparable
        print("PEER-FAILS\t%s" % str(e).splitlines()[0][:200])


def expand(calendar):
    series = {}
    for event in calendar.walk("VEVENT"):
        if "RRULE" not in event and "RDATE" not in event:
            continue
        if "RECURRENCE-ID" in event or "DTSTART" not in event:
            continue
        summary = str(event.get("SUMMARY", ""))
        try:
            summary.encode("cp1252")
        except UnicodeEncodeError:
            continue
        first = day(local(event["DTSTART"].dt))
        if not summary or not 1900 <= first.year <= 2099:
            continue
        floating = isinstance(event["DTSTART"].dt, datetime.datetime) and event["DTSTART"].dt.tzinfo is None
        earlier = series.get(summary, (first, floating))
        series[summary] = (min(earlier[0], first), earlier[1] and floating)
    for summary, (first, floating) in sorted(series.items()):
        last = first + datetime.timedelta(days=364)
        at = set()
        for occurrence in recurring_ical_events.of(calendar).between(first, last + datetime.timedelta(days=1)):
            if str(occurrence.get("SUMMARY", "")) != summary:
                continue
            start = occurrence["DTSTART"].dt
            start = start.replace(tzinfo=None) if floating and isinstance(start, datetime.datetime) else local(start)
            if isinstance(start, datetime.datetime):
                if first <= start.date() <= last:
                    at.add((start.strftime("%Y%m%d"), "%02d" % start.hour))
                continue
            end = occurrence["DTEND"].dt if "DTEND" in occurrence else start + datetime.timedelta(days=1)
            d = start
            while d < max(end, start + datetime.timedelta(days=1)):
                if first <= d <= last:
                    at.add((d.strftime("%Y%m%d"), "T"))
                d += datetime.timedelta(days=1)
        print("SERIES\t%s\t%s\t%s" % (summary, first.strftime("%Y%m%d"), last.strftime("%Y%m%d")))
        for d, h in sorted(at):
            print("AT\t%s\t%s" % (d, h))


main()
