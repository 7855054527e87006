"""The second DOS machine: DOSBox-X, run headless under Node by
tests/dos/dosbox-x.js (the npm package emulators, installed into
tests/dos/node_modules by tools/install-deps --test).

    with DosboxX(batch, files, cputype="286") as machine:
        machine.wait_for("READY.TXT")
        machine.type_keys(["q", "rctrl", "q"])
        machine.finish()
        out = machine.files()["OUT.TXT"]

C: is a folder of its own holding files (name, "SUB/NAME": bytes); batch
(lines) runs there as RUN.BAT. Keys go in by GLFW key code, as a keyboard
would press and release them."""

import base64
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import threading

HERE = pathlib.Path(__file__).resolve().parent
RUNNER = HERE / "dosbox-x.js"
PACKAGE = HERE / "node_modules" / "emulators"

CPUTYPES = ("8086", "286", "386")
MACHINES = ("svga_s3", "ega")
# Slow enough for a 286, quick enough that a run takes seconds.
CYCLES = "fixed 5000"
RUN_SECONDS = 40
# A machine that stops answering (Node stuck) is ended after this long.
LIFETIME_SECONDS = 120
KEY_PAUSE_MS = 60
# V8 compiles the emulator's WebAssembly with its baseline compiler only:
# optimising the whole of DOSBox-X again at every start cost more processor
# than the runs themselves (3.6 s against 1.9 s a run; the emulated machine's
# pace is its fixed cycles, not the host's speed).
NODE_FLAGS = ["--liftoff-only"]

# GLFW key codes.
KEYS = {"space": 32, "'": 39, ",": 44, "-": 45, ".": 46, "/": 47, ";": 59, "=": 61,
        "[": 91, "\\": 92, "]": 93, "`": 96,
        "esc": 256, "enter": 257, "tab": 258, "backspace": 259, "insert": 260, "delete": 261,
        "right": 262, "left": 263, "down": 264, "up": 265, "pgup": 266, "pgdn": 267,
        "home": 268, "end": 269, "capslock": 280, "scrolllock": 281, "numlock": 282, "pause": 284,
        "lshift": 340, "lctrl": 341, "lalt": 342, "rshift": 344, "rctrl": 345, "ralt": 346}
KEYS.update({chr(c): c for c in range(ord("0"), ord("9") + 1)})
KEYS.update({chr(c).lower(): c for c in range(ord("A"), ord("Z") + 1)})
KEYS.update({f"f{n}": 289 + n for n in range(1, 13)})
# The keys' X keysym names too, as the DOSBox checks type them.
KEYS.update({x: KEYS[ours] for x, ours in (
    ("grave", "`"), ("minus", "-"), ("equal", "="), ("bracketleft", "["), ("bracketright", "]"),
    ("semicolon", ";"), ("apostrophe", "'"), ("backslash", "\\"), ("comma", ","), ("period", "."), ("slash", "/"),
    ("escape", "esc"), ("return", "enter"), ("caps_lock", "capslock"))})


def missing():
    """Why this machine cannot run here, or "" when it can (a DosboxX
    that cannot run raises MachineError with it)."""
    if shutil.which("node") is None:
        return "node is missing (tools/install-deps --test installs it)"
    if not PACKAGE.exists():
        return f"{PACKAGE} is missing (tools/install-deps --test installs it)"
    return ""


def start_node():
    """(process, its answers, its log) of a new Node running RUNNER."""
    answers, theirs = os.pipe()
    # What Node and the emulator say, for the message when they fail.
    log = tempfile.TemporaryFile()
    process = subprocess.Popen(["node", *NODE_FLAGS, str(RUNNER), str(theirs)], stdin=subprocess.PIPE,
                               stdout=log, stderr=log, pass_fds=(theirs,), text=True)
    os.close(theirs)
    return process, os.fdopen(answers, encoding="ascii"), log


class MachineError(RuntimeError):
    pass


class EmulatorCrash(MachineError):
    """The emulator itself failed (a WebAssembly run-time error): its console
    device now and then does so in the middle of a write, whatever the
    program."""


def key_code(key):
    if isinstance(key, int):
        return key
    try:
        return KEYS[key.lower()]
    except KeyError:
        raise MachineError(f"no GLFW code for the key {key!r}") from None


class DosboxX:
    """One DOSBox-X running batch; a context manager that ends it."""

    def __init__(self, batch, files, cputype="386", machine="svga_s3", cycles=CYCLES):
        if cputype not in CPUTYPES or machine not in MACHINES:
            raise MachineError(f"no such machine: cputype {cputype}, {machine}")
        why = missing()
        if why:
            raise MachineError(f"no DOSBox-X: {why}")
        # A Node of its own: machines started in a Node that had run one
        # before crashed ("null function") on a loaded host of two cores, in
        # each of three attempts; reusing Nodes saved only 5 % of the stage.
        self.process, self.answers, self.log = start_node()
        # Where this machine's messages begin in the log.
        self.log_start = self.log.seek(0, os.SEEK_END)
        self.expired = False
        self.watchdog = threading.Timer(LIFETIME_SECONDS, self.expire)
        self.watchdog.daemon = True
        self.watchdog.start()
        try:
            self.ask({"start": {"cputype": cputype, "machine": machine, "cycles": cycles, "batch": list(batch),
                                "files": {name: base64.b64encode(data).decode() for name, data in files.items()}}})
        except MachineError:
            self.close()
            raise

    def expire(self):
        self.expired = True
        self.process.kill()

    def ask(self, request):
        try:
            self.process.stdin.write(json.dumps(request) + "\n")
            self.process.stdin.flush()
        except OSError as error:
            raise MachineError(f"DOSBox-X no longer listens: {error}") from None
        line = self.answers.readline()
        if not line:
            self.process.wait()
            if "RuntimeError" in self.last_words():
                raise EmulatorCrash(f"DOSBox-X crashed during {next(iter(request))!r}: {self.last_words()}")
            raise MachineError(f"DOSBox-X ended without answering {next(iter(request))!r}: {self.last_words()}")
        answer = json.loads(line)
        if "error" in answer:
            raise MachineError(f"DOSBox-X: {answer['error']}")
        return answer

    def last_words(self):
        """The end of what Node and the emulator wrote."""
        self.log.seek(self.log_start)
        lines = [line for line in self.log.read().decode(errors="replace").splitlines() if line.strip()]
        said = [line for line in lines if "Error" in line or "error" in line][:2] + lines[-1:]
        return " | ".join(line[:300] for line in said) or "nothing"

    def wait_for(self, name, seconds=RUN_SECONDS):
        """Whether the file name appeared on C: within seconds."""
        return self.ask({"wait": name, "seconds": seconds})["ok"]

    def finish(self, seconds=RUN_SECONDS):
        """Whether the batch ran to its end within seconds."""
        return self.ask({"finish": seconds})["ok"]

    def key_events(self, events):
        """Sends (key, pressed, pause in ms) events, in order."""
        self.ask({"keys": [[key_code(key), bool(pressed), pause] for key, pressed, pause in events]})

    def type_keys(self, keys, pause=KEY_PAUSE_MS):
        """Presses and releases each key; a tuple of keys is a chord (pressed
        in order, released in reverse)."""
        events = []
        for key in keys:
            chord = key if isinstance(key, tuple) else (key,)
            events += [(k, True, pause) for k in chord]
            events += [(k, False, pause) for k in reversed(chord)]
        self.key_events(events)

    def files(self):
        """Every file on C: by its path as DOS wrote it, but RUN.BAT."""
        return {name: base64.b64decode(data) for name, data in self.ask({"files": True})["files"].items()}

    def close(self):
        """Ends the machine and its Node."""
        if self.process.poll() is None:
            try:
                self.ask({"exit": True})
            except (MachineError, OSError):
                pass
        self.watchdog.cancel()
        self.process.kill()
        self.process.wait()
        self.answers.close()
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


ATTEMPTS = 3


def again_after_crash(run, attempts=ATTEMPTS):
    """run() (a whole run on a DosboxX of its own), made again when the
    emulator crashes in it, attempts times in all."""
    for attempt in range(attempts):
        try:
            return run()
        except EmulatorCrash:
            if attempt == attempts - 1:
                raise
    return None


def shared_else_alone(items, what, shared, alone):
    """(results, notes): shared(attempts), the items' runs on one machine;
    when the emulator crashes on it and the items share it (a crash costs
    every run on the machine), alone(item) for each, on a machine of its own
    with its own attempts, and a note for each saying so. what names the
    items in the note."""
    try:
        return shared(1 if len(items) > 1 else ATTEMPTS), [""] * len(items)
    except EmulatorCrash as error:
        if len(items) == 1:
            raise
        note = (f"made again on a machine of its own: the one it shared with {len(items) - 1} other {what} "
                f"crashed ({error})")
        return [alone(item) for item in items], [note] * len(items)


def run_batch(batch, files, cputype="386", machine="svga_s3", seconds=RUN_SECONDS, attempts=ATTEMPTS):
    """Runs batch to its end; (whether it ended in time, the files on C:).
    A run in which the emulator crashes is made again, attempts times in all."""
    def run():
        with DosboxX(batch, files, cputype, machine) as dos:
            ended = dos.finish(seconds)
            return ended, dos.files()
    return again_after_crash(run, attempts)
