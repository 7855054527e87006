"""The cases of the Debian system: the package installed with apt as a user
does, its unit, zuvstat on a console, the console map at boot, sway typing
into foot, and removal and purge. The package is installed once (INSTALL),
and that machine saved; each group then runs in a machine of its own started
from it, the groups side by side."""
import base64
import importlib.util
import os
import sys

import guest
from guest import SCREEN

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE = "/mnt/run/zuv_3.1_amd64.deb"
OBJECT = "/dev/shm/zuv-driver"
WANTS = "/etc/systemd/system/multi-user.target.wants/zuvdrv.service"

# What the default layout types on the console and in XKB is one table,
# the kernel cases': the 47 keys as qemu names them, and per mode what they
# type, lower case and with Shift.
_spec = importlib.util.spec_from_file_location("kernel_cases", os.path.join(HERE, "..", "kernel", "cases.py"))
_kernel = importlib.util.module_from_spec(_spec)
sys.modules.setdefault("machine", guest)  # the kernel cases take SCREEN from their machine module; ours has it
_spec.loader.exec_module(_kernel)
KEYS, TYPED = _kernel.KEYS, _kernel.TYPED
# A group's checks counted and its failures kept, as the kernel machines' are.
Results = _kernel.Results

# The unit's sandbox as systemd runs it (systemctl show).
SANDBOX = [
    "CapabilityBoundingSet=",
    "DeviceAllow=char-input r",
    "DeviceAllow=char-rtc r",  # systemd's own, for ProtectClock
    "DevicePolicy=closed",
    "LockPersonality=yes",
    "MemoryDenyWriteExecute=yes",
    "NoNewPrivileges=yes",
    "PrivateNetwork=yes",
    "PrivateTmp=yes",
    "ProcSubset=pid",
    "ProtectClock=yes",
    "ProtectControlGroups=yes",
    "ProtectHome=yes",
    "ProtectHostname=yes",
    "ProtectKernelLogs=yes",
    "ProtectKernelModules=yes",
    "ProtectKernelTunables=yes",
    "ProtectProc=invisible",
    "ProtectSystem=strict",
    "RestrictNamespaces=yes",
    "RestrictRealtime=yes",
    "RestrictSUIDSGID=yes",
    "SystemCallArchitectures=native",
    "UMask=0077",
]
# What the kernel says of the running driver: no capability, no new
# privileges, a system call filter.
DRIVER_STATUS = ["CapEff:\t0000000000000000", "NoNewPrivs:\t1", "Seccomp:\t2"]


def wait_for(machine, test, seconds=30):
    """Polls a shell test in the guest; "yes" or "no" once the time is up."""
    return machine.run("i=0; until %s; do i=$((i+1)); [ $i -ge %d ] && break; sleep 0.1; done;"
                       " if %s; then echo yes; else echo no; fi" % (test, seconds * 10, test), seconds + 30)


def up(machine, results):
    results.check("the system up", machine.state, ["running"])


def install(machine, results):
    """The package from the share, installed with apt as a user does."""
    machine.run("mountpoint -q /mnt/run || { mkdir -p /mnt/run && mount -t 9p -o trans=virtio,version=9p2000.L,ro"
                " run /mnt/run; }")
    results.check("apt-get install of the package",
                  machine.run("apt-get install -y %s >/tmp/apt.log 2>&1; echo apt-get $?" % PACKAGE, 180)[-1:],
                  ["apt-get 0"])
    results.check("dpkg's status", machine.run("dpkg-query -W -f='${Status}\\n' zuv"), ["install ok installed"])


def write_file(machine, path, text):
    machine.run("echo %s | base64 -d >%s" % (base64.b64encode(text.encode()).decode(), path))


def install_group(machine, results):
    """The machine the groups start from: up, the package installed."""
    up(machine, results)
    install(machine, results)


def unit_state(machine):
    return machine.run("systemctl is-enabled zuvdrv.service; systemctl is-active zuvdrv.service")


def start_unit(machine, results):
    machine.run("systemctl enable --now zuvdrv.service >/dev/null")
    results.check("enabled and started", unit_state(machine), ["enabled", "active"])
    results.check("the object published", wait_for(machine, "test -e %s" % OBJECT), ["yes"])


def nothing_left(machine, results, step):
    """No driver running, no object, no unit active."""
    results.check("%s: no zuvdrv process" % step, machine.run("pgrep -x zuvdrv || echo none"), ["none"])
    results.check("%s: no object" % step, machine.run("test -e %s && echo there || echo gone" % OBJECT), ["gone"])
    results.check("%s: unit not active" % step, machine.run("systemctl is-active zuvdrv.service"), ["inactive"])


def screen(machine, console):
    """The text of a virtual console, a line per row (from /dev/vcsuN)."""
    size, text = (machine.run("stty -F /dev/tty%d size; iconv -f UTF-32LE -t UTF-8 /dev/vcsu%d" % (console, console))
                  + ["", ""])[:2]
    height, width = (int(x) for x in size.split())
    return [text[i:i + width].rstrip() for i in range(0, height * width, width)]


def zuvstat_screen(machine, results, step):
    """zuvstat on console 2 as a user starts it; the screen's report lines,
    then Esc (one more press for the driver)."""
    machine.run("openvt -c 2 -s -f -- sh -c 'cd /root && TERM=linux exec zuvstat >/tmp/zuvstat.out 2>&1'")
    results.check("%s: zuvstat on the screen" % step,
                  wait_for(machine, "iconv -f UTF-32LE -t UTF-8 /dev/vcsu2 | grep -q 'Всего нажато'"), ["yes"])
    rows = screen(machine, 2)
    machine.key("esc")
    results.check("%s: zuvstat ends on Esc" % step, wait_for(machine, "! pgrep -x zuvstat >/dev/null"), ["yes"])
    machine.run("chvt 1")
    return [row.strip() for row in rows if row.strip()[:1] in ("╔", "║", "╟", "╚") or "Всего" in row]


def unit_group(machine, results):
    """The unit, its sandbox, keys of the PS/2 and a plugged USB keyboard
    counted and ranked by zuvstat, and stop."""
    up(machine, results)
    results.check("installed, not enabled, not started", unit_state(machine), ["disabled", "inactive"])
    start_unit(machine, results)
    results.check("the object's owner and mode", machine.run("stat -c '%%U %%G %%a' %s" % OBJECT), ["root root 644"])
    results.check("the sandbox", machine.run("systemctl show zuvdrv.service -p " + " -p ".join(
        s.split("=")[0] for s in SANDBOX) + " | sort"), SANDBOX)
    results.check("the running driver's privileges",
                  machine.run("grep -E '^(CapEff|NoNewPrivs|Seccomp):' /proc/$(pgrep -x zuvdrv)/status"),
                  DRIVER_STATUS)
    for qcode, count in [("q", 3), ("w", 2)]:
        for _ in range(count):
            machine.key(qcode)
    machine.run("sleep 0.5")
    results.check("zuvstat's report of the PS/2 keys", zuvstat_screen(machine, results, "PS/2"), [
        "Всего нажато клавиш: 5",
        "╔════════════╦═══════╗",
        "║ Q          ║     3 ║",
        "╟────────────╫───────╢",
        "║ W          ║     2 ║",
        "╚════════════╩═══════╝"])
    machine.command("device_add", driver="usb-kbd", id="plugged", display=SCREEN)
    results.check("the plugged keyboard's event device",
                  wait_for(machine, "grep -qx 'QEMU QEMU USB Keyboard' /sys/class/input/event*/device/name"),
                  ["yes"])
    machine.run("sleep 1.5")  # zuvdrv's look at the new device
    for _ in range(4):
        machine.key("a", device=SCREEN)
    machine.run("sleep 0.5")
    results.check("zuvstat's report with the USB keyboard's keys", zuvstat_screen(machine, results, "USB"), [
        "Всего нажато клавиш: 10",
        "╔════════════╦═══════╗",
        "║ A          ║     4 ║",
        "╟────────────╫───────╢",
        "║ Q          ║     3 ║",
        "╟────────────╫───────╢",
        "║ W          ║     2 ║",
        "╟────────────╫───────╢",
        "║ Esc        ║     1 ║",
        "╚════════════╩═══════╝"])
    machine.run("systemctl stop zuvdrv.service")
    nothing_left(machine, results, "stop")


def removal_group(machine, results):
    """dpkg -r and dpkg -P of a running, enabled driver leave nothing running,
    enabled or behind; a reinstall after purge starts disabled."""
    up(machine, results)
    start_unit(machine, results)
    results.check("dpkg -r", machine.run("dpkg -r zuv >/tmp/dpkg.log 2>&1; echo dpkg $?", 120)[-1:], ["dpkg 0"])
    nothing_left(machine, results, "dpkg -r")
    results.check("dpkg -r: the package's state", machine.run("dpkg-query -W -f='${Status}\\n' zuv"),
                  ["deinstall ok config-files"])
    results.check("dpkg -r: the unit masked until the package comes back",
                  machine.run("systemctl is-enabled zuvdrv.service"), ["masked"])
    results.check("dpkg -P", machine.run("dpkg -P zuv >/tmp/dpkg.log 2>&1; echo dpkg $?", 120)[-1:], ["dpkg 0"])
    purged(machine, results, "dpkg -r, dpkg -P")
    install(machine, results)
    results.check("reinstalled after purge: not enabled, not started", unit_state(machine), ["disabled", "inactive"])
    results.check("reinstalled after purge: no wants link", machine.run("ls %s 2>/dev/null || echo none" % WANTS),
                  ["none"])
    start_unit(machine, results)
    results.check("dpkg -P of a running driver",
                  machine.run("dpkg -P zuv >/tmp/dpkg.log 2>&1; echo dpkg $?", 120)[-1:], ["dpkg 0"])
    nothing_left(machine, results, "dpkg -P")
    purged(machine, results, "dpkg -P")


def purged(machine, results, step):
    results.check("%s: the package gone" % step,
                  machine.run("dpkg-query -W -f='${Status}\\n' zuv 2>/dev/null || echo none"), ["none"])
    results.check("%s: nothing of the unit's in /etc or deb-systemd-helper's records" % step,
                  machine.run("find /etc/systemd /var/lib/systemd/deb-systemd-helper-enabled"
                              " /var/lib/systemd/deb-systemd-helper-masked -name 'zuvdrv*' 2>/dev/null; echo end"),
                  ["end"])
    results.check("%s: no zuvdrv process" % step, machine.run("pgrep -x zuvdrv || echo none"), ["none"])


def typed_bytes(machine, path):
    hexes = machine.run("od -An -v -tx1 %s" % path)
    return bytes(int(x, 16) for x in " ".join(hexes).split())


def type_states(machine, results, path, states):
    """Types in each state (after its mode keys) the 47 keys plain and with
    Shift, or for a state gone back to only the first 16 (` to E, Ё to У in
    the Russian letters); each must give its characters, read from what the
    reader wrote."""
    before = len(typed_bytes(machine, path))
    for state, mode_keys, whole in states:
        for key in mode_keys:
            machine.key(key)
        for shifted in (False, True) if whole else (False,):
            keys = KEYS if whole else KEYS[:16]
            expected = TYPED[state][shifted][:len(keys)]
            for qcode in keys:
                machine.key(*(["shift", qcode] if shifted else [qcode]))
            size = before + len(expected.encode())
            wait_for(machine, "[ $(stat -c %%s %s) -ge %d ]" % (path, size), 10)
            got = typed_bytes(machine, path)[before:]
            before += len(got)
            results.check("%s%s%s: the %d keys" % (state, " after %s" % "+".join(mode_keys) if not whole else "",
                                                    ", Shift" if shifted else "", len(keys)),
                          got.decode("utf-8", "replace"), expected)


# Normal, Russian letters, frame drawing entered from the Russian letters
# and left again back to them, then from the normal mode and back to it.
ZUV_STATES = [("normal", [], True), ("Russian", ["ctrl_r"], True), ("frames", ["alt_r"], True),
              ("Russian", ["alt_r"], False), ("normal", ["ctrl_r"], False), ("frames", ["alt_r"], False),
              ("normal", ["alt_r"], False)]


def console_group(machine, results):
    """KMAP= in /etc/default/keyboard: the package's console map at boot."""
    up(machine, results)
    machine.run("echo 'KMAP=/usr/share/zuv/zuv.kmap' >>/etc/default/keyboard")
    machine.reboot()
    results.check("rebooted", machine.state, ["running"])
    results.check("console-setup at boot", machine.run("systemctl is-active keyboard-setup console-setup"),
                  ["active", "active"])
    machine.run("setsid sh -c 'exec </dev/tty1 >/tmp/typed; stty raw -echo; exec cat' >/dev/null 2>&1 &")
    wait_for(machine, "pgrep -x cat >/dev/null")
    type_states(machine, results, "/tmp/typed", ZUV_STATES)


SWAY_CONFIG = """input type:keyboard {
    xkb_layout %s
%s}
exec foot -- sh -c 'stty -icanon -echo; : >/tmp/typed; exec cat >>/tmp/typed'
"""


class Labelled:
    """A group's results, each check's name led by a label."""

    def __init__(self, results, label):
        self.results, self.label = results, label

    def check(self, what, got, expected):
        self.results.check("%s: %s" % (self.label, what), got, expected)


# Each sway session: its XKB layout and options, and the states typed in it.
SWAY_SESSIONS = [
    ("zuv", "", ZUV_STATES),
    ("us,zuv(russian)", "grp:rctrl_toggle",
     [("normal", [], True), ("Russian", ["ctrl_r"], True), ("normal", ["ctrl_r"], False)]),
]


def sway_group(machine, results):
    """sway as a user on the seat seatd gives, on the virtio GPU, keys from
    the PS/2 keyboard through libinput, typed into foot: one session for
    each of SWAY_SESSIONS, one after the other on one installed system, each
    ended and its seat given back before the next starts."""
    up(machine, results)
    machine.run("install -d -o tester -g tester -m 0700 /run/user/1000")
    for layout, options, states in SWAY_SESSIONS:
        session = Labelled(results, "xkb_layout " + layout)
        config = SWAY_CONFIG % (layout, "    xkb_options %s\n" % options if options else "")
        write_file(machine, "/home/tester/sway.config", config)
        machine.run("rm -f /tmp/typed")
        machine.run("cd /home/tester && setsid runuser -u tester -- env HOME=/home/tester XDG_RUNTIME_DIR=/run/user/1000"
                    " LANG=C.UTF-8 WLR_RENDERER=pixman LIBSEAT_BACKEND=seatd sway -c /home/tester/sway.config"
                    " </dev/null >/tmp/sway.log 2>&1 &")
        started = wait_for(machine, "test -e /tmp/typed", 90)
        if started != ["yes"]:
            started += machine.run("tail -n 5 /tmp/sway.log")
        session.check("foot started in sway", started, ["yes"])
        machine.run("sleep 1")
        type_states(machine, session, "/tmp/typed", states)
        machine.run("pkill -x sway")
        session.check("sway and foot ended", wait_for(machine, "! pgrep -x 'sway|foot' >/dev/null"), ["yes"])


# The machine every group starts from, and the groups, the longest first to
# start first on few cores.
INSTALL = ("install", install_group)
GROUPS = {
    "console": console_group,
    "removal": removal_group,
    "sway": sway_group,
    "unit": unit_group,
}
