"""A private desktop for end-to-end tests: an Xvfb display whose screen is readable
as a file, a session bus of its own, and a scratch home, so the application under
test sees no setting, bus name or window of anyone else's."""

import ctypes
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time


class Timeout(AssertionError):
    pass


def wait_for(condition, timeout=20.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Screen:
    """The screen's pixels, read from the XWD file Xvfb keeps of its framebuffer."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        header = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = header[0], header[4], header[5]
        bits_per_pixel, self.bytes_per_line, ncolors = header[11], header[12], header[19]
        if bits_per_pixel != 32:
            raise ValueError("expected a 32-bit screen")
        self._pixels = data[header_size + ncolors * 12:]

    def pixel(self, x, y):
        """(r, g, b) at x, y."""
        offset = y * self.bytes_per_line + x * 4
        b, g, r = self._pixels[offset], self._pixels[offset + 1], self._pixels[offset + 2]
        return (r, g, b)

    def region_mean(self, x, y, w, h, step=2):
        total = [0, 0, 0]
        count = 0
        for yy in range(y, y + h, step):
            for xx in range(x, x + w, step):
                p = self.pixel(xx, yy)
                total = [t + c for t, c in zip(total, p)]
                count += 1
        return tuple(t / count for t in total)

    def region_differs(self, other, x, y, w, h, threshold=8.0):
        a = self.region_mean(x, y, w, h)
        b = other.region_mean(x, y, w, h)
        return max(abs(p - q) for p, q in zip(a, b)) > threshold

    def save_png(self, path, x=0, y=0, w=None, h=None):
        """Writes a region as PNG (for a failing test's artefacts)."""
        import zlib
        w = w or self.width - x
        h = h or self.height - y
        rows = b"".join(b"\x00" + bytes(c for xx in range(x, x + w) for c in self.pixel(xx, yy))
                        for yy in range(y, y + h))
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


class Desktop:
    def __init__(self, width=1280, height=800, white_root=False):
        self.root = tempfile.mkdtemp(prefix="marrowvane-e2e-")
        self.home = os.path.join(self.root, "home")
        self.fbdir = os.path.join(self.root, "fb")
        for d in (self.home, self.fbdir, os.path.join(self.root, "runtime")):
            os.makedirs(d)
        os.chmod(os.path.join(self.root, "runtime"), 0o700)
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-fbdir", self.fbdir,
             "-nolisten", "tcp", "-noreset"] + (["-wr"] if white_root else []),
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            self.display = ":" + f.readline().strip()
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, text=True)
        self.bus_address = self.bus.stdout.readline().strip()
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }
        self._x11 = None

    def close(self):
        for p in (self.bus, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        if self.bus.stdout:
            self.bus.stdout.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def screen(self):
        return Screen(os.path.join(self.fbdir, "Xvfb_screen0"))

    def run(self, *args, check=True, timeout=30, **kwargs):
        return subprocess.run(list(args), env=self.env, check=check, timeout=timeout, capture_output=True, text=True,
                              **kwargs)

    def xdotool(self, *args):
        return self.run("xdotool", *map(str, args)).stdout.strip()

    def windows_named(self, name):
        """Mapped top-level windows whose title matches the regular expression `name`,
        newest first (xdotool's search misses transient dialogs when no window
        manager runs)."""
        import re
        tree = self.run("xwininfo", "-root", "-children", check=False).stdout
        found = re.findall(r'^\s+(0x[0-9a-f]+) "(.*)":', tree, re.M)
        return [int(w, 16) for w, title in found if re.search(name, title) and self.is_viewable(int(w, 16))]

    def is_viewable(self, window):
        info = self.run("xwininfo", "-id", str(window), check=False).stdout
        return "Map State: IsViewable" in info

    def window_geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def close_window(self, window):
        """Asks a window to close the way a window manager's close button does
        (WM_DELETE_WINDOW), through libX11, since no window manager runs here."""
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.display.encode())

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

        event = Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)


class App:
    """One run of the marrowvane binary on a Desktop."""

    def __init__(self, desktop, binary, *args, cwd=None):
        self.desktop = desktop
        self.log = open(os.path.join(desktop.root, f"app-{time.monotonic_ns()}.log"), "w+")
        self.process = subprocess.Popen([binary, *args], env=desktop.env, cwd=cwd, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.window = None

    def wait_for_window(self, timeout=20):
        def find():
            if self.process.poll() is not None:
                raise AssertionError(f"marrowvane exited with {self.process.returncode}:\n{self.output()}")
            windows = self.desktop.windows_named("^Marrowvane$")
            return windows[0] if windows else None
        self.window = wait_for(find, timeout, what="the main window")
        # No window manager runs: give the window the keyboard directly.
        self.desktop.xdotool("windowfocus", "--sync", self.window)
        time.sleep(0.3)
        return self.window

    def dialogs(self):
        """The application's other visible windows: panels and alerts."""
        return [w for w in self.desktop.windows_named("^Marrowvane$") if w != self.window]

    def answer_dialog(self, *keys, text=None, timeout=5):
        """Waits for a panel or alert, types `text` (when given) and then presses
        `keys` in it. False when none came."""
        try:
            dialog = wait_for(lambda: (self.dialogs() or [None])[0], timeout, what="a dialog")
        except AssertionError:
            return False
        self.desktop.xdotool("windowfocus", "--sync", dialog)
        time.sleep(0.3)
        if text is not None:
            self.type_text(text)
            time.sleep(0.3)
        for k in keys:
            self.desktop.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.15)
        wait_for(lambda: dialog not in self.dialogs(), timeout, what="the dialog to close")
        return True

    def geometry(self):
        return self.desktop.window_geometry(self.window)

    def key(self, *keys):
        self.desktop.xdotool("windowfocus", "--sync", self.window)
        for k in keys:
            self.desktop.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.15)

    def click(self, x, y, button=1, count=1):
        """Clicks at x, y in window coordinates."""
        self.desktop.xdotool("mousemove", "--window", self.window, x, y)
        time.sleep(0.1)
        self.desktop.xdotool("click", "--repeat", count, button)
        time.sleep(0.2)

    def click_window(self, window, x, y):
        """Clicks at x, y in another window of the application (Settings, a panel)."""
        self.desktop.xdotool("mousemove", "--window", window, x, y)
        time.sleep(0.1)
        self.desktop.xdotool("click", 1)
        time.sleep(0.2)

    def type_text(self, text):
        self.desktop.xdotool("type", "--delay", 20, text)

    def window_screen(self):
        """The main window's pixels as a function (x, y) -> (r, g, b) in window coordinates."""
        screen = self.desktop.screen()
        left, top, _, _ = self.geometry()
        return lambda x, y: screen.pixel(left + x, top + y)

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def terminate(self, sig=signal.SIGTERM):
        self.process.send_signal(sig)

    def wait(self, timeout=30):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"marrowvane did not exit within {timeout} s:\n{self.output()}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()
