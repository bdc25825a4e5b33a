#!/usr/bin/python3
"""Reads an iCalendar file with python3-icalendar and expands its yearly events with
python3-recurring-ical-events over whole years; prints one line per occurrence:

    YYYY-MM-DD<TAB>SUMMARY<TAB>alarm days before, ascending, comma-separated<TAB>UID

Before that it checks the file's form as RFC 5545 asks: CR LF after every line, no line longer
than 75 octets, no fold inside a UTF-8 character, one UID per event. A fault ends the run with
status 1 and the reason on standard error.

usage: read_ical.py FILE FIRST_YEAR LAST_YEAR
"""
import datetime
import sys

import icalendar
import recurring_ical_events


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def check_form(data):
    if not data.endswith(b"\r\n"):
        fail("the file does not end with CR LF")
    for number, line in enumerate(data[:-2].split(b"\r\n"), 1):
        if b"\n" in line or b"\r" in line:
            fail(f"line {number} has a bare line break")
        if len(line) > 75:
            fail(f"line {number} has {len(line)} octets")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            fail(f"line {number} is not whole UTF-8 (folded inside a character?)")


def alarm_days(event):
    days = []
    for alarm in event.walk("VALARM"):
        if str(alarm.get("ACTION")) != "DISPLAY" or not alarm.get("DESCRIPTION"):
            fail("an alarm is not a display alarm with a description")
        trigger = alarm.decoded("TRIGGER")
        if trigger > datetime.timedelta(0) or trigger.seconds or trigger.microseconds:
            fail(f"trigger {trigger} is not whole days before")
        days.append(-trigger.days)
    return ",".join(str(d) for d in sorted(days))


def main():
    path, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with open(path, "rb") as f:
        data = f.read()
    check_form(data)
    calendar = icalendar.Calendar.from_ical(data)
    if str(calendar.get("VERSION")) != "2.0" or not calendar.get("PRODID"):
        fail("VERSION or PRODID missing")
    uids = set()
    for event in calendar.walk("VEVENT"):
        uid = str(event.get("UID"))
        if uid in uids:
            fail(f"UID {uid} twice")
        uids.add(uid)
        if not event.get("DTSTAMP"):
            fail(f"{uid} has no DTSTAMP")
        if type(event.decoded("DTSTART")) is not datetime.date:
            fail(f"{uid} is not an all-day event")
    rows = []
    for event in recurring_ical_events.of(calendar).between(datetime.date(first, 1, 1),
                                                             datetime.date(last + 1, 1, 1)):
        start = event.decoded("DTSTART")
        rows.append((start.isoformat(), str(event.get("SUMMARY")), alarm_days(event), str(event.get("UID"))))
    for row in sorted(rows):
        print("\t".join(row))


main()
