"""The whole application as a person meets it: the real binary on a private X
display and session bus, driven by keys, clicks and the command line, judged by the
files it writes and what it shows."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop import App, Desktop, wait_for  # noqa: E402
from fixtures import exif_value, image_size, make_photos, temporaries  # noqa: E402

BINARY = os.environ.get("MARROWVANE_BINARY", "marrowvane")
APP_ID = "org.marrowvane.Marrowvane"
OBJECT_PATH = "/org/marrowvane/Marrowvane"


class ApplicationTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.work = tempfile.mkdtemp(prefix="photos-", dir=self.desktop.root)
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            if app.process.poll() is None and self._outcome_failed():
                print(app.output(), file=sys.stderr)
            app.kill()

    def _outcome_failed(self):
        result = getattr(self._outcome, "result", None)
        return bool(result and (result.failures or result.errors))

    def launch(self, *args, window=True):
        app = App(self.desktop, BINARY, *args, cwd=self.work)
        self.apps.append(app)
        if window:
            app.wait_for_window()
        return app

    def heic_outputs(self, photos):
        return [os.path.splitext(p)[0] + ".heic" for p in photos]

    def wait_for_files(self, paths, timeout=60):
        wait_for(lambda: all(os.path.exists(p) for p in paths) and not temporaries(self.work), timeout,
                 what=f"{len(paths)} outputs")

    def start_conversion(self, app, folders=1):
        # The import of a launch's files takes a moment; Start is off until a file is listed.
        time.sleep(1.0)
        app.key("ctrl+s")
        # Writing beside the sources asks once per folder for access, in a folder panel
        # opened on that folder: the user confirms it.
        for _ in range(folders):
            app.answer_dialog("Return")


class OpenAndConvert(ApplicationTest):
    def test_photos_from_the_command_line_convert_to_heic_with_the_defaults(self):
        photos = make_photos(self.work, 12, gps=True)
        self.assertTrue(exif_value(photos[0], "GPSLatitude"))
        app = self.launch(*photos)
        self.start_conversion(app)
        outputs = self.heic_outputs(photos)
        self.wait_for_files(outputs)
        for output in outputs:
            self.assertEqual(image_size(output), (1024, 683), output)
            self.assertEqual(exif_value(output, "GPSLatitude"), "", f"{output} keeps its GPS position")
        self.assertIsNone(app.process.poll(), "the application keeps running after the run")

    def test_a_second_launch_adds_to_the_running_window_and_exits(self):
        photos = make_photos(self.work, 3)
        later = make_photos(os.path.join(self.work, "later"), 1, prefix="later")
        app = self.launch(*photos)
        second = self.launch(later[0], window=False)
        self.assertEqual(second.wait(10), 0)
        self.assertEqual(len(self.desktop.windows_named("^Marrowvane$")), 1, "one window")
        self.start_conversion(app, folders=2)
        self.wait_for_files(self.heic_outputs(photos + later))

    def test_open_file_over_dbus_imports_and_the_own_scheme_imports_nothing(self):
        wanted = make_photos(os.path.join(self.work, "wanted"), 1, prefix="wanted")
        ignored = make_photos(os.path.join(self.work, "ignored"), 1, prefix="ignored")
        app = self.launch()
        self.desktop.run("gdbus", "call", "--session", "--dest", APP_ID, "--object-path", OBJECT_PATH,
                         "--method", f"{APP_ID}.Services.openFile", f"['file://{wanted[0]}']")
        scheme = self.launch(f"marrowvane://open?file={ignored[0]}", window=False)
        self.assertEqual(scheme.wait(10), 0)
        self.start_conversion(app)
        self.wait_for_files(self.heic_outputs(wanted))
        time.sleep(1.0)
        self.assertFalse(os.path.exists(self.heic_outputs(ignored)[0]))


class QuitDuringARun(ApplicationTest):
    """However the application is ended mid-run, what is on disk is whole."""

    def run_and_quit(self, quit):
        photos = make_photos(self.work, 40, width=3000, height=2000)
        app = self.launch(*photos)
        self.start_conversion(app)
        outputs = self.heic_outputs(photos)
        wait_for(lambda: any(os.path.exists(p) for p in outputs), 120, what="the first output")
        quit(app)
        app.wait(60)
        self.assertEqual(temporaries(self.work), [])
        written = [p for p in outputs if os.path.exists(p)]
        self.assertLess(len(written), len(outputs), "the run was to be ended before its end")
        for output in written:
            self.assertEqual(image_size(output), (1024, 683), f"{output} is not whole")

    def test_quit_command(self):
        self.run_and_quit(lambda app: app.key("ctrl+q"))

    def test_closing_the_window(self):
        self.run_and_quit(lambda app: self.desktop.close_window(app.window))

    def test_sigterm(self):
        self.run_and_quit(lambda app: app.terminate(signal.SIGTERM))


if __name__ == "__main__":
    unittest.main()
