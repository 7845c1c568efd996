"""The whole application as a person meets it: the real binary on a private X
display and session bus, driven by keys, clicks and the command line, judged by the
files it writes and what it shows."""

import os
import shutil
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


class TerminalAnswers(unittest.TestCase):
    """Options answered on the terminal start no window and reach no session bus."""

    def run_binary(self, *args, platform):
        home = tempfile.mkdtemp(prefix="marrowvane-terminal-")  # mode 0700, as a runtime folder must be
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "XDG_RUNTIME_DIR": home,
               "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
               "QT_QPA_PLATFORM": platform, "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(home, "no-bus")}
        return subprocess.run([BINARY, *args], env=env, capture_output=True, text=True, timeout=60)

    def test_help_and_version_need_no_display_and_an_unknown_option_exits_2(self):
        # No display at all: the window system is never reached for these two.
        for args, needle in ((["--help"], "Usage: marrowvane"), (["-h"], "--version"), (["--version"], "Marrowvane 1.")):
            with self.subTest(args=args):
                result = self.run_binary(*args, platform="xcb")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(needle, result.stdout)
        # An unknown option is refused once the toolkit has taken its own options out;
        # a window would keep the process running past the time-out.
        result = self.run_binary("-platform", "offscreen", "--bogus", "photo.jpg", platform="xcb")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, "")
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertIn("--bogus", result.stderr)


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


# Where the bottom bar's controls are in the 720 x 480 window, in window coordinates.
CONTROL_ROW = 455
TYPE_PICKER = (78, CONTROL_ROW)
WEBP_ITEM = 3                         # JPEG, HEIC, PNG, WEBP, AVIF, More
START_STOP = (697, CONTROL_ROW - 2)
SELECT_WITHOUT_METADATA_COLUMN = (595, CONTROL_ROW + 20)
CHOOSE_FOLDER_ITEM = 1                # Source Directory, Choose Folder...
PRESERVE_STRUCTURE_IN_SETTINGS = (47, 113)
def choose_menu_item(app, row):
    """Chooses row `row` of the popup menu just opened from the keyboard, so neither
    where it opened nor the height the desktop's font gives its rows matters."""
    menu = wait_for(lambda: (app.dialogs() or [None])[0], what="the menu")
    for _ in range(row + 1):
        app.desktop.xdotool("key", "--clearmodifiers", "Down")
        time.sleep(0.1)
    app.desktop.xdotool("key", "--clearmodifiers", "Return")
    wait_for(lambda: menu not in app.dialogs(), what="the menu to close")


def is_theme_colour(pixel):
    r, g, b = pixel
    return r > 200 and 110 < g < 200 and b < 90


def quality_bar(app, bar):
    """Window coordinates of the quality picker's bar number `bar` (1 to 10): the
    picker is the widest run of filled bars on the control row."""
    pixel = app.window_screen()
    runs, start = [], None
    for x in range(0, 720):
        lit = is_theme_colour(pixel(x, CONTROL_ROW))
        if lit and start is None:
            start = x
        gap = start is not None and not lit and not any(is_theme_colour(pixel(x + d, CONTROL_ROW)) for d in (1, 2))
        if gap:
            runs.append((start, x))
            start = None
    left, _ = max(runs, key=lambda run: run[1] - run[0])
    return left + (bar - 1) * 10 + 4, CONTROL_ROW


class ChooseAndStop(ApplicationTest):
    def test_webp_at_half_quality_into_a_chosen_folder_keeping_folders_and_stopped_mid_run(self):
        source = os.path.join(self.work, "source")
        photos = (make_photos(os.path.join(source, "a"), 100, prefix="a")
                  + make_photos(os.path.join(source, "b"), 100, prefix="b"))
        before = {p: os.stat(p).st_mtime_ns for p in photos}
        chosen = os.path.join(self.work, "chosen")
        os.makedirs(chosen)
        app = self.launch(source)
        time.sleep(1.5)

        app.key("ctrl+comma")
        settings = wait_for(lambda: (self.desktop.windows_named("^Settings$") or [None])[0], what="Settings")
        app.click_window(settings, *PRESERVE_STRUCTURE_IN_SETTINGS)
        self.desktop.close_window(settings)
        wait_for(lambda: not self.desktop.windows_named("^Settings$"), what="Settings to close")
        app.desktop.xdotool("windowfocus", "--sync", app.window)

        app.click(*TYPE_PICKER)
        choose_menu_item(app, WEBP_ITEM)
        time.sleep(1.5)  # the row settles on its spring without the metadata column
        app.click(*quality_bar(app, 5))
        app.click(*SELECT_WITHOUT_METADATA_COLUMN)
        choose_menu_item(app, CHOOSE_FOLDER_ITEM)
        # The folder panel opens with its folder field focused: the user types the path.
        self.assertTrue(app.answer_dialog("Return", text=chosen))
        time.sleep(0.5)

        app.click(*START_STOP)
        outputs = lambda: [os.path.join(root, n) for root, _, names in os.walk(chosen) for n in names]
        wait_for(lambda: len(outputs()) >= 10, 120, what="the first outputs")
        app.click(*START_STOP)
        # Files already converting finish; then nothing more is written.
        settled = []
        def run_has_settled():
            settled.append(len(outputs()))
            return len(settled) > 6 and settled[-1] == settled[-6]
        wait_for(run_has_settled, 60, interval=0.5, what="the stopped run to settle")

        written = outputs()
        self.assertLess(len(written), len(photos), "Stop ended the run early")
        self.assertEqual(temporaries(self.work), [])
        for output in written:
            relative = os.path.relpath(output, chosen)
            self.assertRegex(relative, r"^[ab]/[ab]-\d\d\d?\.webp$", "the sources' folders are kept below the chosen one")
            with open(output, "rb") as f:
                header = f.read(12)
            self.assertEqual((header[:4], header[8:12]), (b"RIFF", b"WEBP"), output)
            self.assertEqual(image_size(output), (1024, 683), output)
        self.assertEqual({p: os.stat(p).st_mtime_ns for p in photos}, before, "the sources are untouched")

        # Quality 0.5 was chosen: the bytes are close to libwebp's at 50 on the same pixels.
        reference = os.path.join(self.desktop.root, "reference.webp")
        subprocess.run(["vips", "thumbnail", photos[0], reference + "[Q=50]", "1024"], check=True)
        for sample in written[:3]:
            self.assertAlmostEqual(os.path.getsize(sample) / os.path.getsize(reference), 1.0, delta=0.25)


class OverwriteQuestions(ApplicationTest):
    def skip_all(self, app):
        # The buttons are in the alert's order with the first, Replace All, focused: Tab
        # reaches Skip All wherever the desktop's font puts it.
        self.assertTrue(app.answer_dialog("Tab", "space", timeout=20), "no overwrite alert")

    def test_skip_all_leaves_every_existing_output_byte_for_byte(self):
        photos = make_photos(self.work, 5)
        outputs = self.heic_outputs(photos)
        existing = {}
        for i, output in enumerate(outputs[:3]):
            existing[output] = f"an earlier output {i}".encode()
            with open(output, "wb") as f:
                f.write(existing[output])
        app = self.launch(*photos)
        time.sleep(1.0)
        app.key("ctrl+s")
        self.skip_all(app)
        # Access to the folder, for the two new outputs; once granted, the run starts
        # over and asks its question again.
        app.answer_dialog("Return")
        self.skip_all(app)
        self.wait_for_files(outputs)
        for output, content in existing.items():
            with open(output, "rb") as f:
                self.assertEqual(f.read(), content, output)
        for output in outputs[3:]:
            self.assertEqual(image_size(output), (1024, 683), output)


class SettingsAndPreview(ApplicationTest):
    def test_the_chosen_type_is_there_again_after_a_restart(self):
        app = self.launch()
        app.click(*TYPE_PICKER)
        choose_menu_item(app, WEBP_ITEM)
        time.sleep(0.5)
        app.key("ctrl+q")
        self.assertEqual(app.wait(20), 0)

        photos = make_photos(self.work, 2)
        again = self.launch(*photos)
        # The second launch may ask once whether to look for updates automatically.
        again.answer_dialog("Escape", timeout=3)
        self.start_conversion(again)
        self.wait_for_files([os.path.splitext(p)[0] + ".webp" for p in photos])


    def test_the_compare_view_opens_on_a_click_zooms_with_the_wheel_and_closes_on_escape(self):
        photos = make_photos(self.work, 3)
        app = self.launch(*photos)
        time.sleep(2.0)  # thumbnails and previews of the first tiles
        divider = (360, 310)  # where the divider rests: in the grid, the gap between two rows of tiles
        self.assertFalse(is_theme_colour(app.window_screen()(*divider)), "no divider over the grid")

        app.click(150, 150)  # the first tile
        wait_for(lambda: is_theme_colour(app.window_screen()(*divider)), 10, what="the compare view's divider")
        before_zoom = self.desktop.screen()

        app.click(200, 200, button=4, count=3)  # three notches of the wheel, up
        time.sleep(1.0)  # the zoom's spring settles
        zoomed = self.desktop.screen()
        left, top, _, _ = app.geometry()
        self.assertTrue(zoomed.region_differs(before_zoom, left + 40, top + 120, 200, 200, threshold=2.0),
                        "the picture left of the divider is drawn larger")
        self.assertTrue(zoomed.region_differs(before_zoom, left + 650, top + 378, 50, 16, threshold=2.0),
                        "the zoom badge shows in the corner")

        app.key("Escape")
        wait_for(lambda: not is_theme_colour(app.window_screen()(*divider)), 10, what="the grid again")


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


AVIF_ITEM = 4


class WindowSurvives(ApplicationTest):
    def test_a_tiles_menu_left_open_while_its_file_converts(self):
        photos = make_photos(self.work, 30)
        app = self.launch(*photos)
        self.start_conversion(app)
        app.click(150, 150, button=3)  # the first tile's menu
        menu = wait_for(lambda: (app.dialogs() or [None])[0], what="the tile's menu")
        outputs = self.heic_outputs(photos)
        # The run retires the tile under the open menu; the run goes on to its end.
        self.wait_for_files(outputs, timeout=120)
        self.assertIsNone(app.process.poll(), f"the application ended:\n{app.output()}")
        self.assertIn(menu, app.dialogs(), "the menu stays open")
        app.desktop.xdotool("key", "--clearmodifiers", "Escape")
        wait_for(lambda: menu not in app.dialogs(), what="the menu to close")
        for output in outputs:
            self.assertEqual(image_size(output), (1024, 683), output)
        self.assertIsNone(app.process.poll())

    def quit_while_avif_previews_convert(self, quit):
        photos = make_photos(self.work, 3, width=6000, height=4000)
        app = self.launch(*photos)
        app.click(*TYPE_PICKER)
        choose_menu_item(app, AVIF_ITEM)
        time.sleep(1.0)  # the three tiles' AVIF previews are under way (each takes many seconds)
        quit(app)
        asked = time.monotonic()
        app.wait(30)
        self.assertLess(time.monotonic() - asked, 2.0, "the process ended within 2 s")

    def test_quit_with_three_avif_previews_running(self):
        self.quit_while_avif_previews_convert(lambda app: app.key("ctrl+q"))

    def test_sigterm_with_three_avif_previews_running(self):
        self.quit_while_avif_previews_convert(lambda app: app.terminate(signal.SIGTERM))

    def test_closing_the_window_with_three_avif_previews_running(self):
        self.quit_while_avif_previews_convert(lambda app: self.desktop.close_window(app.window))

    def test_an_svg_whose_picture_is_a_fifo_fails_and_the_run_goes_on(self):
        photos = make_photos(self.work, 1)
        os.mkfifo(os.path.join(self.work, "picture.png"))
        svg = os.path.join(self.work, "drawing.svg")
        with open(svg, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">'
                    '<image href="picture.png" width="100" height="100"/></svg>')
        app = self.launch(photos[0], svg)
        self.start_conversion(app)
        # Nothing ever writes into the FIFO: a reader of it would wait for ever.
        self.wait_for_files(self.heic_outputs(photos))
        wait_for(lambda: "drawing.svg" in app.output(), 30, what="a line about the SVG")
        self.assertFalse(os.path.exists(os.path.splitext(svg)[0] + ".heic"))
        app.key("ctrl+q")
        self.assertEqual(app.wait(10), 0)

    def test_a_second_launch_waits_for_a_first_instance_that_is_held(self):
        photos = make_photos(self.work, 1)
        first = self.launch()
        first.terminate(signal.SIGSTOP)
        try:
            second = self.launch(photos[0], window=False)
            time.sleep(5.0)  # the first instance stays held this long
            self.assertIsNone(second.process.poll(), "the second launch waits for the first")
        finally:
            first.terminate(signal.SIGCONT)
        self.assertEqual(second.wait(20), 0)
        self.assertEqual(len(self.desktop.windows_named("^Marrowvane$")), 1, "one window")
        self.start_conversion(first)
        self.wait_for_files(self.heic_outputs(photos))


if __name__ == "__main__":
    unittest.main()


class FailuresShown(ApplicationTest):
    """Files that cannot be read say so on their tiles, and a run whose files fail says
    so in the status line when it ends."""

    def region(self, app, x, y, w, h):
        pixels = app.window_screen()
        return [pixels(xx, yy) for yy in range(y, y + h) for xx in range(x, x + w)]

    def test_a_tile_whose_file_cannot_be_read_shows_a_still_symbol_in_place_of_the_spinner(self):
        broken = []
        for name in ("empty-1.jpg", "empty-2.jpg"):
            broken.append(os.path.join(self.work, name))
            open(broken[-1], "wb").close()
        app = self.launch(*broken)
        time.sleep(2.0)  # the thumbnails have failed by now
        # The first tile's middle: a spinner turns there while a thumbnail loads.
        middle = (170, 166, 40, 40)
        frames = []
        for _ in range(4):
            frames.append(self.region(app, *middle))
            time.sleep(0.25)
        self.assertTrue(all(frame == frames[0] for frame in frames), "something still turns on the tile")
        light = sum(1 for r, g, b in frames[0] if (r + g + b) / 3 > 80)
        self.assertGreater(light, 20, "no symbol on the tile")

    def test_a_run_whose_file_fails_says_so_in_the_status_line_after_it_ends(self):
        photos = make_photos(self.work, 1)
        broken = os.path.join(self.work, "empty.jpg")
        open(broken, "wb").close()
        app = self.launch(photos[0], broken)
        time.sleep(2.0)  # the import's count has gone from the status line
        status = (430, 26, 280, 22)  # the status line, top right under the menu bar
        quiet = self.region(app, *status)
        self.start_conversion(app)
        self.wait_for_files(self.heic_outputs(photos))
        wait_for(lambda: "Conversion failed for empty.jpg" in app.output(), 30, what="the printed line")
        time.sleep(1.5)  # the run's end reaches the window; a run that succeeded would leave the corner empty
        ended = self.region(app, *status)
        self.assertNotEqual(ended, quiet, "the status line says nothing about the failed file")
        time.sleep(1.0)
        self.assertEqual(self.region(app, *status), ended, "the failure went from the status line")
