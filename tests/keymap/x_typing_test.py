#!/usr/bin/env python3
"""zuvkeymap's XKB symbols installed for a user and loaded into a live X
server (Xvfb) as the user loads them, typed through XTEST by key code into a
window of our own, which records the characters of the key presses it
receives as X translates them (XLookupString, with the server's XKB group
and modifiers).

Usage: x_typing_test.py BUILD_DIR SOURCE_DIR
"""
import ctypes
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402

# X key codes (evdev's + 8).
KEY = {
    "q": 24, "w": 25, "e": 26, "r": 27, "t": 28, "y": 29, "1": 10, "/": 61, "\\": 51,
    "shift": 50, "caps": 66, "rctrl": 105, "ralt": 108,
}
QWERTY = ["q", "w", "e", "r", "t", "y"]

# Each case: setxkbmap's arguments, then steps of (keys tapped, keys held
# down meanwhile, the characters the window must receive). A key name alone
# in a tap list is a mode key whose press types nothing.
CASES = [
    ("the whole keyboard", ["-layout", "zuv"], [
        (QWERTY, [], "qwerty"),
        (["q", "1", "/"], ["shift"], "Q!?"),
        (["caps", "q", "1", "/"], [], "Q1/"),
        (["q", "1"], ["shift"], "q!"),
        (["caps"], [], ""),
        (["rctrl"] + QWERTY, [], "йцукен"),
        (["q", "/"], ["shift"], "Й,"),
        (["caps", "q", "/"], [], "Й."),
        (["q"], ["shift"], "й"),
        (["caps"], [], ""),
        (["ralt"] + QWERTY, [], "┌┬┐─╒╤"),
        (QWERTY, ["shift"], "╔╦╗═╓╥"),
        (["caps", "q", "caps"], [], "┌"),
        (["ralt", "q"], [], "й"),
        (["rctrl", "q", "\\"], [], "q\\"),
        (["ralt", "q", "ralt", "q"], [], "┌q"),
        # Right Ctrl under frame drawing: the letters it returns to.
        (["ralt", "rctrl", "q", "ralt", "q"], [], "┌й"),
        (["rctrl", "q"], [], "q"),
    ]),
    ("the Russian letters beside us", ["-layout", "us,zuv(russian)", "-option", "grp:rctrl_toggle"], [
        (QWERTY, [], "qwerty"),
        (["rctrl"] + QWERTY, [], "йцукен"),
        (["q", "/"], ["shift"], "Й,"),
        (["caps", "q", "/", "caps"], [], "Й."),
        (["rctrl"] + QWERTY, [], "qwerty"),
    ]),
    ("frame drawing beside us", ["-layout", "us,zuv(frames)", "-option", "grp:toggle"], [
        (["ralt"] + QWERTY, [], "┌┬┐─╒╤"),
        (["caps", "q", "caps"], [], "┌"),
        (["ralt", "q"], [], "q"),
    ]),
    # Once xkbcomp's crash: the whole keyboard after another layout.
    ("the whole keyboard after us", ["-layout", "us,zuv"], [
        (QWERTY, [], "qwerty"),
    ]),
]

KEY_PRESS = 2
MAP_NOTIFY = 19
KEY_PRESS_MASK = 1 << 0
STRUCTURE_NOTIFY_MASK = 1 << 17
REVERT_TO_PARENT = 2
WAIT_SECONDS = 10


class XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint), ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkey", XKeyEvent), ("pad", ctypes.c_long * 24)]


def libraries():
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    xkbcommon = ctypes.CDLL("libxkbcommon.so.0")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XLookupString.argtypes = [ctypes.POINTER(XKeyEvent), ctypes.c_char_p, ctypes.c_int,
                                  ctypes.POINTER(ctypes.c_ulong), ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xkbcommon.xkb_keysym_to_utf8.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.c_size_t]
    return x11, xtst, xkbcommon


X11, XTST, XKBCOMMON = libraries()


def start_server():
    """Xvfb on a free display; (process, display name)."""
    return xvfb.start_xvfb("640x480x24")


class Window:
    """A window of ours with the input focus, and what its key presses type."""

    def __init__(self, display_name):
        self.display = X11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display_name)
        root = X11.XDefaultRootWindow(self.display)
        self.window = X11.XCreateSimpleWindow(self.display, root, 0, 0, 200, 100, 0, 0, 0)
        X11.XSelectInput(self.display, self.window, KEY_PRESS_MASK | STRUCTURE_NOTIFY_MASK)
        X11.XMapWindow(self.display, self.window)
        self.events(lambda event: event.type == MAP_NOTIFY, 1)
        X11.XSetInputFocus(self.display, self.window, REVERT_TO_PARENT, 0)
        X11.XSync(self.display, 0)

    def close(self):
        X11.XCloseDisplay(self.display)

    def events(self, wanted, count):
        """The next count events that wanted accepts, waiting for them."""
        found = []
        deadline = time.monotonic() + WAIT_SECONDS
        event = XEvent()
        while len(found) < count:
            if not X11.XPending(self.display):
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                select.select([X11.XConnectionNumber(self.display)], [], [], left)
                continue
            X11.XNextEvent(self.display, ctypes.byref(event))
            if wanted(event):
                found.append(XKeyEvent.from_buffer_copy(event.xkey))
        return found

    def type(self, taps, held):
        """Presses and releases each key of taps with the held keys down; the
        characters of the key presses received."""
        presses = 0
        for name in held:
            XTST.XTestFakeKeyEvent(self.display, KEY[name], 1, 0)
            presses += 1
        for name in taps:
            XTST.XTestFakeKeyEvent(self.display, KEY[name], 1, 0)
            XTST.XTestFakeKeyEvent(self.display, KEY[name], 0, 0)
            presses += 1
        for name in reversed(held):
            XTST.XTestFakeKeyEvent(self.display, KEY[name], 0, 0)
        X11.XSync(self.display, 0)
        received = self.events(lambda event: event.type == KEY_PRESS, presses)
        if len(received) < presses:
            raise RuntimeError(f"{len(received)} of {presses} key presses arrived")
        return "".join(character(event) for event in received)


def character(key_event):
    keysym = ctypes.c_ulong()
    buffer = ctypes.create_string_buffer(16)
    X11.XLookupString(ctypes.byref(key_event), buffer, len(buffer), ctypes.byref(keysym), None)
    text = ctypes.create_string_buffer(8)
    size = XKBCOMMON.xkb_keysym_to_utf8(keysym.value, text, len(text))
    return text.value.decode() if size > 0 else ""


def load_keymap(display_name, include_dir, arguments):
    """setxkbmap's keymap for the arguments, compiled by xkbcomp with our
    symbols into the server; xkbcomp's exit code and errors."""
    printed = subprocess.run(["setxkbmap", "-display", display_name] + arguments + ["-print"],
                             capture_output=True, text=True)
    if printed.returncode != 0:
        return printed.returncode, printed.stderr
    loaded = subprocess.run(["xkbcomp", "-w", "0", "-I" + include_dir, "-", display_name],
                            input=printed.stdout, capture_output=True, text=True)
    return loaded.returncode, loaded.stderr


def main():
    build, source = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="zuv-x-")
    server = None
    failures = 0
    try:
        # Installed for a user of its own, as the README has it.
        home = os.path.join(work, "home")
        os.mkdir(home)
        env = {name: value for name, value in os.environ.items() if name != "XDG_CONFIG_HOME"}
        env["HOME"] = home
        made = subprocess.run([os.path.join(build, "zuvkeymap"), "install",
                               os.path.join(source, "layouts", "ZUV.KBD")], env=env, capture_output=True)
        if made.returncode != 0:
            print(f"zuvkeymap install: exit code {made.returncode}\n{made.stderr.decode()}")
            return 1
        include_dir = os.path.join(home, ".config", "xkb")
        server, display_name = start_server()
        for title, arguments, steps in CASES:
            code, errors = load_keymap(display_name, include_dir, arguments)
            if code != 0:
                print(f"FAIL {title}: xkbcomp exit code {code}\n{errors}")
                failures += 1
                continue
            # A new connection for each keymap, so that Xlib reads the new one.
            # Each case ends in its first group, where the next one starts.
            window = Window(display_name)
            try:
                for taps, held, expected in steps:
                    typed = window.type(taps, held)
                    shown = ("+".join(held) + " " if held else "") + " ".join(taps)
                    if typed != expected:
                        print(f"FAIL {title}: {shown}: typed {typed!r}, expected {expected!r}")
                        failures += 1
            finally:
                window.close()
            print(f"{title}: {len(steps)} steps typed")
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("all typed as expected" if failures == 0 else f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
