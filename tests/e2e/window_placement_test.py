"""The main window under a real X server with a window manager (Xvfb and fluxbox): it fits the
screen at scale 2 and at 144 dpi whatever size options.ini holds, and it opens where it was
closed, start after start."""

import os
import re
import signal
import subprocess
import sys
import tempfile
import unittest

from x_wait import wait_for

PROGRAM, CLI = sys.argv[1], sys.argv[2]
SCREEN = (1280, 1024)


class WindowPlacementTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory(prefix="tagwacht-placement-")
        base = self.root.name
        self.data = os.path.join(base, "data")
        runtime = os.path.join(base, "runtime")
        home = os.path.join(base, "home")
        for folder in (self.data, runtime, os.path.join(base, "config"), home):
            os.makedirs(folder, mode=0o700)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
             "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display_pipe:
            display = display_pipe.readline().strip()
        self.assertTrue(display, "Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb", TAGWACHT_DATA_DIR=self.data,
                        XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(base, "config"), HOME=home,
                        TAGWACHT_SITE_URL="http://127.0.0.1:9", TAGWACHT_SHOP_URL="http://127.0.0.1:9",
                        ASAN_OPTIONS="detect_leaks=0")
        for name in ("QT_SCALE_FACTOR", "QT_FONT_DPI", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"):
            self.env.pop(name, None)
        self.wm = subprocess.Popen(["fluxbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x("xprop", "-root"), 60),
                        "fluxbox did not start")
        for name, date in (("Anna Muster", "10.03.1990"), ("Bernd Beispiel", "01.07.1980")):
            subprocess.run([CLI, "--data-dir", self.data, "add", name, date], env=self.env, check=True,
                           stdout=subprocess.DEVNULL)
        self.program = None

    def tearDown(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        # fluxbox may sit out a polite request while a client goes; nothing of it needs keeping.
        self.wm.kill()
        self.wm.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.root.cleanup()

    def x(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=60).stdout

    def start(self, **environment):
        self.program = subprocess.Popen([PROGRAM], env=dict(self.env, **environment), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

        def shown():
            found = self.x("xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid), "--name",
                           "^Tagwacht$").split()
            return found[0] if len(found) == 1 else None
        window = wait_for(shown, 60)
        self.assertTrue(window, "the main window does not appear")
        return window

    def geometry(self, window):
        """The frame's and the client area's x, y, width and height in device pixels, once the
        window manager has framed the window."""
        def framed():
            extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.x("xprop", "-id", window, "_NET_FRAME_EXTENTS"))
            if not extents:
                return None
            left, right, top, bottom = (int(value) for value in extents.groups())
            info = self.x("xwininfo", "-id", window)
            x, y, width, height = (int(re.search(r"%s:\s+(-?\d+)" % key, info).group(1))
                                   for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
            return [x - left, y - top, width + left + right, height + top + bottom], [x, y, width, height]
        found = wait_for(framed, 60)
        self.assertTrue(found, "the window is never framed")
        return found

    def stop(self):
        self.program.send_signal(signal.SIGTERM)
        self.assertEqual(self.program.wait(timeout=60), 0)

    def stored_place(self):
        with open(os.path.join(self.data, "options.ini"), encoding="utf-8") as options:
            window = options.read().split("[window]", 1)[1]
        return {key: int(re.search(r"^%s=(-?\d+)" % key, window, re.MULTILINE).group(1))
                for key in ("left", "top", "width", "height")}

    def store_place(self, **place):
        path = os.path.join(self.data, "options.ini")
        with open(path, encoding="utf-8") as options:
            text = options.read()
        for key, value in place.items():
            text = re.sub(r"^%s=-?\d+" % key, "%s=%d" % (key, value), text, count=1, flags=re.MULTILINE)
        with open(path, "w", encoding="utf-8") as options:
            options.write(text)

    def first_run(self):
        self.start()
        self.stop()

    def test_a_window_larger_than_the_screen_fits_it_at_scale_2_and_at_144_dpi(self):
        self.first_run()
        for environment, scale in (({"QT_SCALE_FACTOR": "2"}, 2.0), ({"QT_FONT_DPI": "144"}, 1.5)):
            with self.subTest(environment=environment):
                # What an earlier start at a high scale stored, and more than any screen holds.
                self.store_place(width=43689, height=43689, left=160, top=120)
                window = self.start(**environment)

                def inside():
                    frame = self.geometry(window)[0]
                    return frame[0] >= 0 and frame[1] >= 0 and frame[0] + frame[2] <= SCREEN[0] and \
                        frame[1] + frame[3] <= SCREEN[1]
                # The frame, known only once the window is framed, is fitted in a moment after.
                wait_for(inside, 30)
                left, top, width, height = self.geometry(window)[0]
                self.assertGreaterEqual(left, 0)
                self.assertGreaterEqual(top, 0)
                self.assertLessEqual(left + width, SCREEN[0])
                self.assertLessEqual(top + height, SCREEN[1])
                # It is drawn, not left blank at a size nothing can paint.
                shot = os.path.join(os.environ.get("TAGWACHT_E2E_SHOTS", self.root.name),
                                    "main-window-scale-%s.png" % str(scale).replace(".", "_"))
                subprocess.run(["import", "-window", "root", shot], env=self.env, check=True, timeout=60)
                self.assertGreater(os.path.getsize(shot), 10000)
                self.stop()
                # Saved in the program's pixels, which the scale makes fewer than the screen's.
                place = self.stored_place()
                self.assertLessEqual(place["width"], SCREEN[0] / scale)
                self.assertLessEqual(place["height"], SCREEN[1] / scale)

    def test_the_window_opens_where_it_was_closed_start_after_start(self):
        self.first_run()
        self.store_place(left=160, top=120, width=700, height=500)
        places = []
        for _ in range(3):
            window = self.start()
            places.append(self.geometry(window))
            self.stop()
            stored = self.stored_place()
            self.assertEqual((stored["left"], stored["top"], stored["width"], stored["height"]), (160, 120, 700, 500))
        # The frame's corner is where it was stored; the client area sits inside it, as before.
        self.assertEqual(places[0][0][:2], [160, 120])
        self.assertEqual(places[0][1][2:], [700, 500])
        self.assertEqual(places.count(places[0]), 3, places)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
