"""A Linux test machine: Debian's kernel in qemu (TCG) on an initramfs of ours.

The guest's /init runs each line sent on its second serial port as a shell
command; what the commands print comes back on that port, the bytes a
reader on a virtual console records as "typed XX XX" lines among it. Keys
go in through QMP's send-key: the emulated PS/2 keyboard, i8042 and atkbd.
"""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from qemu_link import MachineError, Qmp, connect  # noqa: E402
from serial_lines import SerialLines  # noqa: E402

BOOT_SECONDS = 300  # a loaded machine of 2 cores boots them in about 50 s
LOAD_SECONDS = 60  # a saved machine loads in well under a second
ANSWER_SECONDS = 30
# A key is held this long; the next one goes after the release and a pause,
# since qemu's PS/2 queue drops keys sent back to back.
HOLD_MS = 20
PAUSE_SECONDS = 0.04


# The display's id. A keyboard plugged in with display=SCREEN takes the keys
# sent to it (key(..., device=SCREEN)); send-key keeps going to the PS/2 one.
SCREEN = "screen"


def machine_words(kernel, initrd):
    """qemu and the machine it emulates, the same for a machine booted and
    for one started from a booted one's saved state (which they key)."""
    return ["qemu-system-x86_64", "-machine", "pc", "-accel", "tcg", "-m", "256", "-smp", "1",
            "-display", "none", "-vga", "none", "-device", "VGA,id=%s" % SCREEN, "-usb", "-nic", "none",
            "-no-reboot", "-kernel", kernel, "-initrd", initrd,
            # no_timer_check: on a slow host the kernel's check of the timer
            # interrupt can fail under TCG, and the boot then stops with a panic.
            "-append", "console=ttyS0 loglevel=4 panic=-1 no_timer_check"]


class Machine(SerialLines):
    """A machine booted from the kernel and the initramfs, or, given state
    (a file save() wrote), the machine saved there, running on from where it
    was: its boot (about 10 s of a core under TCG) is then not done again."""

    def __init__(self, folder, kernel, initrd, state=None):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        for name in ("serial", "qmp"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                os.unlink(path)
        SerialLines.__init__(self)
        self.typed = bytearray()
        self.cad = 0
        self.sequence = 0
        self.log = open(os.path.join(folder, "serial.log"), "wb")
        words = machine_words(kernel, initrd) + [
            "-serial", "file:" + os.path.join(folder, "console.log"),
            "-chardev", "socket,id=commands,path=%s,server=on,wait=on" % os.path.join(folder, "serial"),
            "-serial", "chardev:commands",
            "-qmp", "unix:%s,server=on,wait=off" % os.path.join(folder, "qmp")]
        saved = None
        if state:
            saved = os.open(state, os.O_RDONLY)  # qemu reads the machine from it
            words += ["-incoming", "fd:%d" % saved]
        try:
            self.qemu = subprocess.Popen(words, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=open(os.path.join(folder, "qemu.log"), "wb"),
                                         pass_fds=[] if saved is None else [saved])
        finally:
            if saved is not None:
                os.close(saved)
        self.serial = self.qmp = None
        try:
            self.serial = connect(os.path.join(self.folder, "serial"), self.qemu, self.folder, "serial")
            threading.Thread(target=self.read_serial, daemon=True).start()
            qmp = connect(os.path.join(self.folder, "qmp"), self.qemu, self.folder, "qmp")
            started = time.monotonic()
            if state:
                try:
                    qmp.settimeout(LOAD_SECONDS)
                    self.qmp = Qmp(qmp, self.folder)
                    self._wait_loaded()
                    qmp.settimeout(None)
                except (MachineError, OSError) as error:
                    if self.qmp is None:
                        qmp.close()
                    raise MachineError("qemu did not load %s: %s" % (state, self._qemu_said() or error)) from error
            else:
                self.qmp = Qmp(qmp, self.folder)
                self.wait(lambda: "machine ready" in self.lines, BOOT_SECONDS, "the machine to boot")
            self.up_seconds = time.monotonic() - started
        except BaseException:
            self.stop()
            raise

    def _wait_loaded(self):
        """Until the saved machine runs here and its shell answers. Nothing
        goes to the serial port before: the loaded state would overwrite what
        the port had taken. The machine was saved stopped, so it stays paused
        once loaded until told to go on."""
        deadline = time.monotonic() + LOAD_SECONDS
        while True:
            status = self.command("query-status")["status"]
            if status == "paused":
                self.command("cont")
            elif status == "running":
                break
            elif status != "inmigrate":
                raise MachineError("the saved machine is %s, not running (see %s)" % (status, self.folder))
            if time.monotonic() >= deadline:
                raise MachineError("timed out loading the saved machine (see %s)" % self.folder)
            time.sleep(0.02)
        self.run("true")

    def _qemu_said(self):
        """qemu's last line of error, once it ended (in a second at most)."""
        try:
            self.qemu.wait(1)
        except subprocess.TimeoutExpired:
            return ""
        with open(os.path.join(self.folder, "qemu.log"), "rb") as log:
            lines = log.read().decode("utf-8", "replace").strip().splitlines()
        return lines[-1] if lines else ""

    def save(self, path):
        """The machine, stopped, saved into path for Machine(..., state=path);
        written under a name of its own and renamed when whole."""
        partial = "%s.%d.partial" % (path, os.getpid())
        try:
            self.qmp.save(partial)
        except MachineError as error:
            if os.path.exists(partial):
                os.unlink(partial)
            raise MachineError("qemu could not save the machine into %s: %s" % (path, error)) from error
        os.replace(partial, path)

    def take_line(self, text):
        # The reader's bytes and the Ctrl+Alt+Del marks are kept apart.
        if text.startswith("typed ") and text != "typed ready":
            self.typed += bytes(int(x, 16) for x in text.split()[1:])
        elif text == "@@cad":
            self.cad += 1
        else:
            self.lines.append(text)

    def run(self, shell_line, seconds=ANSWER_SECONDS, pause_after=None):
        """Runs a shell line in the guest; the lines it printed. pause_after
        (characters, seconds): the line sent in two, that long apart."""
        self.sequence += 1
        marker = "@@done %d" % self.sequence
        with self.lock:
            start = len(self.lines)
        line = ("%s; echo '%s'\n" % (shell_line, marker)).encode()
        if pause_after:
            split, pause = pause_after
            self.serial.sendall(line[:split])
            time.sleep(pause)
            line = line[split:]
        self.serial.sendall(line)
        self.wait(lambda: marker in self.lines[start:], seconds, repr(shell_line))
        with self.lock:
            return self.lines[start:self.lines.index(marker, start)]

    def start_reader(self, tty="/dev/tty1"):
        """A reader of the typed bytes on tty, open from now on."""
        with self.lock:
            start = len(self.lines)
        self.serial.sendall(("vt_probe read %s &\n" % tty).encode())
        self.wait(lambda: "typed ready" in self.lines[start:], ANSWER_SECONDS, "the reader on " + tty)

    def key(self, *qcodes, device=None):
        """Presses the keys together and lets them go again."""
        keys = [{"type": "qcode", "data": q} for q in qcodes]
        if device is None:
            self.command("send-key", keys=keys, **{"hold-time": HOLD_MS})
        else:
            down = [{"type": "key", "data": {"down": True, "key": k}} for k in keys]
            up = [{"type": "key", "data": {"down": False, "key": k}} for k in reversed(keys)]
            self.command("input-send-event", device=device, events=down)
            time.sleep(HOLD_MS / 1000)
            self.command("input-send-event", device=device, events=up)
        time.sleep(HOLD_MS / 1000 + PAUSE_SECONDS)

    def type_key(self, expected, *qcodes, seconds=5):
        """Presses a key and waits for its bytes to arrive; the bytes that did."""
        with self.lock:
            start = len(self.typed)
        self.key(*qcodes)
        try:
            self.wait(lambda: len(self.typed) - start >= len(expected), seconds, "typed bytes")
        except MachineError:
            pass
        with self.lock:
            return bytes(self.typed[start:])

    def wait_cad(self, count, seconds=5):
        try:
            self.wait(lambda: self.cad >= count, seconds, "Ctrl+Alt+Del")
        except MachineError:
            pass
        return self.cad

    def stop(self):
        if self.qemu.poll() is None:
            self.qemu.kill()
        self.qemu.wait()
        for channel in (self.serial, self.qmp):
            if channel:
                channel.close()
        self.log.close()
