#!/usr/bin/python3
"""Prints the start of every timed event of an iCalendar file in UTC, as
Debian's python3-icalendar reads it, one "SUMMARY START" line each, sorted.
A TZID the peer does not know is read through the file's own VTIMEZONE.

Usage: ics_peer_utc.py FILE.ics
"""

import datetime
import sys

import icalendar

cal = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
lines = []
for e in cal.walk("VEVENT"):
    start = e.decoded("dtstart")
    if isinstance(start, datetime.datetime):
        lines.append("%s %s" % (e.get("summary"), start.astimezone(datetime.timezone.utc).strftime("%Y%m%dT%H%MZ")))
for line in sorted(lines):
    print(line)
