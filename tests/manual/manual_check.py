#!/usr/bin/env python3
"""Checks the manual of a program folder: every local link, anchor, picture and style sheet of
every page exists, no page runs a script or links outside the manual, every page is reachable
from its language's index, both languages have the same pages, and the page a language file's
Manual key names exists.

Usage: manual_check.py RESOURCE_DIR   (the folder holding manual/ and languages/)
"""

import os
import sys
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Language subfolders of manual/; the German pages lie in manual/ itself.
OTHER_LANGUAGES = ("en",)


class PageParser(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.anchors = set()
        self.links = []  # (kind, target)
        self.scripts = 0
        self.html_lang = None

    def handle_starttag(self, tag, attrs):
        values = dict(attrs)
        for key in ("id",):
            if values.get(key):
                self.anchors.add(values[key])
        if tag == "a" and values.get("name"):
            self.anchors.add(values["name"])
        if tag == "html":
            self.html_lang = values.get("lang")
        if tag == "script" or any(key.startswith("on") for key in values):
            self.scripts += 1
        if tag == "a" and values.get("href") is not None:
            self.links.append(("link", values["href"]))
        elif tag == "link" and values.get("href") is not None:
            kind = "stylesheet" if "stylesheet" in (values.get("rel") or "").split() else "link"
            self.links.append((kind, values["href"]))
        elif tag in ("img", "source", "iframe", "embed") and values.get("src") is not None:
            self.links.append(("picture" if tag == "img" else "link", values["src"]))
            if tag == "img" and not values.get("alt"):
                self.links.append(("missing-alt", values["src"]))


def is_local(target):
    parts = urlsplit(target)
    return not parts.scheme and not parts.netloc


def language_pages(manual_dir):
    """Maps each language ("de" and the subfolders) to the set of its pages' names."""
    pages = {"de": set()}
    for name in os.listdir(manual_dir):
        if name.endswith(".html") and os.path.isfile(os.path.join(manual_dir, name)):
            pages["de"].add(name)
    for language in OTHER_LANGUAGES:
        folder = os.path.join(manual_dir, language)
        pages[language] = set()
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if name.endswith(".html"):
                    pages[language].add(name)
    return pages


def page_path(manual_dir, language, name):
    return os.path.join(manual_dir, name) if language == "de" else os.path.join(manual_dir, language, name)


def check_manual(resource_dir):
    errors = []
    manual_dir = os.path.realpath(os.path.join(resource_dir, "manual"))
    if not os.path.isfile(os.path.join(manual_dir, "index.html")):
        return [f"{manual_dir}/index.html is missing"]

    pages = language_pages(manual_dir)
    for language in OTHER_LANGUAGES:
        for name in sorted(pages["de"] - pages[language]):
            errors.append(f"{name}: German page without an {language} page")
        for name in sorted(pages[language] - pages["de"]):
            errors.append(f"{language}/{name}: page without a German page")

    parsed = {}
    for language, names in pages.items():
        for name in names:
            path = page_path(manual_dir, language, name)
            parser = PageParser()
            with open(path, encoding="utf-8") as f:
                parser.feed(f.read())
            parsed[path] = parser
            if parser.html_lang != language:
                errors.append(f"{os.path.relpath(path, manual_dir)}: <html lang> is {parser.html_lang!r}, not {language!r}")

    style_sheets = set()
    edges = {path: set() for path in parsed}
    for path, parser in parsed.items():
        where = os.path.relpath(path, manual_dir)
        if parser.scripts:
            errors.append(f"{where}: has a script")
        sheets = [target for kind, target in parser.links if kind == "stylesheet"]
        if len(sheets) != 1:
            errors.append(f"{where}: links {len(sheets)} style sheets, not one")
        for kind, target in parser.links:
            if kind == "missing-alt":
                errors.append(f"{where}: picture {target} has no alt text")
                continue
            if not is_local(target):
                continue
            parts = urlsplit(target)
            if parts.path:
                resolved = os.path.realpath(os.path.join(os.path.dirname(path), unquote(parts.path)))
            else:
                resolved = path
            if os.path.commonpath([resolved, manual_dir]) != manual_dir:
                errors.append(f"{where}: {target} leaves the manual folder")
                continue
            if not os.path.isfile(resolved):
                errors.append(f"{where}: {target} does not exist")
                continue
            if kind == "stylesheet":
                style_sheets.add(resolved)
            if kind == "picture":
                with open(resolved, "rb") as f:
                    if f.read(8) != PNG_SIGNATURE:
                        errors.append(f"{where}: {target} is not a PNG picture")
            if resolved.endswith(".html"):
                edges[path].add(resolved)
                if parts.fragment and parts.fragment not in parsed[resolved].anchors:
                    errors.append(f"{where}: {target}: no anchor {parts.fragment!r}")
    if len(style_sheets) > 1:
        errors.append(f"the pages use {len(style_sheets)} style sheets, not one")

    # Every page is reached from its own language's index without leaving the language.
    for language, names in pages.items():
        index = page_path(manual_dir, language, "index.html")
        if index not in parsed:
            continue
        own = {page_path(manual_dir, language, name) for name in names}
        reached, todo = {index}, [index]
        while todo:
            for target in edges[todo.pop()] & own:
                if target not in reached:
                    reached.add(target)
                    todo.append(target)
        for path in sorted(own - reached):
            errors.append(f"{os.path.relpath(path, manual_dir)}: not reached from its index.html")

    # The manual each language file names, relative to the program folder.
    languages_dir = os.path.join(resource_dir, "languages")
    if os.path.isdir(languages_dir):
        for name in sorted(os.listdir(languages_dir)):
            if not name.endswith(".twl"):
                continue
            with open(os.path.join(languages_dir, name), encoding="utf-8-sig") as f:
                lines = [line.strip() for line in f]
            manual = None
            section = None
            for line in lines:
                if line.startswith("["):
                    section = line
                elif section == "[Information]" and line.startswith("Manual="):
                    manual = line[len("Manual="):]
            # A language file without the key gets the German manual.
            if manual is not None and not os.path.isfile(os.path.join(resource_dir, manual)):
                errors.append(f"languages/{name}: Manual={manual} does not exist")
    return errors


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    errors = check_manual(argv[1])
    for error in errors:
        print(error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
