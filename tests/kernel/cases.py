"""The kernel cases: what the default layout's console map and zuvdrv do in a
real kernel, keys sent through the emulated PS/2 keyboard (and a USB one).

Each group runs in a machine of its own; the groups run side by side.
"""

from machine import SCREEN

# The 47 keys in the order of the on-screen keyboard, as qemu names them.
KEYS = (["grave_accent"] + list("1234567890") + ["minus", "equal"] + list("qwertyuiop") +
        ["bracket_left", "bracket_right"] + list("asdfghjkl") + ["semicolon", "apostrophe"] +
        list("zxcvbnm") + ["comma", "dot", "slash", "backslash"])

# What they type with the default layout: lower case, then with Shift.
TYPED = {
    "normal": ("`1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,./\\",
               "~!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?|"),
    "normal, Caps Lock": ("`1234567890-=QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,./\\",
                          "~!@#$%^&*()_+qwertyuiop{}asdfghjkl:\"zxcvbnm<>?|"),
    "Russian": ("ё1234567890-=йцукенгшщзхъфывапролджэячсмитьбю.\\",
                "Ё!\"№;%:?*()_+ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,/"),
    "Russian, Caps Lock": ("Ё1234567890-=ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ.\\",
                           "ё!\"№;%:?*()_+йцукенгшщзхъфывапролджэячсмитьбю,/"),
    "frames": ("`1234567890-=┌┬┐─╒╤╕░▓▀[]├┼┤│╞╪╡▌■;'└┴┘╘╧╛·,./\\",
               "~!@#$%^&*()_+╔╦╗═╓╥╖▒█▄{}╠╬╣║╟╫╢▐∙:\"╚╩╝╙╨╜°<>?|"),
}
TYPED["frames, Caps Lock"] = TYPED["frames"]

# The mode keys that lead from the normal mode to each state.
MODES = {
    "normal": [], "Russian": ["ctrl_r"], "frames": ["alt_r"], "frames from Russian": ["ctrl_r", "alt_r"],
}

# Keys besides the 47, with the bytes the kernel's own keymap gives them.
F11, F12, F1 = b"\x1b[23~", b"\x1b[24~", b"\x1b[[A"
OTHER_KEYS = [
    ("Shift+F1", ["shift", "f1"], F11),
    ("Shift+F2", ["shift", "f2"], F12),
    ("Shift+F10", ["shift", "f10"], b"\x1b[34~"),
    ("Ctrl+F1", ["ctrl", "f1"], F1),
    ("102nd key", ["less"], b"<"),
    ("Shift+102nd key", ["shift", "less"], b">"),
    ("PrintScreen", ["print"], b"\x1c"),
    ("Ctrl+Space", ["ctrl", "spc"], b"\x00"),
    ("Ctrl+Shift+Q", ["ctrl", "shift", "q"], b"\x11"),
    ("Alt+Enter", ["alt", "ret"], b"\x1b\r"),
    ("Alt+Backspace", ["alt", "backspace"], b"\x1b\x7f"),
    ("Ctrl+Backspace", ["ctrl", "backspace"], b"\x08"),
    ("Ctrl+C", ["ctrl", "c"], b"\x03"),
    ("Alt+X", ["alt", "x"], b"\x1bx"),
    ("keypad 7 (Num Lock off)", ["kp_7"], b"\x1b[1~"),
]


class Results:
    def __init__(self, group):
        self.group = group
        self.passed = 0
        self.failures = []

    def check(self, what, got, expected):
        if got == expected:
            self.passed += 1
        else:
            self.failures.append("%s: %s: got %r, expected %r" % (self.group, what, got, expected))


def type_string(machine, results, state, shifted, expected):
    """Types the 47 keys; each must give its character of the state."""
    got = []
    for qcode, character in zip(KEYS, expected):
        keys = ["shift", qcode] if shifted else [qcode]
        got.append(machine.type_key(character.encode(), *keys).decode("utf-8", "replace"))
    results.check("%s%s: the 47 keys" % (state, ", Shift" if shifted else ""), "".join(got), expected)


def load_keymap(machine, shell_line, tool):
    """A second console to switch to, a reader on the first, then the keymap
    loaded by the shell line; the tool's exit code as "TOOL N"."""
    machine.run("true </dev/tty2")
    machine.start_reader()
    for line in machine.run("%s </dev/tty1 2>&1; echo %s $?" % (shell_line, tool)):
        if line.startswith(tool + " "):
            return line
    return tool + " said nothing"


def load_with_loadkeys(machine, keymap):
    return load_keymap(machine, "loadkeys -u " + keymap, "loadkeys")


def load_as_at_boot(machine, keymap):
    """As keyboard-setup.service does it: console-setup's setupcon -k, told KMAP."""
    machine.run("mkdir -p /etc/default; echo 'KMAP=%s' >/etc/default/keyboard;"
                " echo 'CHARMAP=UTF-8' >/etc/default/console-setup" % keymap)
    return load_keymap(machine, "setupcon -k", "setupcon")


def typing_group(mode):
    """The 47 keys, plain and with Shift, in a mode, then under Caps Lock too."""
    def run(machine, results, files):
        if mode == "normal":
            default_keymap(machine, results, files)
        results.check("loadkeys", load_with_loadkeys(machine, files["keymap"]), "loadkeys 0")
        for key in MODES[mode]:
            machine.key(key)
        name = "frames" if mode.startswith("frames") else mode
        for caps in (False, True):
            state = name + (", Caps Lock" if caps else "")
            if caps:
                machine.key("caps_lock")
            for shifted in (False, True):
                type_string(machine, results, state, shifted, TYPED[state][shifted])
        machine.key("caps_lock")
        if mode == "frames from Russian":
            machine.key("alt_r")
            results.check("Right Alt back to the Russian letters", machine.type_key("й".encode(), "q"),
                          "й".encode())
        results.check("Caps Lock light after Caps Lock twice", machine.run("vt_probe leds /dev/tty1"),
                      ["lights none flags none"])
    return run


def default_keymap(machine, results, files):
    """The kernel's built-in keymap is the one the console map was made from."""
    dumped = machine.run("dumpkeys --full-table --keys-only")
    committed = [line.rstrip() for line in open(files["default_keymap"], encoding="ascii")
                 if line.strip() and not line.startswith("#")]
    results.check("dumpkeys of the kernel's own keymap", [line.rstrip() for line in dumped if line.strip()],
                  committed)


def active_console(machine, expected):
    """The console on screen, once the switch to the expected one had time."""
    return machine.run("for i in $(seq 20); do [ \"$(vt_probe active)\" = 'active %d' ] && break; sleep 0.1; done;"
                       " vt_probe active" % expected)


def other_keys_group(machine, results, files):
    results.check("setupcon", load_as_at_boot(machine, files["keymap"]), "setupcon 0")
    states = [("Russian", ["ctrl_r"], ["ctrl_r"]), ("frames", ["alt_r"], ["alt_r"]),
              ("frames from Russian", ["ctrl_r", "alt_r"], ["alt_r", "ctrl_r"]),
              ("normal, Caps Lock", ["caps_lock"], ["caps_lock"])]
    for state, into, back in states:
        for key in into:
            machine.key(key)
        for what, keys, expected in OTHER_KEYS:
            results.check("%s: %s" % (state, what), machine.type_key(expected, *keys), expected)
        cad = machine.cad
        machine.key("ctrl", "alt", "kp_decimal")
        results.check("%s: Ctrl+Alt+keypad Del reboots" % state, machine.wait_cad(cad + 1), cad + 1)
        for key in back:
            machine.key(key)
    # Under a mode, Alt+F2 and Ctrl+Alt+F2 switch the console, Alt+F1 back.
    machine.key("ctrl_r")
    for switch in (["alt", "f2"], ["ctrl", "alt", "f2"]):
        machine.key(*switch)
        results.check("Russian: %s" % "+".join(switch), active_console(machine, 2), ["active 2"])
        machine.key("alt", "f1")
        results.check("Russian: back with Alt+F1", active_console(machine, 1), ["active 1"])
    results.check("Russian again on console 1", machine.type_key("й".encode(), "q"), "й".encode())
    machine.key("ctrl_r")
    # Ctrl+Caps Lock is Caps Lock too; the light stays off.
    machine.key("ctrl", "caps_lock")
    results.check("Ctrl+Caps Lock: capitals", machine.type_key(b"Q", "q"), b"Q")
    results.check("Ctrl+Caps Lock: no light", machine.run("vt_probe leds /dev/tty1"), ["lights none flags none"])
    machine.key("caps_lock")
    results.check("Caps Lock off again", machine.type_key(b"q", "q"), b"q")


def shm_counters(machine, keycodes):
    """The press counters of the shared block for these key codes."""
    lines = machine.run("hexdump -v -e '1/1 \"%02x \"' /dev/shm/zuv-driver; echo")
    block = bytes(int(x, 16) for x in " ".join(lines).split())
    if len(block) < 180:
        return "no block (%d bytes)" % len(block)
    return {k: block[2 * k + 3] for k in keycodes}


def shm_whole_counts(machine, keycodes):
    """The whole counts past the block for these key codes."""
    lines = machine.run("hexdump -v -e '1/1 \"%02x \"' /dev/shm/zuv-driver; echo")
    block = bytes(int(x, 16) for x in " ".join(lines).split())
    if len(block) != 624 or block[256:262] != b"ZUVC\x01\x00":
        return "no whole counts (%d bytes)" % len(block)
    return {k: int.from_bytes(block[272 + 4 * (k - 1):276 + 4 * (k - 1)], "little") for k in keycodes}


def start_zuvdrv(machine, options=""):
    machine.run("zuvdrv %s >/tmp/zuvdrv.log 2>&1 & echo $! >/tmp/zuvdrv.pid" % options)
    return machine.run("for i in $(seq 50); do [ -e /dev/shm/zuv-driver ] && break; sleep 0.1; done;"
                       " ls /dev/shm")


def zuvdrv_group(machine, results, files):
    """zuvdrv counts the presses of the PS/2 keyboard into the shared block
    and its whole counts, which its state file keeps across a restart."""
    # The shell reaps its children between the characters of a line: a child
    # that ends then must not cost the line what came before.
    machine.run("(sleep 0.3 &)")
    results.check("a command whole when a child ends halfway through it",
                  machine.run("echo 'one whole line'", pause_after=(6, 1.0)), ["one whole line"])
    machine.start_reader()
    state = "--state /tmp/counts"
    results.check("zuvdrv publishes its block", start_zuvdrv(machine, state), ["zuv-driver"])
    presses = [("q", 3), ("w", 2), ("esc", 1), ("f12", 2), ("spc", 1)]
    for qcode, count in presses:
        for _ in range(count):
            machine.key(qcode)
    machine.type_key(b"z", "z")  # the last: its bytes show everything arrived
    results.check("counted presses", shm_counters(machine, [16, 17, 1, 88, 57, 44, 30]),
                  {16: 3, 17: 2, 1: 1, 88: 2, 57: 1, 44: 1, 30: 0})
    results.check("whole counts", shm_whole_counts(machine, [16, 17, 1, 88, 57, 44, 30]),
                  {16: 3, 17: 2, 1: 1, 88: 2, 57: 1, 44: 1, 30: 0})
    machine.run("kill $(cat /tmp/zuvdrv.pid); wait $(cat /tmp/zuvdrv.pid)")
    results.check("zuvdrv takes its block away", machine.run("ls /dev/shm"), [])
    results.check("the state file keeps the counts", machine.run("grep -E '^key (1|16|30|88) ' /tmp/counts"),
                  ["key 1 1", "key 16 3", "key 30 0", "key 88 2"])
    # Started again: the block counts from now, the whole counts go on.
    start_zuvdrv(machine, state)
    machine.key("q")
    machine.type_key(b"z", "z")
    results.check("after a restart, the block", shm_counters(machine, [16, 44]), {16: 1, 44: 1})
    results.check("after a restart, the whole counts", shm_whole_counts(machine, [16, 44, 1]), {16: 4, 44: 2, 1: 1})
    machine.run("kill $(cat /tmp/zuvdrv.pid); wait $(cat /tmp/zuvdrv.pid)")
    results.check("the state file after the restart", machine.run("grep -E '^key (16|44) ' /tmp/counts"),
                  ["key 16 4", "key 44 2"])


def zuvdrv_usb_group(machine, results, files):
    """A USB keyboard plugged in while zuvdrv runs is counted too."""
    results.check("zuvdrv publishes its block", start_zuvdrv(machine), ["zuv-driver"])
    machine.command("device_add", driver="usb-kbd", id="plugged", display=SCREEN)
    results.check("the plugged keyboard's event device",
                  machine.run("for i in $(seq 100); do [ -e /dev/input/event1 ] && break; sleep 0.1; done;"
                              " cat /sys/class/input/event1/device/name"), ["QEMU QEMU USB Keyboard"])
    machine.run("sleep 1")  # zuvdrv's look at the new device
    for _ in range(4):
        machine.key("a", device=SCREEN)
    machine.key("s")  # and one on the PS/2 keyboard, still counted
    machine.run("sleep 0.5")
    results.check("presses of the plugged keyboard", shm_counters(machine, [30, 31]), {30: 4, 31: 1})


def wait_line(machine, log, text):
    """The lines of the log once one of them holds text, or after 5 s."""
    return machine.run("for i in $(seq 50); do grep -qF '%s' %s && break; sleep 0.1; done; cat %s" % (text, log, log))


def wait_gone(machine, path):
    return machine.run("for i in $(seq 50); do [ -e %s ] || break; sleep 0.1; done; ls /dev/shm" % path)


def late_keyboard(machine, results, what, setup, before, while_stopped):
    """zuvdrv started after setup with no keyboard (evdev taken away; /dev then
    holds what before lists), and stopped (SIGSTOP) while while_stopped runs
    and evdev is loaded, so that it can learn of the keyboard's node only by
    what is tested; then the PS/2 keyboard counts."""
    machine.run("rmmod evdev; " + setup)
    results.check("%s: before the start" % what, machine.run("ls /dev | grep -x input; ls /dev/input"), before)
    start_zuvdrv(machine)
    machine.run("kill -STOP $(cat /tmp/zuvdrv.pid); %s; insmod /modules/evdev.ko;"
                " for i in $(seq 50); do [ -e /dev/input/event0 ] && break; sleep 0.1; done;"
                " kill -CONT $(cat /tmp/zuvdrv.pid)" % while_stopped)
    results.check("%s: zuvdrv takes in the keyboard" % what,
                  wait_line(machine, "/tmp/zuvdrv.log", "event0 too"),
                  ["zuvdrv: counting key presses from the keyboards yet to come in /zuv-driver until stopped",
                   "zuvdrv: counting key presses from /dev/input/event0 too"])
    machine.key("q")
    machine.type_key(b"z", "z")
    results.check("%s: counted presses" % what, shm_counters(machine, [16, 44]), {16: 1, 44: 1})
    machine.run("kill $(cat /tmp/zuvdrv.pid); wait $(cat /tmp/zuvdrv.pid)")
    results.check("%s: zuvdrv takes its block away" % what, machine.run("ls /dev/shm"), [])


def zuvdrv_watch_group(machine, results, files):
    """How zuvdrv finds keyboards that come after its start: /dev/input made
    only then (evdev loaded late), an inotify queue that overflowed, and, run
    by a user in group input, a node it may open only once its group is
    changed, as udev does it after the kernel made it (root's, mode 0600)."""
    machine.start_reader()
    # The folder watched from its parent: it appears with the node in it.
    late_keyboard(machine, results, "/dev/input made after the start", "rm -r /dev/input",
                  ["ls: /dev/input: No such file or directory"], "true")
    # A queue of one: the node's creation is lost behind another file's. (The
    # folder went with evdev's last node.)
    late_keyboard(machine, results, "inotify queue overflow",
                  "mkdir /dev/input; echo 1 >/proc/sys/fs/inotify/max_queued_events", ["input"],
                  "touch /dev/input/not-an-event-device")
    machine.run("rm /dev/input/not-an-event-device; echo 16384 >/proc/sys/fs/inotify/max_queued_events")

    machine.run("mkdir -p /etc; printf 'root:x:0:0::/:/bin/sh\\nzuv:x:1000:1000::/tmp:/bin/sh\\n' >/etc/passwd;"
                " printf 'root:x:0:\\ninput:x:101:zuv\\nzuv:x:1000:\\n' >/etc/group;"
                " chgrp input /dev/input/event0; chmod 0660 /dev/input/event0")
    machine.run("su -s /bin/sh zuv -c 'zuvdrv >/tmp/zuvdrv-user.log 2>&1 & echo $! >/tmp/zuvdrv-user.pid';"
                " for i in $(seq 50); do [ -e /dev/shm/zuv-driver ] && break; sleep 0.1; done")
    results.check("in group input: the object's owner, group and mode",
                  machine.run("stat -c '%U %G %a' /dev/shm/zuv-driver"), ["zuv input 644"])
    machine.command("device_add", driver="usb-kbd", id="plugged", display=SCREEN)
    results.check("the plugged keyboard's node, root's alone",
                  machine.run("for i in $(seq 100); do [ -e /dev/input/event1 ] && break; sleep 0.1; done;"
                              " sleep 1; stat -c '%U %G %a' /dev/input/event1"), ["root root 600"])
    machine.key("a", device=SCREEN)
    machine.type_key(b"s", "s")
    machine.run("sleep 0.5")
    results.check("in group input: the node it may not open counts nothing", shm_counters(machine, [30, 31]),
                  {30: 0, 31: 1})
    machine.run("chgrp input /dev/input/event1; chmod 0660 /dev/input/event1")
    results.check("in group input: the node taken in once its group is input",
                  wait_line(machine, "/tmp/zuvdrv-user.log", "event1 too"),
                  ["zuvdrv: counting key presses from /dev/input/event0 in /zuv-driver until stopped",
                   "zuvdrv: counting key presses from /dev/input/event1 too"])
    for _ in range(2):
        machine.key("a", device=SCREEN)
    machine.run("sleep 0.5")
    results.check("in group input: presses of the plugged keyboard", shm_counters(machine, [30, 31]), {30: 2, 31: 1})
    machine.run("kill $(cat /tmp/zuvdrv-user.pid)")
    results.check("in group input: zuvdrv takes its block away", wait_gone(machine, "/dev/shm/zuv-driver"), [])


GROUPS = {
    "typing-normal": typing_group("normal"),
    "typing-russian": typing_group("Russian"),
    "typing-frames": typing_group("frames"),
    "typing-frames-from-russian": typing_group("frames from Russian"),
    "other-keys": other_keys_group,
    "zuvdrv": zuvdrv_group,
    "zuvdrv-usb": zuvdrv_usb_group,
    "zuvdrv-watch": zuvdrv_watch_group,
}
