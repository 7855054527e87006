"""The runner itself: a scenario whose machine fails (the emulator does not
start, its window never appears, it runs out of time, it leaves no result
file, the runner's code breaks on it) is a FAIL line with the reason, the
other scenarios are still run and reported, and the exit code says failure.
Every fault is made through machines.FAULT_VARIABLE, each in a scenario of
its own, in one run-all beside scenarios that must still pass."""

import os
import pathlib
import subprocess
import sys

import machines

RUN_ALL = pathlib.Path(__file__).resolve().parent / "run-all"
# (fault, the scenario made to fail, the reason its FAIL line must give[, the
# machine's name when it is not the scenario's]): ZUVSTAT with typed keys and
# a check of the driver's, whose machine is named "counting", for the window,
# scenarios run without a window for the others.
FAULT_CASES = [
    ("window", "zuv-counting", "keys of phase 1: xdotool gave up finding the DOSBox window after 2 s", "counting"),
    ("window", "zuvstat-typed-keys", "DOS: xdotool gave up finding the DOSBox window after 2 s"),
    ("start", "zuvstat-no-driver", "DOS: DOSBox could not be started (exit code 127"),
    ("timeout", "zuvkbd-read-only", "DOS: DOSBox did not end within 1 s"),
    ("results", "zuvkbd-full-disk", "DOS: DOSBox ended without RC.TXT"),
    ("error", "zuvkbd-read-only-scratch-name",
     f"DOS: the run could not be made: ValueError: {machines.FAULT_VARIABLE} made this"),
]
# Beside them, a check of the driver's and scenarios; the last two share a
# DOSBox-X, made to crash, and each must be made again alone and pass.
PASSING = ("zuv-breaks", "zuvkbd-erase-shared", "zuvkbd-usage", "zuvkbd-not-found")
CRASHED = "zuvkbd-usage"
RUN_SECONDS = 120


def fault_problems(build):
    faults = ",".join([f"{case[0]}:{case[3] if len(case) > 3 else case[1]}" for case in FAULT_CASES] +
                      [f"crash:{CRASHED}"])
    names = [case[1] for case in FAULT_CASES] + list(PASSING)
    env = dict(os.environ, **{machines.FAULT_VARIABLE: faults})
    try:
        done = subprocess.run([sys.executable, str(RUN_ALL), str(build), "--jobs", "4", *names], env=env,
                              capture_output=True, text=True, timeout=RUN_SECONDS, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return [f"run-all did not end within {RUN_SECONDS} s"]
    lines = done.stdout.splitlines()
    problems = []
    for fault, failing, reason, *_ in FAULT_CASES:
        fail_at = [n for n, line in enumerate(lines) if line.startswith(f"FAIL {failing} ")]
        if not fail_at or not any(reason in line for line in lines[fail_at[0] + 1:fail_at[0] + 4]):
            problems.append(f"{fault} in {failing}: no FAIL line with the reason {reason!r}")
    for passing in PASSING:
        if not any(line.startswith(f"PASS {passing} ") for line in lines):
            problems.append(f"no PASS line for {passing}, beside the failing ones")
    for made_again in PASSING[-2:]:
        at = [n for n, line in enumerate(lines) if line.startswith(f"PASS {made_again} ")]
        said = "    DOSBox-X: made again on a machine of its own: the one it shared with 1 other runs crashed"
        if at and not any(line.startswith(said) for line in lines[at[0] + 1:at[0] + 3]):
            problems.append(f"{made_again}: no line that it was made again after the crash of its shared DOSBox-X")
    closing = f"DOS: {len(PASSING)} passed, {len(FAULT_CASES)} failed"
    if closing not in lines:
        problems.append(f"no closing line of {closing}")
    if done.returncode != 1:
        problems.append(f"exit code {done.returncode}, expected 1")
    if problems:
        shown = (done.stdout + done.stderr).strip().replace("\n", "\n    ")
        problems.append(f"run-all said:\n    {shown}")
    return problems


def machine_faults(builds, keep):
    return fault_problems(builds.dos.parent), []


CHECKS = {"dos-runner-faults": machine_faults}


def run_check(name, builds, keep=False):
    """(problems, notes, seconds) of one check."""
    return machines.timed_check(CHECKS[name], builds, keep)
