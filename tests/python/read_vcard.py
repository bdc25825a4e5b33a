#!/usr/bin/python3
"""Reads a vCard file with python3-vobject and prints each card's properties that carry the
entries, one per line, "NAME[;PARAM=value...]:value" with the value as vobject decodes it, the
names in upper case, parameters sorted, then an empty line after each card. Properties that a
card holds more than once come in file order.

usage: read_vcard.py FILE
"""
import sys

import vobject

KEPT = ("VERSION", "FN", "N", "BDAY", "ANNIVERSARY", "X-ANNIVERSARY", "X-ABDATE", "X-ABLABEL", "EMAIL",
        "NOTE")


def text(line):
    value = line.value
    if line.name.upper() == "N":
        value = f"{value.family};{value.given}"
    params = "".join(f";{name.upper()}={','.join(values)}" for name, values in sorted(line.params.items()))
    group = f"{line.group}." if line.group else ""
    return f"{group}{line.name.upper()}{params}:{value}"


def main():
    with open(sys.argv[1], encoding="utf-8", newline="") as f:
        data = f.read()
    for card in vobject.readComponents(data):
        for line in card.lines():
            if line.name.upper() in KEPT:
                print(text(line).replace("\n", "\\n"))
        print()


main()
