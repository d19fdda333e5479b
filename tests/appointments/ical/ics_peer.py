#!/usr/bin/python3
"""Reads an iCalendar file with Debian's python3-icalendar and prints what a
peer calendar sees, one event a line, sorted by start:

  SUMMARY|START|END|DESCRIPTION|PRIORITY|CATEGORIES|ALARMS|UID

START and END carry the zone name; CATEGORIES are joined by ","; ALARMS lists "trigger/repeat/duration".
For each event with a rule, a line "DATES SUMMARY: yyyymmdd ..." follows with
its occurrences (expanded by python3-dateutil) from FROM to TO (yyyymmdd).

Usage: ics_peer.py FILE.ics FROM TO
"""

import datetime
import sys

import icalendar
from dateutil import rrule


def text(v):
    return "" if v is None else str(v)


def when(prop):
    if prop is None:
        return ""
    d = prop.dt
    if isinstance(d, datetime.datetime):
        return d.strftime("%Y%m%dT%H%M") + ("@" + str(d.tzinfo) if d.tzinfo else "")
    return d.strftime("%Y%m%d")


def categories(event):
    found = event.get("categories")
    if found is None:
        return ""
    values = []
    for c in found if isinstance(found, list) else [found]:
        values += [str(x) for x in c.cats]
    return ",".join(values)


def alarms(event):
    out = []
    for a in event.walk("VALARM"):
        trig = a.decoded("trigger")
        out.append("%d/%s/%s" % (int(trig.total_seconds() // 60), text(a.get("repeat")),
                                 int(a.decoded("duration").total_seconds() // 60) if a.get("duration") else ""))
    return ";".join(out)


cal = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
first = datetime.datetime.strptime(sys.argv[2], "%Y%m%d")
last = datetime.datetime.strptime(sys.argv[3], "%Y%m%d") + datetime.timedelta(days=1)
events = sorted(cal.walk("VEVENT"), key=lambda e: (when(e.get("dtstart")), text(e.get("summary"))))
for e in events:
    print("|".join([text(e.get("summary")), when(e.get("dtstart")), when(e.get("dtend")),
                    text(e.get("description")), text(e.get("priority")), categories(e), alarms(e),
                    text(e.get("uid"))]))
    if e.get("rrule"):
        start = e.decoded("dtstart")
        if not isinstance(start, datetime.datetime):  # an all-day rule
            start = datetime.datetime.combine(start, datetime.time())
        rule = rrule.rrulestr(e["rrule"].to_ical().decode(), dtstart=start)
        tz = start.tzinfo
        dates = rule.between(first.replace(tzinfo=tz), last.replace(tzinfo=tz), inc=True)
        print("DATES %s: %s" % (text(e.get("summary")), " ".join(d.strftime("%Y%m%d") for d in dates)))
