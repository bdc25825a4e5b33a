"""The real desktop program under a real X server (Xvfb): it starts on a data folder, shows its
window, refuses a second silent start, and saves its layout when the session ends it."""

import datetime
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from x_wait import wait_for

PROGRAM, CLI = sys.argv[1], sys.argv[2]

# Every run of the program and of the command-line tool starts its clock at 10 o'clock on this
# day (a Friday), far from midnight, whenever the test runs; the dates below derive from it.
# libfaketime is preloaded directly rather than through the faketime program, which would start
# the program as a child of its own and not pass the session's end on to it. Timers keep the
# real monotonic clock.
FIXED_DAY = datetime.date(2024, 5, 3)
FAKE_CLOCK = {
    "LD_PRELOAD": "/usr/$LIB/faketime/libfaketime.so.1",
    "FAKETIME": "@2024-05-03 10:00:00",
    "FAKETIME_DONT_FAKE_MONOTONIC": "1",
}


class DesktopProgramTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory(prefix="tagwacht-e2e-")
        base = self.root.name
        self.data = os.path.join(base, "data")
        self.runtime = os.path.join(base, "runtime")
        for folder in (self.data, self.runtime, os.path.join(base, "config"), os.path.join(base, "home")):
            os.makedirs(folder, mode=0o700)
        read, write = os.pipe()
        # -noreset: by default the server resets whenever its last client leaves, and a program
        # that connects during that reset (right after one of the X tools below) is turned away.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display_pipe:
            display = display_pipe.readline().strip()
        self.assertTrue(display, "Xvfb did not start")
        self.assertTrue(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"),
                        "needs libfaketime (package faketime)")
        # The environment of the X tools; the program and the command-line tool add the fixed clock.
        self.env = dict(os.environ,
                        DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
                        TAGWACHT_DATA_DIR=self.data, XDG_RUNTIME_DIR=self.runtime,
                        XDG_CONFIG_HOME=os.path.join(base, "config"), HOME=os.path.join(base, "home"),
                        # The update check and the gift shop stay on this machine (nothing listens).
                        TAGWACHT_SITE_URL="http://127.0.0.1:9", TAGWACHT_SHOP_URL="http://127.0.0.1:9",
                        # Qt's and fontconfig's caches live until the process ends; libfaketime
                        # comes ahead of the sanitizer runtime.
                        ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0")
        self.program_env = dict(self.env, **FAKE_CLOCK)
        # Never due: 100 and 200 days away, their last occurrences marked when they were added.
        for name, days in (("Anna Muster", 100), ("Bernd Beispiel", 200)):
            self.add(name, self.date_in(days, 1980))
        self.program = None

    @staticmethod
    def date_in(days, year):
        day = FIXED_DAY + datetime.timedelta(days=days)
        return "%02d.%02d.%d" % (day.day, day.month, year)

    def add(self, name, date):
        subprocess.run([CLI, "--data-dir", self.data, "add", name, date], env=self.program_env, check=True,
                       stdout=subprocess.DEVNULL)

    def start(self, *arguments):
        # The program's output goes to a file: a pipe nobody reads could fill and stop it.
        self.program_log = open(os.path.join(self.root.name, "program.log"), "wb")
        self.program = subprocess.Popen([PROGRAM, *arguments], env=self.program_env, stdout=self.program_log,
                                        stderr=subprocess.STDOUT)

    def tearDown(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.program:
            self.program_log.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.root.cleanup()

    def window_names(self):
        """The window tree, and how the program is doing, for a failure's message."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True)
        if not self.program:
            return tree.stdout
        self.program_log.flush()
        with open(self.program_log.name, encoding="utf-8", errors="replace") as log:
            output = log.read()[-4000:]
        return "%s\nprogram status: %s\nprogram output:\n%s" % (tree.stdout, self.program.poll(), output)

    def reminder_window(self):
        """The id of the reminder window (fixed client size 444 x 553), or None."""
        match = re.search(r"^\s*(0x[0-9a-f]+) .*\b444x553\+", self.window_names(), re.MULTILINE)
        return match.group(1) if match else None

    def test_starts_refuses_a_silent_second_start_and_saves_on_session_end(self):
        self.start()
        socket = os.path.join(self.runtime, "tagwacht-%d" % os.getuid())
        self.assertTrue(wait_for(lambda: os.path.exists(socket), 60), "no instance socket")
        self.assertTrue(wait_for(lambda: '"Tagwacht"' in self.window_names(), 60), self.window_names())
        self.assertIsNone(self.program.poll())

        # The first start wrote the first-run options, readable by the user alone.
        options_path = os.path.join(self.data, "options.ini")
        self.assertTrue(wait_for(lambda: os.path.exists(options_path), 60))
        with open(options_path, encoding="utf-8") as options:
            first_run = options.read()
        self.assertIn("OptionsSet=1", first_run)
        self.assertIn("Updatecheck=1", first_run)
        self.assertEqual(os.stat(options_path).st_mode & 0o777, 0o600)

        # What the screen shows: a picture of the whole X screen, no longer a plain background
        # (a window is mapped a moment before it is painted).
        shot = os.path.join(self.root.name, "screen.png")

        def painted():
            subprocess.run(["import", "-window", "root", shot], env=self.env, check=True, timeout=60)
            return os.path.getsize(shot) > 1000
        self.assertTrue(wait_for(painted, 60), "the screen stays empty")

        second = subprocess.run([PROGRAM, "AUTOSTART"], env=self.program_env, timeout=60, capture_output=True)
        self.assertEqual(second.returncode, 0)
        self.assertIsNone(self.program.poll(), "the first instance must go on")

        # Opening an archive with the program hands it to the running instance, which imports it.
        archive = os.path.join(self.root.name, "backup.twf")
        subprocess.run([CLI, "--data-dir", self.data, "export", archive], env=self.program_env, check=True,
                       stdout=subprocess.DEVNULL)
        opened = subprocess.run([PROGRAM, archive], env=self.program_env, timeout=60, capture_output=True)
        self.assertEqual(opened.returncode, 0)

        def names_in_data():
            with open(os.path.join(self.data, "entries.ini"), encoding="utf-8") as entries:
                return entries.read().count("Name=")
        self.assertTrue(wait_for(lambda: names_in_data() == 4, 60), "the archive was not imported")

        self.program.send_signal(signal.SIGTERM)
        self.assertEqual(self.program.wait(timeout=60), 0)
        with open(os.path.join(self.data, "options.ini"), encoding="utf-8") as options:
            text = options.read()
        self.assertIn("[window]", text.lower())
        self.assertIn("width=", text.lower())

    def screenshot(self, name, window="root"):
        shot = os.path.join(os.environ.get("TAGWACHT_E2E_SHOTS", self.root.name), name)
        subprocess.run(["import", "-window", window, shot], env=self.env, check=True, timeout=60)
        return shot

    def test_an_entry_due_today_opens_the_reminder_window(self):
        # A first run writes the options; the reminder then plays no sound (this machine may have
        # no sound output, which would add an error box) but keeps the light show.
        self.start()
        options_path = os.path.join(self.data, "options.ini")
        self.assertTrue(wait_for(lambda: '"Tagwacht"' in self.window_names(), 60), self.window_names())
        self.program.send_signal(signal.SIGTERM)
        self.assertEqual(self.program.wait(timeout=60), 0)
        with open(options_path, encoding="utf-8") as options:
            text = options.read()
        self.assertIn("RO_sound=1", text)
        with open(options_path, "w", encoding="utf-8") as options:
            options.write(text.replace("RO_sound=1", "RO_sound=0"))

        self.add("Clara Heute", self.date_in(0, 1985))
        self.start()
        self.assertTrue(wait_for(self.reminder_window, 60), self.window_names())

        today = FIXED_DAY.strftime("%d.%m.%Y")

        def reminded():
            # rem.ini is first written when the reminder window opens, which may be still to come.
            try:
                with open(os.path.join(self.data, "rem.ini"), encoding="utf-8") as rem:
                    return today in rem.read()
            except FileNotFoundError:
                return False
        self.assertTrue(wait_for(reminded, 60), "no day mark for " + today)

        # The window is mapped a moment before it is painted: its picture is plain until then.
        def window_painted():
            window = self.reminder_window()
            if window is None:
                return False
            return os.path.getsize(self.screenshot("reminder-window.png", window)) > 1000
        self.assertTrue(wait_for(window_painted, 60), "the reminder window stays empty")
        self.assertGreater(os.path.getsize(self.screenshot("reminder.png")), 1000)
        self.assertIsNone(self.program.poll())
        self.program.send_signal(signal.SIGTERM)
        self.assertEqual(self.program.wait(timeout=60), 0)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True,
                              timeout=60).stdout

    def visible_windows(self):
        """The program's mapped windows."""
        return set(self.xdotool("search", "--onlyvisible", "--pid", str(self.program.pid),
                                "--name", "Tagwacht").split())

    def new_window(self, known):
        """Waits for one more mapped window than known and gives it the keyboard focus."""
        found = []

        def appeared():
            found[:] = sorted(self.visible_windows() - known)
            return len(found) == 1
        self.assertTrue(wait_for(appeared, 60), "no new window: %s" % self.window_names())
        self.xdotool("windowfocus", "--sync", found[0])
        return found[0]

    def open_with(self, key, main):
        """Presses the key in the main window until a window opens, and returns that one. The
        main window ignores keys while it is still loading the entries (it is disabled), and
        again once the window it opens has disabled it."""
        def pressed():
            self.xdotool("windowfocus", "--sync", main)
            self.xdotool("key", key)
            return wait_for(lambda: bool(self.visible_windows() - {main}), 2)
        self.assertTrue(wait_for(pressed, 60), "%s opens nothing: %s" % (key, self.window_names()))
        return self.new_window({main})

    def entries_file(self):
        with open(os.path.join(self.data, "entries.ini"), encoding="utf-8") as entries:
            return entries.read()

    def test_an_entry_made_in_the_wizard_is_saved_listed_and_found(self):
        self.assertTrue(shutil.which("xdotool"), "needs xdotool")
        self.start()
        self.assertTrue(wait_for(lambda: len(self.visible_windows()) == 1, 60), self.window_names())
        main = self.new_window(set())

        # A new entry: the name, then the date with blanks where the leading zeros go, and the
        # default button through the five steps to the save.
        wizard = self.open_with("ctrl+n", main)
        self.xdotool("type", "--delay", "20", "Greta Garbo")
        self.xdotool("key", "Tab", "Tab")
        self.xdotool("type", "--delay", "20", " 7 91985")
        self.xdotool("key", "--delay", "50", "Return", "Return", "Return", "Return", "Return")
        self.assertTrue(wait_for(lambda: wizard not in self.visible_windows(), 60), "the wizard stays open")
        entry = re.search(r"^Name=Greta Garbo\r?\n(?:\w+=.*\n)*?Date=(.*?)\r?$", self.entries_file(),
                          re.MULTILINE)
        self.assertIsNotNone(entry, self.entries_file())
        self.assertEqual(entry.group(1), "07.09.1985")

        # Ctrl+F finds it in the list and selects its row alone: Del then deletes that entry.
        search = self.open_with("ctrl+f", main)
        self.xdotool("type", "--delay", "20", "garbo")
        self.xdotool("key", "Return")
        self.assertTrue(wait_for(lambda: search not in self.visible_windows(), 60), "the search stays open")
        self.xdotool("windowfocus", "--sync", main)
        self.xdotool("key", "Delete")
        self.new_window({main})
        self.xdotool("key", "Return")
        self.assertTrue(wait_for(lambda: "Greta Garbo" not in self.entries_file(), 60), self.entries_file())
        self.assertIn("Name=Anna Muster", self.entries_file())
        self.assertIn("Name=Bernd Beispiel", self.entries_file())
        self.assertIsNone(self.program.poll())
        self.program.send_signal(signal.SIGTERM)
        self.assertEqual(self.program.wait(timeout=60), 0)


    def options_file(self):
        with open(os.path.join(self.data, "options.ini"), encoding="utf-8") as options:
            return options.read()

    def test_a_value_changed_in_the_options_window_is_saved(self):
        self.assertTrue(shutil.which("xdotool"), "needs xdotool")
        self.start()
        self.assertTrue(wait_for(lambda: len(self.visible_windows()) == 1, 60), self.window_names())
        main = self.new_window(set())
        self.assertIn("Autostart=0", self.options_file())

        # Ctrl+O opens the window on its first page with the focus on "Autostart": the space bar
        # checks it and Return is "Speichern".
        options = self.open_with("ctrl+o", main)
        self.xdotool("key", "--delay", "50", "space", "Return")
        self.assertTrue(wait_for(lambda: options not in self.visible_windows(), 60), "the options stay open")
        self.assertTrue(wait_for(lambda: "Autostart=1" in self.options_file(), 60), self.options_file())
        entry = os.path.join(self.env["XDG_CONFIG_HOME"], "autostart", "Tagwacht6.desktop")
        with open(entry, encoding="utf-8") as desktop_file:
            self.assertIn('"autostart"', desktop_file.read())
        self.assertIsNone(self.program.poll())
        self.program.send_signal(signal.SIGTERM)
        self.assertEqual(self.program.wait(timeout=60), 0)

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
