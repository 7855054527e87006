"""A FreeDOS machine: qemu-system-i386 (SeaBIOS, qemu's 8042 keyboard
controller, a VGA BIOS) restored from a state saved once the FreeDOS boot
floppy had booted, with a copy of that floppy holding the case's files and
its batch, CASE.BAT, put on with mtools; files are taken off after the
machine has stopped.

Keys go in through QMP's send-key, one key (or chord) at a time at a fixed
pace: each is held HOLD_MS, and the next goes PAUSE_MS after its release.
What the guest made of them is read from the text screen (B800h) or from
the files it wrote.
"""
import hashlib
import mmap
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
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
PIT_TICKS_PER_SECOND = 1193182 / 65536
LAG_TICKS = 2               # how far behind its phase the guest's clock may fall
# A send-key that qemu took longer than this to answer, or a guest that took
# longer than GUEST_LATE_MS for its ticks, was not at the pace.
LATE_MS = PAUSE_MS
GUEST_LATE_MS = 1000
COLUMNS = 80
RAM_BYTES = 16 << 20
VIDEO_MEMORY = 0xA0000      # where the RAM that map_memory maps stops being the guest's

# The booted floppy's AUTOEXEC.BAT: the first boot waits at PAUSE, where its
# state is saved; a restored machine gets GO_KEY there and runs the case's
# CASE.BAT, as a restart (Ctrl+Alt+Del) does at once.
BOOTED = "@@booted"
BOOT_BATCH = "\r\n".join(["@ECHO OFF", "IF EXIST A:\\CASE.BAT GOTO case", "ECHO " + BOOTED, "PAUSE>NUL",
                           ":case", "A:\\CASE.BAT", ""]).encode()
GO_KEY = "ret"
# The kernel halts the processor while DOS waits for a key, as FreeDOS
# installs itself: a waiting machine then leaves the host's core free.
IDLE_HALT = b"\r\nIDLEHALT=1\r\n"
# SeaBIOS reports no change line, so FreeDOS takes a floppy for another only
# when it was last read more than 37 ticks ago: the state is saved later than
# that, and the case's floppy is read afresh (its FAT and folder too).
UNREAD_TICKS = 56
FIRMWARE = "/usr/share/seabios"    # Debian's SeaBIOS and VGA BIOSes, which qemu loads
UNLOADABLE = "cannot-load"     # beside a state's floppy: why qemu could not load the state


def mtools(*words):
    done = subprocess.run(list(words), capture_output=True)
    if done.returncode != 0:
        raise MachineError("%s: %s" % (" ".join(words[:2]), done.stderr.decode(errors="replace").strip()))
    return done.stdout


def command(image, socket_path, machine, vga, throttle):
    """How every FreeDOS machine is started, booted or restored alike. Its
    memory is a memfd, which this process maps to read it (see map_memory)."""
    words = ["qemu-system-i386", "-M", machine, "-cpu", "486", "-m", "%dM" % (RAM_BYTES >> 20), "-vga", vga,
             "-object", "memory-backend-memfd,id=pc.ram,size=%d" % RAM_BYTES, "-machine", "memory-backend=pc.ram",
             "-drive", "file=%s,if=floppy,index=0,format=raw" % image.replace(",", ",,"), "-boot", "a",
             "-display", "none", "-qmp", "unix:%s,server=on,wait=off" % socket_path,
             "-monitor", "none", "-serial", "none", "-parallel", "none", "-net", "none"]
    return words + (["-global", "i8042.kbd-throttle=on"] if throttle else [])


class Machine:
    """A qemu process in folder (where its log and screen reads go) on the
    floppy image; incoming: the state file it starts from, paused."""

    def __init__(self, folder, image, machine, vga, throttle, incoming=None):
        self.folder = folder
        self.image = image
        self.late = []          # (key, milliseconds) of send-keys answered late
        self.sent = 0
        self.phase = None       # (tick count, moments before and after it began)
        self.dump = os.path.join(folder, "memory.bin")
        # A socket's path has room for 107 bytes: it lives apart from the folder.
        self.sockets = tempfile.mkdtemp(prefix="zuv-freedos-")
        socket_path = os.path.join(self.sockets, "qmp")
        words = command(image, socket_path, machine, vga, throttle)
        if incoming:
            words += ["-S", "-incoming", "defer"]
        self.qemu = subprocess.Popen(words, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(folder, "qemu.log"), "ab"))
        self.qmp = None
        self.ram = None
        try:
            self.qmp = Qmp(connect(socket_path, self.qemu, self.folder, "QMP", seconds=20), self.folder)
            self.ram = map_memory(self.qemu.pid)
            if incoming:
                self.restore(incoming)
        except BaseException:
            self.stop()
            raise

    def restore(self, state):
        """Loads the state and checks it is the booted machine at its PAUSE."""
        self.qmp.load(state, SCREEN_SECONDS)
        rows = self.screen()
        if BOOTED not in (row.rstrip() for row in rows):
            raise MachineError("the state %s shows no %s:\n%s" % (state, BOOTED, show(rows)))

    def execute(self, name, **arguments):
        """A QMP command; its answer's return value."""
        return self.qmp.command(name, **arguments)

    def memory(self, address, count):
        """count bytes of guest memory from address: of its RAM below the
        video memory read where this process maps it; else a few through HMP's
        xp, more through pmemsave (xp's text of a screen costs qemu twice the
        processor, and Python more). Each command costs qemu a millisecond."""
        if self.ram is not None and address + count <= VIDEO_MEMORY:
            data = self.ram[address:address + count]
        elif count <= 16:
            text = self.execute("human-monitor-command", **{"command-line": "xp /%dbx 0x%x" % (count, address)})
            data = bytes(int(word, 16) for line in text.splitlines() for word in line.partition(":")[2].split())
        else:
            self.execute("pmemsave", val=address, size=count, filename=self.dump)
            with open(self.dump, "rb") as dump:
                data = dump.read()
        if len(data) != count:
            raise MachineError("guest memory at %x: %d bytes of %d" % (address, len(data), count))
        return data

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
        # Once the phase of the guest's clock is known, the most the count
        # can be at the release needs no look; the first look waits for when
        # it should have moved twice, the next come every 10 ms.
        start = self.most_ticks(released)
        target = (self.ticks() if start is None else start) + GUEST_TICKS
        time.sleep(max(self.due(target, released) - released, (GUEST_TICKS - 1) / TICKS_PER_SECOND))
        looked = None
        while True:
            asked = time.monotonic()
            now = self.ticks()
            seen = time.monotonic()
            if looked is not None and now != looked[0] and seen - looked[1] < 0.025:
                self.phase = (now, looked[1], seen)            # it began between the two looks
            most = self.most_ticks(seen)
            if most is not None and not 0 <= (most - now) % 0x10000 <= LAG_TICKS:
                # Not where the phase puts it: the guest fell behind, or a
                # restart set the count anew. Two ticks from this look, then.
                self.phase = None
                target = now + GUEST_TICKS
            if (now - target) % 0x10000 < 0x8000:
                break
            if seen - released > SCREEN_SECONDS:
                raise MachineError("the machine's clock stopped (its tick count stays %d)" % now)
            looked = (now, asked)
            time.sleep(0.01)
        waited = time.monotonic() - released
        if waited * 1000 > GUEST_LATE_MS:
            self.late.append(("the guest took %.0f ms for %d ticks after %s" % (waited * 1000, GUEST_TICKS,
                                                                             "+".join(qcodes)), waited * 1000))
        time.sleep(max(0, PAUSE_MS / 1000 - waited))

    def most_ticks(self, moment):
        """The most the guest's tick count can be at moment (of time.monotonic)
        by the phase of its clock (the PIT's 18.2 Hz, never faster); None
        when the phase is not known."""
        if self.phase is None:
            return None
        value, earliest, _ = self.phase
        return (value + int((moment - earliest) * PIT_TICKS_PER_SECOND)) % 0x10000

    def due(self, count, released):
        """When the guest's tick count should reach count, a little after
        (no later than GUEST_TICKS + 1 ticks after released)."""
        if self.phase is None:
            return released
        value, _, latest = self.phase
        ahead = (count - value) % 0x10000
        return min(latest + ahead / PIT_TICKS_PER_SECOND + 0.002, released + (GUEST_TICKS + 1) / TICKS_PER_SECOND)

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
        if self.ram is not None:
            self.ram.close()
            self.ram = None
        shutil.rmtree(self.sockets, ignore_errors=True)


def map_memory(pid):
    """The guest's RAM, qemu's memfd, mapped to be read; None when it cannot
    be (no /proc): the machine's memory is then read through the monitor."""
    fds = "/proc/%d/fd" % pid
    try:
        for fd in os.listdir(fds):
            if os.readlink(os.path.join(fds, fd)).startswith("/memfd:memory-backend-memfd"):
                with open(os.path.join(fds, fd), "rb") as ram:
                    mapped = mmap.mmap(ram.fileno(), 0, mmap.MAP_SHARED, mmap.PROT_READ)
                if len(mapped) == RAM_BYTES:
                    return mapped
                mapped.close()
    except OSError:
        pass
    return None


def start_case(folder, floppy, files, batch, states, machine="pc", vga="std", throttle=True):
    """A machine in folder restored from the booted state of its settings
    (made under states when missing), with files (name -> bytes) and the
    batch's text as CASE.BAT in the floppy's root, running."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    files = {**files, "CASE.BAT": batch}
    put = os.path.join(folder, "put")
    os.makedirs(put)
    for name, data in files.items():
        with open(os.path.join(put, name), "wb") as out:
            out.write(data)
    image = os.path.join(folder, "floppy.img")
    for attempt in (1, 2, 3):
        booted_image, state = booted(floppy, states, machine, vga, throttle)
        shutil.copyfile(booted_image, image)
        mtools("mcopy", "-o", "-i", image, *[os.path.join(put, name) for name in files], "::/")
        if state is None:                      # this qemu cannot load it: CASE.BAT runs on the boot
            return Machine(folder, image, machine, vga, throttle)
        made = os.stat(state)
        try:
            m = Machine(folder, image, machine, vga, throttle, incoming=state)
            break
        except (MachineError, OSError) as error:
            # One made by this run that does not load is no stale cache.
            forget(state, made, last_line(os.path.join(folder, "qemu.log")) or error,
                   for_good=attempt == 2 or os.path.dirname(state) in _made)
    else:
        raise MachineError("no booted state of %s %s loads (see %s/qemu.log)" % (machine, vga, folder))
    m.execute("cont")
    m.key(GO_KEY)
    return m


_locks = {}
_made = set()               # the states' folders this run made
_locks_lock = threading.Lock()
_digests = {}


def last_line(path):
    with open(path, "rb") as log:
        lines = log.read().decode(errors="replace").strip().splitlines()
    return lines[-1] if lines else ""


def lock_of(key):
    with _locks_lock:
        return _locks.setdefault(key, threading.Lock())


def digest_of(*parts):
    digest = hashlib.sha256()
    for part in parts:
        digest.update(hashlib.sha256(part).digest())
    return digest.hexdigest()


def state_name(floppy, machine, vga, throttle):
    """The booted state's folder name: its settings and a digest of all it
    comes from (the floppy, what is added to it, qemu's command line and
    version, and the BIOSes, whose copies in memory the state carries)."""
    with _locks_lock:
        if floppy not in _digests:
            with open(floppy, "rb") as data:
                parts = [data.read(), BOOT_BATCH, IDLE_HALT, b"%d" % UNREAD_TICKS,
                         subprocess.run(["qemu-system-i386", "--version"], capture_output=True).stdout]
            for name in sorted(os.listdir(FIRMWARE)) if os.path.isdir(FIRMWARE) else []:
                with open(os.path.join(FIRMWARE, name), "rb") as data:
                    parts += [name.encode(), data.read()]
            _digests[floppy] = digest_of(*parts)
    words = "\0".join(command("IMAGE", "SOCKET", machine, vga, throttle)).encode()
    return "%s-%s-%s-%s" % (machine, vga, "throttled" if throttle else "at-once",
                            digest_of(_digests[floppy].encode(), words)[:16])


def booted(floppy, states, machine, vga, throttle):
    """(floppy image, state file) of the booted machine, made when missing;
    no state file when this qemu could not load the one it made."""
    name = state_name(floppy, machine, vga, throttle)
    folder = os.path.join(states, name)
    with lock_of(name):
        if not os.path.isfile(os.path.join(folder, "state")) and not os.path.isfile(os.path.join(folder, UNLOADABLE)):
            make_state(floppy, states, folder, machine, vga, throttle)
    state = os.path.join(folder, "state")
    return os.path.join(folder, "floppy.img"), state if os.path.isfile(state) else None


def make_state(floppy, states, folder, machine, vga, throttle):
    """Boots the floppy with BOOT_BATCH and saves the machine at its PAUSE,
    in a folder of its own renamed to folder when whole."""
    os.makedirs(states, exist_ok=True)
    shutil.rmtree(folder, ignore_errors=True)
    work = tempfile.mkdtemp(dir=states, prefix=os.path.basename(folder) + ".")
    try:
        image = os.path.join(work, "floppy.img")
        shutil.copyfile(floppy, image)
        config = mtools("mtype", "-i", image, "::/CONFIG.SYS").rstrip(b"\r\n\x1a") + IDLE_HALT
        for name, data in (("CONFIG.SYS", config), ("AUTOEXEC.BAT", BOOT_BATCH)):
            with open(os.path.join(work, name), "wb") as out:
                out.write(data)
        mtools("mcopy", "-o", "-i", image, os.path.join(work, "CONFIG.SYS"), os.path.join(work, "AUTOEXEC.BAT"), "::/")
        m = Machine(work, image, machine, vga, throttle)
        try:
            m.wait_line(BOOTED)
            booted_at = m.ticks()
            while (m.ticks() - booted_at) % 0x10000 < UNREAD_TICKS:
                if m.qemu.poll() is not None:
                    raise MachineError("the machine stopped at its PAUSE (see %s/qemu.log)" % work)
                time.sleep(0.2)
            m.qmp.save(os.path.join(work, "state"))
        finally:
            m.quit()
            m.stop()
        try:
            os.rename(work, folder)
        except OSError:
            if not os.path.isfile(os.path.join(folder, "state")):   # else another run made it first
                raise
        _made.add(folder)
        settings = os.path.basename(folder).rsplit("-", 1)[0] + "-"
        for old in os.listdir(states):                 # the same settings' states of another floppy or qemu
            if old.startswith(settings) and "." not in old and old != os.path.basename(folder):
                shutil.rmtree(os.path.join(states, old), ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def forget(state, made, error, for_good):
    """Throws away a state that did not load (unless another was made since);
    for_good: a fresh one did not load either, so these machines boot afresh
    until qemu or the floppy changes (qemu 7.2 cannot load -M isapc -vga cirrus)."""
    folder = os.path.dirname(state)
    with lock_of(os.path.basename(folder)):
        try:
            now = os.stat(state)
        except FileNotFoundError:
            return
        if (now.st_ino, now.st_mtime_ns) != (made.st_ino, made.st_mtime_ns):
            return
        if for_good:
            print("freedos: qemu cannot load the booted state %s (%s): its machines boot afresh"
                  % (folder, error), flush=True)
            with open(os.path.join(folder, UNLOADABLE), "w") as note:
                note.write("%s\n" % error)
            os.remove(state)
        else:
            print("freedos: the booted state %s did not load (%s): it is made again" % (folder, error), flush=True)
            shutil.rmtree(folder, ignore_errors=True)


def show(rows):
    """Screen rows for a failure message: the non-blank ones, numbered."""
    return "\n".join("    %2d|%s" % (n, row.rstrip()) for n, row in enumerate(rows) if row.strip())
