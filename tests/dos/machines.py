"""Running one scenario on each machine: the .COM program in DOSBox, fed by
KEYFEED.COM, and the headless program, each in a fresh folder; both give an
Outcome (exit code, standard output, dumps, the files left in the folder)."""

import dataclasses
import dosbox_x
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import xvfb  # noqa: E402
from keyscript_module import keyscript  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCENARIO_DATA = ROOT / "tests" / "scenarios"

RUN_SECONDS = 30
# Between typed keys (xdotool's delay). DOSBox queues only a few keys ahead
# of the program: at 10 ms a starved DOSBox lost keys of the long reader
# tables beside the whole suite (load 50 and more), at 25 ms it kept them.
KEY_DELAY_MS = 25
# The headless machine's clock: late morning, with a low word large enough
# that the driver ages used here need no borrow from the high byte.
HEADLESS_TICKS = (36864, 10)
TICKS_PER_DAY = 0x1800B0

# cycles: a fixed 50000 runs the suite faster than max (measured on 15 cores:
# 1.5 s against 2.1 s with 15 jobs, 13.6 s against 16.7 s one after the
# other), since a DOSBox at max spins a whole core while the program waits
# for a key; 30000 to 100000 come out about even, 10000 and 200000 slower.
# A run that types keys in a window waits on the typing, not on the
# processor, and DOSBox spends its cycles even on a guest that waits: there
# 3000 are ample (a 25 ms key gap is 75000 instructions) and cost a reader
# table run 1.5 s of processor against 2.4 s at 10000 (7.7 s at max).
CYCLES = 50000
TYPED_CYCLES = 3000
# Nothing looks at the drawn frames (the screens are read from video memory).
FRAMESKIP = 10
DOSBOX_CONFIG = """\
[dosbox]
machine={machine}
[sdl]
output=surface
[render]
frameskip={frameskip}
[cpu]
core=normal
cycles=fixed {cycles}
[dos]
keyboardlayout=none
[mixer]
nosound=true
[midi]
mpu401=none
[autoexec]
{mounts}
mount d {programs}
{start}
exit
"""


@dataclasses.dataclass
class Outcome:
    side: str
    exit_code: object = None        # int, or None when unknown
    stdout: bytes = b""
    dumps: list = dataclasses.field(default_factory=list)
    files: dict = dataclasses.field(default_factory=dict)   # upper-case name: bytes
    seconds: float = 0.0
    problem: str = ""               # the run itself went wrong
    note: str = ""                  # what the run had to do besides, shown with its result


@dataclasses.dataclass
class Builds:
    host: pathlib.Path              # build/host
    dos: pathlib.Path               # build/dos
    tools: pathlib.Path             # build/dos/tools

    def headless(self, program):
        return self.host / f"{program.lower()}_headless"

    def com(self, program):
        return self.dos / f"{program.upper()}.COM"


def compile_keys(name):
    """The binary key script of tests/scenarios/NAME."""
    text = (SCENARIO_DATA / name).read_text(encoding="utf-8")
    return keyscript.script_bytes(keyscript.compile_script(text))


def start_ticks(now, age):
    """(low word, high byte) of the tick count age ticks before now."""
    low, high = now
    start = (high << 16 | low) - age
    if start < 0:
        start += TICKS_PER_DAY
    return start & 0xFFFF, start >> 16 & 0xFF


def headless_block(block, age):
    """The driver block as the headless program gets it: started age ticks
    before the headless clock."""
    low, high = start_ticks(HEADLESS_TICKS, age)
    image = bytearray(block)
    image[0:3] = bytes([low & 0xFF, low >> 8, high])
    return bytes(image)


FOLDER_MARK = "/"


def lay_out_files(folder, scenario):
    """The scenario's files; a name ending in FOLDER_MARK is an empty folder."""
    for name, data in scenario.files.items():
        if name.endswith(FOLDER_MARK):
            (folder / name).mkdir()
        else:
            (folder / name).write_bytes(data)


# A floppy of 1.44 MB whose free space a filler file takes.
FLOPPY_FILLER = "FILLER.BIN"


def free_bytes(image):
    listing = subprocess.run(["mdir", "-i", str(image), "::"], capture_output=True, text=True, check=True)
    for line in listing.stdout.splitlines():
        if line.strip().endswith("bytes free"):
            return int(line.split("bytes free")[0].replace(" ", "").replace(",", ""))
    raise RuntimeError(f"mdir gave no free space: {listing.stdout!r}")


def make_full_floppy(image, folder):
    """A floppy image holding the files of folder and a filler that takes
    every free cluster (mtools)."""
    subprocess.run(["mformat", "-i", str(image), "-C", "-f", "1440", "::"], check=True, capture_output=True)
    for path in sorted(folder.iterdir()):
        subprocess.run(["mcopy", "-i", str(image), str(path), f"::{path.name}"], check=True, capture_output=True)
    filler = image.parent / FLOPPY_FILLER
    filler.write_bytes(bytes(free_bytes(image)))
    subprocess.run(["mcopy", "-i", str(image), str(filler), f"::{FLOPPY_FILLER}"], check=True, capture_output=True)
    filler.unlink()
    if free_bytes(image) != 0:
        raise RuntimeError("the floppy image still has room")


def floppy_files(image, folder):
    """The files the run left on the image, but the filler, by upper-case name."""
    subprocess.run(["mcopy", "-n", "-i", str(image), "::*", str(folder)], check=True, capture_output=True)
    return {name: data for name, data in files_in(folder).items() if name != FLOPPY_FILLER}


def make_read_only(path, immutable):
    """Makes the file read-only for the run. Gives False when root's DOSBox
    could still write it (no immutable files on this file system): the run
    must then drop root's rights."""
    os.chmod(path, 0o444)
    if immutable:
        # Root may write any file, and so may DOSBox run by root; an immutable
        # file stays read-only even then.
        result = subprocess.run(["chattr", "+i", str(path)], capture_output=True, text=True)
        if result.returncode != 0:
            return False
    return True


def open_to_everyone(root):
    """Lets an unprivileged DOSBox use the run's folders."""
    for folder, _, names in os.walk(root):
        os.chmod(folder, 0o777)
        for name in names:
            path = pathlib.Path(folder) / name
            if path.stat().st_mode & 0o222:
                os.chmod(path, 0o666)


def release(folder, names):
    """Takes back what make_read_only did, so the folder can be removed."""
    for name in names:
        path = folder / name
        if path.exists():
            if os.geteuid() == 0:
                subprocess.run(["chattr", "-i", str(path)], capture_output=True)
            os.chmod(path, 0o644)


def files_in(folder):
    return {path.name.upper(): path.read_bytes() for path in sorted(folder.iterdir()) if path.is_file()}


def dumps_in(files):
    """DUMP001.BIN, DUMP002.BIN, ... of files (name: bytes), up to the first missing."""
    dumps = []
    for number in range(1, 1000):
        name = f"DUMP{number:03}.BIN"
        if name not in files:
            break
        dumps.append(files[name])
    return dumps


def read_dumps(folder):
    return dumps_in(files_in(folder))


def load_problem(scenario, reports):
    """The first tool of the batch that did not say it loaded: KEYFEED
    always, ZUV with a driver block, DOSFAULT with a fault to make; reports:
    the files on the results drive by name. "" when all did."""
    for tool, report, used in (("KEYFEED", "FEEDER.TXT", True),
                               ("ZUV", "DRIVER.TXT", scenario.driver is not None),
                               ("DOSFAULT", "FAULT.TXT", bool(scenario.dos_fault))):
        said = reports.get(report, b"")
        if used and b"loaded" not in said:
            return f"{tool} did not load: {said!r}"
    return ""


def errorlevel_ladder(target):
    """Batch lines that leave the exact exit code of the last program in
    target: IF ERRORLEVEL n means n or more."""
    lines = ["SET RC=0"]
    lines += [f"IF ERRORLEVEL {n} SET RC={n}" for n in range(1, 256)]
    lines.append(f"ECHO %RC%> {target}")
    return lines


def output_line(command, number, folder="E:\\"):
    """Batch lines that run command with its output in OUTn.TXT and its
    exact exit code in RCn.TXT, both in folder."""
    return [f"{command} > {folder}OUT{number}.TXT", *errorlevel_ladder(f"{folder}RC{number}.TXT")]


TOOLS = ("KEYFEED", "KEYWAIT", "KEYPROBE", "KEYLOG", "MEMFREE", "FONTDUMP", "HOOK09", "HOOK10", "BLKDUMP", "VECTOR",
         "SCRNDUMP", "DOSFAULT", "READKEYS", "HOOK15", "TICKS")
DEFAULT_LAYOUT = ROOT / "layouts" / "ZUV.KBD"


# The unprivileged user for a DOSBox that must not run as root.
NOBODY = 65534


@dataclasses.dataclass
class DosFolders:
    """A fresh machine's folders: C: the program's working folder, D: the
    programs and tools (the driver with its default layout beside it), E: the
    batch file, the key script and the results."""
    root: pathlib.Path
    work: pathlib.Path
    programs: pathlib.Path
    io: pathlib.Path
    unprivileged: bool = False      # run DOSBox as "nobody" rather than as root
    fault: str = ""                 # a way for this machine to fail (FAULT_VARIABLE)
    runs: int = 1                   # scenarios run one after the other (run_dos_group)

    @staticmethod
    def make(name, builds):
        root = pathlib.Path(tempfile.mkdtemp(prefix=f"zuv-dos-{name}-"))
        folders = DosFolders(root, root / "c", root / "bin", root / "io", fault=machine_fault(name))
        for folder in (folders.work, folders.programs, folders.io):
            folder.mkdir()
        for tool in TOOLS:
            shutil.copy(builds.tools / f"{tool}.COM", folders.programs)
        shutil.copy(builds.com("ZUV"), folders.programs)
        shutil.copy(DEFAULT_LAYOUT, folders.programs)
        return folders

    def dosbox(self, batch, display=None, floppy=None, no_free_space=False, machine="svga_s3", mounted=True):
        """The command that runs batch (lines) in DOSBox, and its environment:
        no window, or one on the X display; C: is the floppy image when given,
        or a folder that DOS sees with no free space; machine DOSBox's machine
        type (its default: a VGA). Not mounted: the batch mounts C: and E:
        itself and runs from F:, the folder io."""
        if self.fault == "timeout":
            batch = ["D:\\KEYWAIT.COM", *batch]     # a key that never comes
        (self.io / "RUN.BAT").write_bytes(("\r\n".join(batch) + "\r\n").encode("ascii"))
        config = self.root / "dosbox.conf"
        if mounted:
            mounts = [drive_c(self.work, floppy, no_free_space), f"mount e {self.io}"]
            start = "c:\ncall e:\\run.bat"
        else:
            mounts, start = [f"mount f {self.io}"], "f:\ncall f:\\run.bat"
        cycles = CYCLES if display is None else TYPED_CYCLES
        config.write_text(DOSBOX_CONFIG.format(machine=machine, mounts="\n".join(mounts), programs=self.programs,
                                               start=start, cycles=cycles, frameskip=FRAMESKIP))
        env = dict(os.environ, HOME=str(self.root))
        if display is None:
            env["SDL_VIDEODRIVER"] = "dummy"
        else:
            env.pop("SDL_VIDEODRIVER", None)
            env["DISPLAY"] = display
        if self.fault == "error":
            raise ValueError(f"{FAULT_VARIABLE} made this machine's runner fail")
        command = ["timeout", "-k", "2", str(self.time_limit())]
        if self.unprivileged:
            open_to_everyone(self.root)
            command += ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"]
        emulator = "zuv-no-such-emulator" if self.fault == "start" else "dosbox"
        return command + [emulator, "-conf", str(config), "-exit"], env

    def time_limit(self):
        """The seconds DOSBox may run."""
        return 1 if self.fault == "timeout" else RUN_SECONDS * self.runs

    def window_class(self):
        """The window class type_keys looks for: DOSBox's."""
        return "zuv-no-such-window" if self.fault == "window" else "dosbox"

    def results(self):
        """The files on E: at the end of the run."""
        if self.fault == "results":
            for path in self.io.iterdir():
                path.unlink()
        return files_in(self.io)


def drive_c(work, floppy=None, no_free_space=False):
    """DOSBox's command that makes C: the folder work, the floppy image
    floppy when given, or work with no free space."""
    mount = f"imgmount c {floppy} -t floppy" if floppy else f"mount c {work}"
    return mount + (" -freesize 0" if no_free_space else "")


def ended_problem(code, folders):
    """What the exit code of the command of folders.dosbox (DOSBox under
    timeout) says went wrong: DOSBox itself always ends with 0. A DOSBox
    that ignored the TERM gets the KILL, which timeout sends to its whole
    process group, itself included: then timeout has no exit code at all."""
    if code in (124, 128 + signal.SIGKILL, -signal.SIGKILL):
        return f"DOSBox did not end within {folders.time_limit()} s"
    if code in (125, 126, 127):
        return f"DOSBox could not be started (exit code {code}; its log is kept with --keep)"
    return ""


# Machines made to fail, for the tests of the runner: KIND:NAME, where NAME
# is the run's (a scenario's name) and KIND one of MACHINE_FAULTS; several
# are separated by commas.
FAULT_VARIABLE = "ZUV_DOS_MACHINE_FAULT"
MACHINE_FAULTS = {"start": "the emulator cannot be started", "window": "its window never appears",
                  "timeout": "it runs out of time", "results": "it leaves no result file",
                  "error": "the runner's own code fails on it",
                  "crash": "DOSBox-X crashes on the machine it shares with other runs"}


def machine_fault(name):
    for fault in filter(None, os.environ.get(FAULT_VARIABLE, "").split(",")):
        kind, _, target = fault.partition(":")
        if kind not in MACHINE_FAULTS:
            raise RuntimeError(f"{FAULT_VARIABLE}: no such fault {kind!r}")
        if target == name:
            return kind
    return ""


def run_dos_commands(commands, builds, io_files, programs=None):
    """Runs tool commands one after the other in one DOSBox, with io_files
    on E: (names may hold a folder: "ENDS/END.KEY") and more programs beside
    the tools on D:. Gives, for each command, its exit code and what it wrote
    to standard output, then the dumps by the folder on E: they were written
    to ("" for E:\\ itself); None when the run failed."""
    folders = DosFolders.make("tools", builds)
    io = folders.io
    try:
        for name, data in io_files.items():
            (io / name).parent.mkdir(parents=True, exist_ok=True)
            (io / name).write_bytes(data)
        for name, data in (programs or {}).items():
            (folders.programs / name).write_bytes(data)
        lines = ["@ECHO OFF", "C:"]
        for number, command in enumerate(commands, 1):
            lines += ["CLS", *output_line(f"D:\\{command}", number)]
        command, env = folders.dosbox(lines)
        subprocess.run(command, env=env, capture_output=True, stdin=subprocess.DEVNULL)
        folders.results()
        results = []
        for number in range(1, len(commands) + 1):
            rc, out = io / f"RC{number}.TXT", io / f"OUT{number}.TXT"
            if not rc.exists():
                return None
            results.append((int(rc.read_text().strip()), out.read_bytes() if out.exists() else b""))
        folders_used = {(io / name).parent for name in io_files} | {io}
        return results, {"" if folder == io else folder.relative_to(io).as_posix(): read_dumps(folder)
                         for folder in folders_used}
    finally:
        shutil.rmtree(folders.root, ignore_errors=True)


def dos_batch(scenario):
    lines = ["@ECHO OFF"]
    if scenario.driver is not None:
        lines.append(f"D:\\ZUV.COM /F:E:\\BLOCK.BIN /A:{scenario.driver_age} > E:\\DRIVER.TXT")
    if scenario.typed_keys:
        lines.append("ECHO typing> E:\\READY.TXT")
        lines.append("D:\\KEYWAIT.COM")
    lines.append("D:\\KEYFEED.COM E:\\KEYS.BIN > E:\\FEEDER.TXT")
    if scenario.dos_fault:
        lines.append(f"D:\\DOSFAULT.COM {scenario.dos_fault} > E:\\FAULT.TXT")
    # The program starts on the headless machine's first screen: blank in 07h,
    # the cursor at the top left. CLS sets the text mode, which gives both.
    lines += ["C:", "CD \\", "CLS"]
    lines.append(" ".join([f"D:\\{scenario.program}.COM", *scenario.words, "> E:\\OUT.TXT"]))
    lines += errorlevel_ladder("E:\\RC.TXT")
    return lines


def lay_out_run(scenario, builds, folders, work, io):
    """The scenario's program on D:, its files in work (or on a floppy image
    beside it, which it gives), its key script and driver block in io."""
    shutil.copy(builds.com(scenario.program), folders.programs)
    lay_out_files(work, scenario)
    for name in scenario.read_only:
        if not make_read_only(work / name, immutable=os.geteuid() == 0):
            folders.unprivileged = True
    (io / "KEYS.BIN").write_bytes(compile_keys(scenario.keys))
    if scenario.driver is not None:
        (io / "BLOCK.BIN").write_bytes(scenario.driver)
    if not scenario.full_floppy:
        return None
    floppy = work.parent / f"{work.name}.img"
    make_full_floppy(floppy, work)
    for path in work.iterdir():
        path.unlink()
    return floppy


def take_results(outcome, scenario, left, work, floppy):
    """Fills outcome from the files the run left on E: (left) and C:."""
    if "RC.TXT" in left:
        outcome.exit_code = int(left["RC.TXT"].strip())
    elif not outcome.problem:
        outcome.problem = "DOSBox ended without RC.TXT (timed out or the batch failed)"
    outcome.problem = outcome.problem or load_problem(scenario, left)
    outcome.stdout = left.get("OUT.TXT", b"")
    outcome.dumps = dumps_in(left)
    outcome.files = floppy_files(floppy, work) if floppy else files_in(work)


def missing_program(scenario, builds):
    com = builds.com(scenario.program)
    return "" if com.exists() else f"{com} is missing (make dos builds it)"


def run_dos(scenario, builds, keep=False, display=None):
    """Runs the scenario in DOSBox: headless, or in a window on display (an
    X display name) when it types real keys."""
    started = time.monotonic()
    outcome = Outcome("DOS")
    folders = DosFolders.make(scenario.name, builds)
    work, io = folders.work, folders.io
    try:
        outcome.problem = missing_program(scenario, builds)
        if outcome.problem:
            return outcome
        floppy = lay_out_run(scenario, builds, folders, work, io)
        command, env = folders.dosbox(dos_batch(scenario), display, floppy, scenario.no_free_space)
        with open(folders.root / "dosbox.log", "wb") as log:
            dosbox = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                      stdin=subprocess.DEVNULL)
            if scenario.typed_keys:
                problem = type_keys(io / "READY.TXT", scenario.typed_keys, display, dosbox,
                                    folders.window_class())
                if problem:
                    outcome.problem = problem
                    dosbox.terminate()
            dosbox.wait()
        outcome.problem = outcome.problem or ended_problem(dosbox.returncode, folders)
        take_results(outcome, scenario, folders.results(), work, floppy)
        return outcome
    finally:
        outcome.seconds = time.monotonic() - started
        finish(folders.root, work, scenario, keep)


# Scenarios that share a DOSBox, at most this many: DOSBox's start (its
# splash screen spins a core for 0.6 s) costs more than ten scenarios' runs.
GROUP_SIZE = 6
# On DOSBox-X: a crash there costs the whole machine's runs.
DOSBOX_X_GROUP_SIZE = 4
UNLOADED_FEEDER = b"KEYFEED: unloaded\r\n"
# A program that writes the interrupt vectors (0000:0000, 1024 bytes) to
# standard output: each run of a group must begin with the first one's, and
# with as much free memory (MEMFREE).
VECTORS_PROGRAM = bytes([0x1E, 0x31, 0xC0, 0x8E, 0xD8, 0x31, 0xD2,   # push ds; ds = 0; dx = 0
                         0xB9, 0x00, 0x04, 0xBB, 0x01, 0x00,         # cx = 1024; bx = 1
                         0xB4, 0x40, 0xCD, 0x21, 0x1F, 0xC3])        # write; pop ds; ret


UNLOADED_DRIVER = b"ZUV: unloaded\r\n"


def leaves_resident(scenario, driver_unloaded=False):
    """Whether the scenario leaves a resident program besides its feeder
    that KEYFEED /U cannot take off: DOSFAULT, and the driver unless ZUV /U
    takes it off after the run (driver_unloaded)."""
    return (scenario.driver is not None and not driver_unloaded) or bool(scenario.dos_fault)


def dos_groups(selected, size=GROUP_SIZE, driver_unloaded=True):
    """The scenarios run in DOSBox without a window, in groups that share a
    DOSBox: each run but the last takes its feeder (and with
    driver_unloaded its driver) off after it and leaves nothing resident,
    so the next finds DOS as a fresh one is; one that leaves a resident
    program is last in its group. A machine made to fail (FAULT_VARIABLE)
    runs alone."""
    alone = [[s] for s in selected if machine_fault(s.name) not in ("", "crash")]
    rest = [s for s in selected if machine_fault(s.name) in ("", "crash")]
    lasts = [s for s in rest if leaves_resident(s, driver_unloaded)]
    groups = [[] for _ in lasts]
    for scenario in (s for s in rest if not leaves_resident(s, driver_unloaded)):
        room = [group for group in groups if len(group) < size - 1]
        if not room:
            groups.append([])
            room = groups[-1:]
        min(room, key=len).append(scenario)
    for group, last in zip(groups, lasts):
        group.append(last)
    return alone + [group for group in groups if group]


def disturbed(before, number, left, machine="DOSBox"):
    """How the run numbered number of a group does not find DOS as the first
    did (left: the group's files, by name); before: the run before it. ""
    when it does."""
    said = left.get(f"UNLOAD{number - 1}.TXT")
    if said != UNLOADED_FEEDER:
        return f"the feeder of {before.name}, run before it on this {machine}, was not taken off: {said!r}"
    said = left.get(f"DRVOFF{number - 1}.TXT", UNLOADED_DRIVER if before.driver is None else None)
    if said != UNLOADED_DRIVER:
        return f"the driver of {before.name}, run before it on this {machine}, was not taken off: {said!r}"
    first, now = left.get("VECTORS1.BIN"), left.get(f"VECTORS{number}.BIN")
    if first is None or len(first) != 1024 or now != first:
        changed = [f"{n:02X}h" for n in range(256) if not now or now[4 * n:4 * n + 4] != first[4 * n:4 * n + 4]]
        return f"after {before.name} on this {machine} the interrupt vectors differ from the first run's: {changed[:8]}"
    if left.get(f"FREE{number}.TXT") != left.get("FREE1.TXT"):
        return (f"after {before.name} on this {machine} DOS has {left.get(f'FREE{number}.TXT')!r} paragraphs free, "
                f"the first run {left.get('FREE1.TXT')!r}")
    return ""


def run_dos_group(group, builds, keep=False):
    """Runs the scenarios one after the other in one DOSBox, each with a C:
    and an E: of its own; their Outcomes in order."""
    if len(group) == 1:
        return [run_dos(group[0], builds, keep)]
    started = time.monotonic()
    outcomes = [Outcome("DOS") for _ in group]
    folders = DosFolders.make("group", builds)
    folders.runs = len(group)
    places = []
    try:
        (folders.programs / "VECTORS.COM").write_bytes(VECTORS_PROGRAM)
        batch = ["@ECHO OFF"]
        for number, (scenario, outcome) in enumerate(zip(group, outcomes), 1):
            work, io = folders.root / f"c{number}", folders.root / f"e{number}"
            work.mkdir()
            io.mkdir()
            places.append((work, io, None))
            outcome.problem = missing_program(scenario, builds)
            if outcome.problem:
                continue
            floppy = lay_out_run(scenario, builds, folders, work, io)
            places[-1] = (work, io, floppy)
            batch += [f"D:\\VECTORS.COM > F:\\VECTORS{number}.BIN", f"D:\\MEMFREE.COM > F:\\FREE{number}.TXT"]
            batch += [drive_c(work, floppy, scenario.no_free_space) + " > NUL", f"MOUNT E {io} > NUL"]
            batch += dos_batch(scenario)[1:]
            # The next run's program gets the environment a fresh DOSBox has.
            batch.append("SET RC=")
            if number < len(group):
                batch.append(f"D:\\KEYFEED.COM /U > F:\\UNLOAD{number}.TXT")
                if scenario.driver is not None:
                    batch.append(f"D:\\ZUV.COM /U > F:\\DRVOFF{number}.TXT")
            batch += ["F:", "MOUNT -U C > NUL", "MOUNT -U E > NUL"]
        command, env = folders.dosbox(batch, mounted=False)
        with open(folders.root / "dosbox.log", "wb") as log:
            ended = subprocess.run(command, env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        problem = ended_problem(ended.returncode, folders)
        left = folders.results()
        for number, (scenario, outcome, (work, io, floppy)) in enumerate(zip(group, outcomes, places), 1):
            if outcome.problem:
                continue
            outcome.problem = problem or (disturbed(group[number - 2], number, left) if number > 1 else "")
            take_results(outcome, scenario, files_in(io), work, floppy)
        return outcomes
    finally:
        for outcome in outcomes:
            outcome.seconds = (time.monotonic() - started) / len(group)
        for (work, _, _), scenario in zip(places, group):
            release(work, scenario.read_only)
        if keep:
            print(f"kept {folders.root}", file=sys.stderr)
        else:
            shutil.rmtree(folders.root, ignore_errors=True)


def finish(root, work, scenario, keep):
    if keep:
        print(f"kept {root}", file=sys.stderr)
        return
    release(work, scenario.read_only)
    shutil.rmtree(root, ignore_errors=True)


# How long xdotool may wait for the window, for its focus and for the typing:
# as long as DOSBox may run (less for a window made never to appear).
WINDOW_SECONDS = RUN_SECONDS
FAULTY_WINDOW_SECONDS = 2


def type_keys(ready, keys, display, dosbox, window_class="dosbox"):
    """Waits until the batch file is ready, then types keys into the focused
    DOSBox window with xdotool. Gives what went wrong, "" when nothing did."""
    deadline = time.monotonic() + RUN_SECONDS / 2
    while not ready.exists():
        if dosbox.poll() is not None:
            return "DOSBox ended before the keys were typed (see its log with --keep)"
        if time.monotonic() > deadline:
            return "the batch file never got ready for the typed keys"
        time.sleep(0.05)
    env = dict(os.environ, DISPLAY=display)
    window_seconds = WINDOW_SECONDS if window_class == "dosbox" else FAULTY_WINDOW_SECONDS
    try:
        search = xdotool("finding the DOSBox window", ["xdotool", "search", "--sync", "--class", window_class],
                         window_seconds, env)
        windows = search.split()
        if not windows:
            return "no DOSBox window to type into"
        xdotool("focusing the DOSBox window", ["xdotool", "windowfocus", "--sync", windows[0]], window_seconds, env)
        xdotool("typing the keys", ["xdotool", "key", "--delay", str(KEY_DELAY_MS), *keys], RUN_SECONDS, env)
    except XdotoolFailed as failure:
        return str(failure)
    return ""


class XdotoolFailed(Exception):
    pass


def xdotool(what, command, seconds, env):
    """xdotool's output; XdotoolFailed, saying what it was doing, when it
    fails or takes more than seconds."""
    try:
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=seconds,
                              stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise XdotoolFailed(f"xdotool gave up {what} after {seconds:g} s") from None
    except OSError as error:
        raise XdotoolFailed(f"xdotool could not be run for {what}: {error}") from None
    if done.returncode != 0:
        raise XdotoolFailed(f"xdotool failed {what} (exit code {done.returncode}): {done.stderr.strip()}")
    return done.stdout


# The folders of a DOSBox-X run, all on its one drive.
X_WORK, X_PROGRAMS, X_IO = "WORK", "BIN", "IO"


def dosbox_x_batch(scenario, work=X_WORK, io=X_IO):
    """dos_batch's steps on DOSBox-X: C:\\WORK (work) the program's folder,
    C:\\BIN the programs and tools, C:\\IO (io) the key script and the
    results. The screen is cleared through the BIOS: the emulator's console
    device now and then crashes in a CLS."""
    io, programs = f"C:\\{io}", f"C:\\{X_PROGRAMS}"
    lines = ["@ECHO OFF"]
    if scenario.driver is not None:
        lines.append(f"{programs}\\ZUV.COM /F:{io}\\BLOCK.BIN /A:{scenario.driver_age} > {io}\\DRIVER.TXT")
    # The feeder last before the program: it takes the end of any program for the program's.
    lines += [f"IF NOT EXIST \\{work}\\NUL MD \\{work}", f"CD \\{work}"]
    lines += [f"MD {name[:-len(FOLDER_MARK)]}" for name in scenario.files if name.endswith(FOLDER_MARK)]
    lines.append(f"{programs}\\SCRNDUMP.COM /C")
    lines.append(f"{programs}\\KEYFEED.COM {io}\\KEYS.BIN > {io}\\FEEDER.TXT")
    lines.append(" ".join([f"{programs}\\{scenario.program}.COM", *scenario.words, f"> {io}\\OUT.TXT"]))
    lines += errorlevel_ladder(f"{io}\\RC.TXT")
    return lines


def dosbox_x_files(scenario, builds, work=X_WORK, io=X_IO):
    """The files on DOSBox-X's C: for the scenario (dosbox_x_batch's folders)."""
    files = {f"{work}/{name.upper()}": data for name, data in scenario.files.items()
             if not name.endswith(FOLDER_MARK)}
    for path in [builds.com(scenario.program), builds.com("ZUV"), builds.tools / "KEYFEED.COM",
                 builds.tools / "SCRNDUMP.COM", DEFAULT_LAYOUT]:
        files[f"{X_PROGRAMS}/{path.name}"] = path.read_bytes()
    files[f"{io}/KEYS.BIN"] = compile_keys(scenario.keys)
    if scenario.driver is not None:
        files[f"{io}/BLOCK.BIN"] = scenario.driver
    return files


def in_folder(left, folder):
    """The files of left (path: bytes) in folder, by their names there."""
    return {name[len(folder) + 1:]: data for name, data in left.items() if name.startswith(folder + "/")}


def take_dosbox_x_results(outcome, scenario, left, ended, work=X_WORK, io=X_IO):
    """Fills outcome from the files on DOSBox-X's C: (left)."""
    got = in_folder(left, io)
    if "RC.TXT" not in got:
        outcome.problem = outcome.problem or \
            f"DOSBox-X ended without RC.TXT ({'the batch failed' if ended else 'timed out'})"
        return
    outcome.exit_code = int(got["RC.TXT"].strip())
    outcome.problem = outcome.problem or load_problem(scenario, got)
    outcome.stdout = got.get("OUT.TXT", b"")
    outcome.dumps = dumps_in(got)
    outcome.files = {name.upper(): data for name, data in in_folder(left, work).items()}


def run_dosbox_x_group(group, builds):
    """Runs the scenarios one after the other on one DOSBox-X (a 386 with an
    S3 card), as run_dos_group does on DOSBox, each in folders of its own;
    their Outcomes."""
    started = time.monotonic()
    outcomes = [Outcome("DOSBox-X") for _ in group]
    try:
        places = [(X_WORK, X_IO)] if len(group) == 1 else \
            [(f"{X_WORK}{number}", f"{X_IO}{number}") for number in range(1, len(group) + 1)]
        files, batch = {}, ["@ECHO OFF"]
        if len(group) > 1:
            files[f"{X_PROGRAMS}/VECTORS.COM"] = VECTORS_PROGRAM
            files[f"{X_PROGRAMS}/MEMFREE.COM"] = (builds.tools / "MEMFREE.COM").read_bytes()
        for number, (scenario, (work, io)) in enumerate(zip(group, places), 1):
            files.update(dosbox_x_files(scenario, builds, work, io))
            if len(group) > 1:
                batch += ["CD \\", f"C:\\{X_PROGRAMS}\\VECTORS.COM > VECTORS{number}.BIN",
                          f"C:\\{X_PROGRAMS}\\MEMFREE.COM > FREE{number}.TXT"]
            batch += dosbox_x_batch(scenario, work, io)[1:]
            if number < len(group):
                batch += ["SET RC=", f"C:\\{X_PROGRAMS}\\KEYFEED.COM /U > \\UNLOAD{number}.TXT"]

        def shared(attempts):
            if len(group) > 1 and any(machine_fault(s.name) == "crash" for s in group):
                raise dosbox_x.EmulatorCrash(f"{FAULT_VARIABLE} made this machine crash")
            ended, left = dosbox_x.run_batch(batch, files, seconds=dosbox_x.RUN_SECONDS * len(group),
                                             attempts=attempts)
            for number, (scenario, outcome, (work, io)) in enumerate(zip(group, outcomes, places), 1):
                if number > 1:
                    outcome.problem = disturbed(group[number - 2], number, left, "DOSBox-X")
                take_dosbox_x_results(outcome, scenario, left, ended, work, io)
            return outcomes

        outcomes, notes = dosbox_x.shared_else_alone(group, "runs", shared,
                                                     lambda scenario: run_dosbox_x_group([scenario], builds)[0])
        for outcome, note in zip(outcomes, notes):
            outcome.note = outcome.note or note
        return outcomes
    except (OSError, dosbox_x.MachineError) as error:
        for outcome in outcomes:
            outcome.problem = f"the run could not be made: {error}"
        return outcomes
    finally:
        for outcome in outcomes:
            outcome.seconds = (time.monotonic() - started) / len(group)


def run_headless(scenario, builds, keep=False):
    started = time.monotonic()
    outcome = Outcome("headless")
    root = pathlib.Path(tempfile.mkdtemp(prefix=f"zuv-host-{scenario.name}-"))
    work, dumps = root / "work", root / "dumps"
    work.mkdir()
    dumps.mkdir()
    try:
        program = builds.headless(scenario.program)
        if not program.exists():
            outcome.problem = f"{program} is missing (make host builds it)"
            return outcome
        lay_out_files(work, scenario)
        for name in scenario.read_only:
            make_read_only(work / name, immutable=False)
        keys = root / "keys.bin"
        keys.write_bytes(compile_keys(scenario.keys))
        command = [str(program), "--keys", str(keys), "--dumps", str(dumps),
                   "--ticks", "%d:%d" % HEADLESS_TICKS]
        if scenario.driver is not None:
            block = root / "block.bin"
            block.write_bytes(headless_block(scenario.driver, scenario.driver_age))
            command += ["--driver", str(block)]
        command += ["--", *scenario.words]
        try:
            run = subprocess.run(command, cwd=work, capture_output=True, timeout=RUN_SECONDS,
                                 stdin=subprocess.DEVNULL)
            outcome.exit_code = run.returncode if run.returncode >= 0 else None
            outcome.stdout = run.stdout
            if run.returncode < 0:
                outcome.problem = f"killed by signal {-run.returncode}: {run.stderr.decode(errors='replace')}"
        except subprocess.TimeoutExpired:
            outcome.problem = f"did not end within {RUN_SECONDS} s"
        outcome.dumps = read_dumps(dumps)
        outcome.files = files_in(work)
        return outcome
    finally:
        outcome.seconds = time.monotonic() - started
        finish(root, work, scenario, keep)


def timed_check(check, builds, keep):
    """(problems, notes, seconds) of check(builds, keep), which gives
    (problems, notes); a run that could not be made, whatever stopped it, is
    a problem."""
    started = time.monotonic()
    try:
        problems, notes = check(builds, keep)
    except Exception as error:  # noqa: BLE001
        problems, notes = [f"the run could not be made: {type(error).__name__}: {error}"], []
    return problems, notes, time.monotonic() - started


def start_display():
    """An X server of our own for DOSBox's window; (process, display name)."""
    return xvfb.start_xvfb("1024x768x24")
