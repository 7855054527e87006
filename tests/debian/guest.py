"""A Debian 12 machine in qemu (TCG): the cached image under a qcow2 overlay
of its own, booted or started from a saved state (boot_state.py), the run's
files on a read-only 9p share (/mnt/run).

The image's test-channel unit runs each line sent on the second serial port
as a root shell command and answers there. Keys go in through QMP: send-key
into the emulated PS/2 keyboard, input-send-event into a USB keyboard
plugged in with display=SCREEN.
"""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from qemu_link import MachineError, Qmp, connect  # noqa: E402
from serial_lines import SerialLines  # noqa: E402

BOOT_SECONDS = 300
ANSWER_SECONDS = 60
# A key is held this long and the next one goes after a pause: qemu's PS/2
# queue drops keys sent back to back on a busy host.
HOLD_MS = 20
PAUSE_SECONDS = 0.04
SCREEN = "screen"
READY = "machine ready"


def command(image, folder, share, disk, cpus=1):
    """qemu's command line of a machine working in folder on the qcow2 disk.
    One machine for every group, so that all can start from one saved
    machine: a virtio-vga, a DRM device for wlroots and the console's frame
    buffer, and a USB controller for the keyboard a case plugs in."""
    append = "root=/dev/vda rw console=ttyS0 quiet panic=-1 no_timer_check systemd.show_status=0"
    return ["qemu-system-x86_64", "-machine", "pc", "-accel", "tcg", "-m", "1536", "-smp", str(cpus),
            "-display", "none", "-vga", "none", "-device", "virtio-vga,id=%s" % SCREEN, "-nic", "none",
            "-device", "qemu-xhci,id=xhci",
            "-kernel", os.path.join(image, "vmlinuz"), "-initrd", os.path.join(image, "initrd.img"),
            "-append", append,
            "-drive", "file=%s,if=virtio,format=qcow2,cache=unsafe" % disk,
            "-virtfs", "local,path=%s,mount_tag=run,security_model=none,readonly=on" % share,
            "-serial", "file:" + os.path.join(folder, "console.log"),
            "-chardev", "socket,id=commands,path=%s,server=on,wait=on" % os.path.join(folder, "serial"),
            "-serial", "chardev:commands",
            "-qmp", "unix:%s,server=on,wait=off" % os.path.join(folder, "qmp")]


def ahead_of_others(line):
    """The command line run before the host's other work, where that is ours
    to say: for what others wait for."""
    return ["nice", "-n", "-10"] + line


def overlay(backing, backing_format, path):
    """A qcow2 disk at path that writes beside backing and leaves it as it is."""
    done = subprocess.run(["qemu-img", "create", "-q", "-f", "qcow2", "-F", backing_format, "-b", backing, path],
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise MachineError("qemu-img create %s: %s" % (path, done.stderr.strip()))


class StateError(MachineError):
    """A saved state that qemu could not load."""


class Machine(SerialLines):
    def __init__(self, folder, image, share, disk, state=None, cpus=1, ahead=False):
        """Boots the image on disk (a qcow2 overlay of the machine's own), or
        with state (a file Machine.save wrote of the same command line, disk
        an overlay over the disk it was saved with) goes on from there.
        ahead: others wait for this machine, which goes before the host's
        other work where it may."""
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        for name in ("serial", "qmp"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                os.unlink(path)
        SerialLines.__init__(self)
        self.sequence = 0
        self.log = open(os.path.join(folder, "serial.log"), "wb")
        self.steps = open(os.path.join(folder, "steps.log"), "w")
        self.started = time.monotonic()
        line = command(image, folder, share, disk, cpus)
        if ahead:  # nice says so only when it cannot, and goes on
            line = ahead_of_others(line)
        if state:
            line += ["-incoming", "defer"]
        self.qemu = subprocess.Popen(line, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     env=dict(os.environ, TMPDIR=folder),
                                     stderr=open(os.path.join(folder, "qemu.log"), "wb"))
        self.serial = self.qmp = None
        try:
            self.serial = connect(os.path.join(self.folder, "serial"), self.qemu, self.folder, "serial")
            threading.Thread(target=self.read_serial, daemon=True).start()
            self.qmp = Qmp(connect(os.path.join(self.folder, "qmp"), self.qemu, self.folder, "qmp"), self.folder)
            started = time.monotonic()
            if state:
                self._restore(state)
            else:
                self.wait_ready(0)
            self.boot_seconds = time.monotonic() - started
        except BaseException:
            self.stop()
            raise

    def _restore(self, state):
        try:
            self.qmp.load(state)
            self.command("cont")  # saved stopped, it loads stopped
            # The clock stood still since the save.
            self.run("date -u -s @%.3f >/dev/null" % time.time())
        except (MachineError, OSError) as error:  # OSError: QMP gone with qemu
            raise StateError("the saved machine %s did not load: %s" % (state, self._last_words() or error))
        self.state = self.run("systemctl is-system-running --wait", BOOT_SECONDS)

    def _last_words(self):
        """qemu's last line on standard error once it ended, else None."""
        try:
            self.qemu.wait(2)
            with open(os.path.join(self.folder, "qemu.log"), errors="replace") as log:
                return [line for line in log.read().splitlines() if line.strip()][-1]
        except (subprocess.TimeoutExpired, OSError, IndexError):
            return None

    def save(self, path):
        """Saves the machine's state to path and leaves it stopped."""
        # Calendar timers would all fall due at once when a restore sets the
        # clock; a mounted 9p share cannot be migrated.
        self.run("systemctl stop '*.timer'; ! mountpoint -q /mnt/run || umount /mnt/run; sync")
        self.qmp.save(path)

    def wait_ready(self, start):
        """The channel up (after line start), then the boot finished."""
        self.wait(lambda: READY in self.lines[start:], BOOT_SECONDS, "the machine to boot")
        self.state = self.run("systemctl is-system-running --wait", BOOT_SECONDS)

    def reboot(self):
        with self.lock:
            start = len(self.lines)
        # Forced: the shutdown's own wait for each unit is no part of the case.
        self.serial.sendall(b"sync; systemctl reboot --force\n")
        self.wait_ready(start)

    def run(self, shell_line, seconds=ANSWER_SECONDS):
        """Runs a shell line in the guest; the lines it printed."""
        self.sequence += 1
        marker = "@@done %d" % self.sequence
        with self.lock:
            start = len(self.lines)
        self.serial.sendall(("(%s) 2>&1; echo; echo '%s'\n" % (shell_line, marker)).encode())
        self.wait(lambda: marker in self.lines[start:], seconds, repr(shell_line))
        with self.lock:
            lines = self.lines[start:self.lines.index(marker, start)]
        self.steps.write("%7.1f s %7.1f s CPU  %s\n" % (time.monotonic() - self.started, self.cpu_seconds(),
                                                         shell_line[:100]))
        self.steps.flush()
        # The echo before the marker ends a last line left open.
        return lines[:-1] if lines and lines[-1] == "" else lines

    def cpu_seconds(self):
        """qemu's processor time so far (user and system)."""
        try:
            with open("/proc/%d/stat" % self.qemu.pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            return 0.0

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

    def stop(self):
        if self.qemu.poll() is None:
            self.qemu.kill()
        self.qemu.wait()
        for channel in (self.serial, self.qmp):
            if channel:
                try:
                    channel.close()
                except OSError:  # a command left unsent to a qemu gone
                    pass
        self.log.close()
        self.steps.close()
