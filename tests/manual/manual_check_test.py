#!/usr/bin/env python3
"""The shipped manual passes the check, and each kind of fault the check looks for is found in a
small manual that has just that fault.

Usage: manual_check_test.py RESOURCE_DIR
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from manual_check import check_manual  # noqa: E402

RESOURCE_DIR = None
PNG = b"\x89PNG\r\n\x1a\n" + b"\0" * 16


def page(language, body, css="manual.css"):
    return (f'<!DOCTYPE html>\n<html lang="{language}"><head><meta charset="utf-8"><title>t</title>'
            f'<link rel="stylesheet" href="{css}"></head><body>{body}</body></html>\n')


# A sound two-language manual: index and one more page each, linked both ways, with a picture.
def sound_manual():
    return {
        "manual/manual.css": "body {}",
        "manual/images/shot.png": PNG,
        "manual/en/images/shot.png": PNG,
        "manual/index.html": page("de", '<h2 id="a">A</h2><a href="more.html#b">b</a>'
                                        '<a href="en/index.html">en</a><img src="images/shot.png" alt="x">'),
        "manual/more.html": page("de", '<h2 id="b">B</h2><a href="index.html#a">a</a><a href="#b">self</a>'),
        "manual/en/index.html": page("en", '<h2 id="a">A</h2><a href="more.html#b">b</a>'
                                           '<a href="../index.html">de</a><img src="images/shot.png" alt="x">',
                                     css="../manual.css"),
        "manual/en/more.html": page("en", '<h2 id="b">B</h2><a href="https://example.org/">web</a>',
                                    css="../manual.css"),
        "languages/german.twl": "[Information]\r\nManual=manual/index.html\r\n[Strings]\r\n",
        "languages/english.twl": "[Information]\r\nManual=manual/en/index.html\r\n[Strings]\r\n",
    }


class ShippedManual(unittest.TestCase):
    def test_has_no_faults(self):
        self.assertEqual(check_manual(RESOURCE_DIR), [])


class FaultsAreFound(unittest.TestCase):
    def check(self, files):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        for name, content in files.items():
            if content is None:
                continue
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content if isinstance(content, bytes) else content.encode("utf-8"))
        return check_manual(folder)

    def test_the_sound_fixture_passes(self):
        self.assertEqual(self.check(sound_manual()), [])

    def test_each_fault_is_reported(self):
        cases = [
            ("a missing page", {"manual/more.html": page("de", '<a href="gone.html">x</a><a href="index.html">i</a>')},
             "more.html: gone.html does not exist"),
            ("a missing anchor", {"manual/more.html": page("de", '<a href="index.html#nowhere">x</a>')},
             "more.html: index.html#nowhere: no anchor 'nowhere'"),
            ("a missing anchor on the same page", {"manual/more.html": page("de", '<a href="index.html">i</a><a href="#b">x</a>')},
             "more.html: #b: no anchor 'b'"),
            ("a missing picture", {"manual/images/shot.png": None}, "index.html: images/shot.png does not exist"),
            ("a picture that is no PNG", {"manual/images/shot.png": b"GIF89a"},
             "index.html: images/shot.png is not a PNG picture"),
            ("a picture without alt text",
             {"manual/more.html": page("de", '<h2 id="b">B</h2><a href="index.html">i</a><img src="images/shot.png">')},
             "more.html: picture images/shot.png has no alt text"),
            ("a page only in German", {"manual/en/more.html": None}, "more.html: German page without an en page"),
            ("a page only in English", {"manual/en/extra.html": page("en", "", css="../manual.css")},
             "en/extra.html: page without a German page"),
            ("a page no link reaches", {"manual/index.html": page("de", '<h2 id="a">A</h2><a href="en/index.html">en</a>'
                                                                        '<img src="images/shot.png" alt="x">')},
             "more.html: not reached from its index.html"),
            ("a script", {"manual/more.html": page("de", '<h2 id="b">B</h2><script>x()</script>')},
             "more.html: has a script"),
            ("an event handler", {"manual/more.html": page("de", '<h2 id="b" onclick="x()">B</h2>')},
             "more.html: has a script"),
            ("a second style sheet", {"manual/other.css": "", "manual/more.html": page("de", '<h2 id="b">B</h2>', css="other.css")},
             "the pages use 2 style sheets, not one"),
            ("a link out of the manual", {"manual/more.html": page("de", '<h2 id="b">B</h2><a href="../languages/german.twl">x</a>')},
             "more.html: ../languages/german.twl leaves the manual folder"),
            ("a page in the wrong language", {"manual/en/more.html": page("de", '<h2 id="b">B</h2>', css="../manual.css")},
             "en/more.html: <html lang> is 'de', not 'en'"),
            ("a language file naming a missing manual",
             {"languages/english.twl": "[Information]\r\nManual=manual/fr/index.html\r\n"},
             "languages/english.twl: Manual=manual/fr/index.html does not exist"),
            ("no German index", {"manual/index.html": None}, "index.html is missing"),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                files = sound_manual()
                files.update(change)
                errors = self.check(files)
                self.assertTrue(any(error.endswith(expected) for error in errors), errors)


if __name__ == "__main__":
    RESOURCE_DIR = sys.argv.pop(1)
    unittest.main()
