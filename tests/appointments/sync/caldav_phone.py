#!/usr/bin/env python3
"""A second CalDAV client that plays the phone in the sync tests.

caldav_phone.py URL USER PASSWORD COMMAND [ARGS]
  list                         one line per event: UID<TAB>SUMMARY<TAB>DTSTART<TAB>DTEND (sorted)
  add UID SUMMARY START END    a new event (START/END: YYYYMMDDTHHMM, Europe/Berlin)
  edit UID SUMMARY             another text
  move UID START END           another day and time
  delete UID                   removes the event
  series UID SUMMARY START END MOVED_FROM MOVED_TO CANCELLED
                               a weekly series of 6 with one instance moved (RECURRENCE-ID
                               MOVED_FROM to MOVED_TO) and one cancelled (EXDATE CANCELLED)
"""
import re
import sys
from datetime import datetime, timezone

import caldav

def event_text(uid, summary, start, end, extra="", modified=None):
    modified = modified or datetime.now(timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    return (
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//Test//DE\r\n"
        "BEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:%s\r\nLAST-MODIFIED:%s\r\nSUMMARY:%s\r\n"
        "DTSTART;TZID=Europe/Berlin:%s00\r\nDTEND;TZID=Europe/Berlin:%s00\r\n%s"
        "END:VEVENT\r\nEND:VCALENDAR\r\n" % (uid, modified, modified, summary, start, end, extra)
    )


def find(cal, uid):
    for e in cal.events():
        if e.vobject_instance.vevent.uid.value == uid:
            return e
    raise SystemExit("no event " + uid)


def main():
    url, user, password, command, *args = sys.argv[1:]
    client = caldav.DAVClient(url, username=user, password=password)
    cal = caldav.Calendar(client=client, url=url)
    if command == "list":
        lines = []
        for e in cal.events():
            for v in e.vobject_instance.vevent_list:
                rid = getattr(v, "recurrence_id", None)
                lines.append("\t".join([
                    v.uid.value + ("@" + rid.value.strftime("%Y%m%dT%H%M") if rid else ""),
                    v.summary.value if hasattr(v, "summary") else "",
                    v.dtstart.value.strftime("%Y%m%dT%H%M") if hasattr(v.dtstart.value, "hour")
                    else v.dtstart.value.strftime("%Y%m%d"),
                    v.dtend.value.strftime("%Y%m%dT%H%M") if hasattr(v, "dtend") and hasattr(v.dtend.value, "hour")
                    else "",
                ]))
        for line in sorted(lines):
            print(line)
    elif command == "add":
        uid, summary, start, end = args
        cal.save_event(event_text(uid, summary, start, end))
    elif command == "edit":
        uid, summary = args
        e = find(cal, uid)
        e.data = later(in_event(e.data, r"SUMMARY", "SUMMARY:" + summary))
        e.save()
    elif command == "move":
        uid, start, end = args
        e = find(cal, uid)
        text = in_event(e.data, "DTSTART", "DTSTART;TZID=Europe/Berlin:" + start + "00")
        text = in_event(text, "DTEND", "DTEND;TZID=Europe/Berlin:" + end + "00")
        e.data = later(text)
        e.save()
    elif command == "delete":
        find(cal, args[0]).delete()
    elif command == "series":
        uid, summary, start, end, moved_from, moved_to, cancelled = args
        text = event_text(uid, summary, start, end,
                          "RRULE:FREQ=WEEKLY;COUNT=6\r\nEXDATE;TZID=Europe/Berlin:%s00\r\n" % cancelled)
        length = datetime.strptime(end, "%Y%m%dT%H%M") - datetime.strptime(start, "%Y%m%dT%H%M")
        moved_end = (datetime.strptime(moved_to, "%Y%m%dT%H%M") + length).strftime("%Y%m%dT%H%M")
        override = event_text(uid, summary, moved_to, moved_end,
                              "RECURRENCE-ID;TZID=Europe/Berlin:%s00\r\n" % moved_from)
        body = override.split("BEGIN:VEVENT", 1)[1].rsplit("END:VCALENDAR", 1)[0]
        text = text.replace("END:VCALENDAR\r\n", "BEGIN:VEVENT" + body + "END:VCALENDAR\r\n")
        cal.save_event(text)
    else:
        raise SystemExit("unknown command " + command)


def in_event(text, name, line):
    """The first NAME property of the VEVENT (not of a VTIMEZONE) set to LINE."""
    head, event = text.split("BEGIN:VEVENT", 1)
    event = re.sub(r"(?m)^%s[;:].*?(\r?)$" % name, lambda m: line + m.group(1), event, count=1)
    return head + "BEGIN:VEVENT" + event


def later(text):
    """LAST-MODIFIED and DTSTAMP now, as a phone sets them on every edit."""
    now = datetime.now(timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    text = re.sub(r"(?m)^(LAST-MODIFIED|DTSTAMP)[;:].*\r?\n", "", text)
    return text.replace("BEGIN:VEVENT", "BEGIN:VEVENT\r\nDTSTAMP:%s\r\nLAST-MODIFIED:%s" % (now, now), 1)


if __name__ == "__main__":
    main()
