"""A FreeDOS machine: a copy of the FreeDOS boot floppy in qemu-system-i386
(SeaBIOS, qemu's 8042 keyboard controller, a VGA BIOS), files put on it
with mtools before the boot and taken off after the machine has stopped.

Keys go in through QMP's send-key, one key (or chord) at a time at a fixed
pace: each is held HOLD_MS, and the next goes PAUSE_MS after its release.
What the guest made of them is read from the text screen (HMP xp of B800h)
or from the files it wrote.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from qemu_link import MachineError, Qmp, connect  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
DOS_TESTS = ROOT / "tests" / "dos"

SCREEN_SECONDS = 120        # the longest wait for a text on the screen (a host of load 100)
# The pace: hold 20 ms, at least 60 ms between the release and the next
# press (20/50-100 gave the same result every time here; 50/50 lost Shift
# state inside qemu itself), and the next key only once the guest has run
# on: its BIOS tick count (0040:006C, 18.2 a second) has moved twice since
# the release. On a busy host qemu's keyboard queue drops bytes that the
# guest, not given the processor, has not taken yet.
HOLD_MS = 20
PAUSE_MS = 60
GUEST_TICKS = 2
BIOS_TICKS = 0x46C
TICKS_PER_SECOND = 18.2
# A send-key that qemu took longer than this to answer, or a guest that took
# longer than GUEST_LATE_MS for its ticks, was not at the pace.
LATE_MS = PAUSE_MS
GUEST_LATE_MS = 1000
COLUMNS = 80


def mtools(*words):
    done = subprocess.run(list(words), capture_output=True)
    if done.returncode != 0:
        raise MachineError("%s: %s" % (" ".join(words[:2]), done.stderr.decode(errors="replace").strip()))
    return done.stdout


class Machine:
    """folder: where the floppy copy, QMP socket and logs go; files: name ->
    bytes put in the floppy's root (AUTOEXEC.BAT among them)."""

    def __init__(self, folder, floppy, files, machine="pc", vga="std", throttle=True):
        self.folder = folder
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        self.image = os.path.join(folder, "floppy.img")
        shutil.copyfile(floppy, self.image)
        # The kernel halts the processor while DOS waits for a key, as FreeDOS
        # installs itself: a waiting machine then leaves the host's core free.
        config = mtools("mtype", "-i", self.image, "::/CONFIG.SYS")
        files = {**files, "CONFIG.SYS": config.rstrip(b"\r\n\x1a") + b"\r\nIDLEHALT=1\r\n"}
        put = os.path.join(folder, "put")
        os.makedirs(put)
        for name, data in files.items():
            with open(os.path.join(put, name), "wb") as out:
                out.write(data)
        mtools("mcopy", "-o", "-i", self.image, *[os.path.join(put, name) for name in files], "::/")
        self.late = []          # (key, milliseconds) of send-keys answered late
        self.sent = 0
        # A socket's path has room for 107 bytes: it lives apart from the folder.
        self.sockets = tempfile.mkdtemp(prefix="zuv-freedos-")
        socket_path = os.path.join(self.sockets, "qmp")
        command = ["qemu-system-i386", "-M", machine, "-cpu", "486", "-m", "16", "-vga", vga,
                   "-drive", "file=%s,if=floppy,index=0,format=raw" % self.image.replace(",", ",,"), "-boot", "a",
                   "-display", "none", "-qmp", "unix:%s,server=on,wait=off" % socket_path,
                   "-monitor", "none", "-serial", "none", "-parallel", "none", "-net", "none"]
        if throttle:
            command += ["-global", "i8042.kbd-throttle=on"]
        self.qemu = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(folder, "qemu.log"), "wb"))
        self.qmp = None
        try:
            self.qmp = Qmp(connect(socket_path, self.qemu, self.folder, "QMP", seconds=20), self.folder)
        except BaseException:
            self.stop()
            raise

    def execute(self, name, **arguments):
        """A QMP command; its answer's return value."""
        return self.qmp.command(name, **arguments)

    def memory(self, address, count):
        """count bytes of guest memory from address, through HMP's xp."""
        text = self.execute("human-monitor-command", **{"command-line": "xp /%dbx 0x%x" % (count, address)})
        data = bytearray()
        for line in text.splitlines():
            data += bytes(int(word, 16) for word in line.partition(":")[2].split())
        if len(data) != count:
            raise MachineError("xp gave %d bytes of %d" % (len(data), count))
        return bytes(data)

    def screen(self, rows=25):
        """The text screen's rows as code page 866 text, blanks kept."""
        cells = self.memory(0xB8000, rows * COLUMNS * 2)[0::2]
        return [cells[r * COLUMNS:(r + 1) * COLUMNS].decode("cp866") for r in range(rows)]

    def wait_for(self, found, what, seconds=SCREEN_SECONDS, rows=25):
        """Polls the screen (of so many rows) until found(rows) is true; its value."""
        deadline = time.monotonic() + seconds
        height = rows
        while True:
            rows = self.screen(height)
            value = found(rows)
            if value:
                return value
            if self.qemu.poll() is not None:
                raise MachineError("the machine stopped while waiting for %s" % what)
            if time.monotonic() > deadline:
                raise MachineError("no %s on the screen after %d s; it shows:\n%s"
                                   % (what, seconds, show(rows)))
            time.sleep(0.1)

    def wait_line(self, text, seconds=SCREEN_SECONDS, rows=25):
        """Waits for a row that reads text (trailing blanks aside); its number."""
        def row_of(rows):
            for number, row in enumerate(rows):
                if row.rstrip() == text:
                    return number + 1
            return 0
        return self.wait_for(row_of, repr(text), seconds, rows) - 1

    def key(self, *qcodes):
        """Presses the keys together (in this order, let go in reverse), then
        keeps the pace. A late answer from qemu is noted for pace_problem."""
        started = time.monotonic()
        self.execute("send-key", keys=[{"type": "qcode", "data": q} for q in qcodes], **{"hold-time": HOLD_MS})
        answered = (time.monotonic() - started) * 1000
        self.sent += 1
        if answered > LATE_MS:
            self.late.append(("qemu answered send-key %s after %.0f ms" % ("+".join(qcodes), answered), answered))
        time.sleep(HOLD_MS / 1000)
        released = time.monotonic()
        ticks = self.ticks()
        # Two ticks take a tick's time at least: no look before then (each
        # look is a monitor command, a millisecond of qemu's processor).
        time.sleep((GUEST_TICKS - 1) / TICKS_PER_SECOND)
        while (self.ticks() - ticks) % 0x10000 < GUEST_TICKS:
            if time.monotonic() - released > SCREEN_SECONDS:
                raise MachineError("the machine's clock stopped (its tick count stays %d)" % ticks)
            time.sleep(0.01)
        waited = time.monotonic() - released
        if waited * 1000 > GUEST_LATE_MS:
            self.late.append(("the guest took %.0f ms for %d ticks after %s" % (waited * 1000, GUEST_TICKS,
                                                                             "+".join(qcodes)), waited * 1000))
        time.sleep(max(0, PAUSE_MS / 1000 - waited))

    def ticks(self):
        return int.from_bytes(self.memory(BIOS_TICKS, 2), "little")

    def keys(self, chords):
        """chords: a sequence of qcodes or tuples of qcodes pressed together."""
        for chord in chords:
            self.key(*((chord,) if isinstance(chord, str) else chord))

    def pace_problem(self):
        """Why the keys sent so far were not at the pace, or ""."""
        if not self.late:
            return ""
        worst, _ = max(self.late, key=lambda late: late[1])
        return ("%d of %d keys were not sent at the pace (qemu's answer within %d ms, the guest's %d ticks "
                "within %d ms); the worst: %s" % (len(self.late), self.sent, LATE_MS, GUEST_TICKS, GUEST_LATE_MS,
                                                  worst))

    def quit(self):
        """Stops the machine (its disk writes done) and waits for qemu."""
        try:
            self.execute("quit")
        except (MachineError, OSError):
            pass
        try:
            self.qemu.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.qemu.kill()
            self.qemu.wait()

    def files(self):
        """The files in the floppy's root after the machine stopped: name -> bytes."""
        out = os.path.join(self.folder, "got")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        mtools("mcopy", "-n", "-i", self.image, "::/*", out)
        found = {}
        for name in os.listdir(out):
            with open(os.path.join(out, name), "rb") as data:
                found[name.upper()] = data.read()
        return found

    def finish(self):
        """Stops the machine; the files it leaves."""
        self.quit()
        return self.files()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def stop(self):
        if self.qemu.poll() is None:
            self.qemu.kill()
        self.qemu.wait()
        if self.qmp:
            self.qmp.close()
        shutil.rmtree(self.sockets, ignore_errors=True)


def show(rows):
    """Screen rows for a failure message: the non-blank ones, numbered."""
    return "\n".join("    %2d|%s" % (n, row.rstrip()) for n, row in enumerate(rows) if row.strip())
