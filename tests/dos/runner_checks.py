"""The runner itself: a scenario whose machine fails (the emulator does not
start, its window never appears, it runs out of time, it leaves no result
file, the runner's code breaks on it) is a FAIL line with the reason, the
other scenarios are still run and reported, and the exit code says failure.
Each fault is made through machines.FAULT_VARIABLE in a run-all of its own."""

import concurrent.futures
import os
import pathlib
import subprocess
import sys

import machines

RUN_ALL = pathlib.Path(__file__).resolve().parent / "run-all"
# The scenario made to fail and the one beside it that must still pass:
# ZUVSTAT with typed keys for the window, headless ones for the others.
WINDOW_PAIR = ("zuvstat-typed-keys", "zuvstat-no-driver")
PAIR = ("zuvstat-no-driver", "zuvkbd-read-only")
# A check of the driver's, whose machine is named "counting", beside another.
CHECK_PAIR = ("zuv-counting", "zuv-breaks")
# (fault, the scenarios, the reason its FAIL line must give[, the machine's
# name when it is not the first scenario's])
FAULT_CASES = [
    ("window", CHECK_PAIR, "keys of phase 1: xdotool gave up finding the DOSBox window after 2 s", "counting"),
    ("start", PAIR, "DOS: DOSBox could not be started (exit code 127"),
    ("window", WINDOW_PAIR, "DOS: xdotool gave up finding the DOSBox window after 2 s"),
    ("timeout", PAIR, "DOS: DOSBox did not end within 1 s"),
    ("results", PAIR, "DOS: DOSBox ended without RC.TXT"),
    ("error", PAIR, f"DOS: the run could not be made: ValueError: {machines.FAULT_VARIABLE} made this"),
]
RUN_SECONDS = 120


def fault_problems(build, fault, names, reason, machine=None):
    failing, passing = names
    env = dict(os.environ, **{machines.FAULT_VARIABLE: f"{fault}:{machine or failing}"})
    try:
        done = subprocess.run([sys.executable, str(RUN_ALL), str(build), "--jobs", "4", *names], env=env,
                              capture_output=True, text=True, timeout=RUN_SECONDS, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return [f"{fault}: run-all did not end within {RUN_SECONDS} s"]
    lines = done.stdout.splitlines()
    problems = []
    fail_at = [n for n, line in enumerate(lines) if line.startswith(f"FAIL {failing} ")]
    if not fail_at or not any(reason in line for line in lines[fail_at[0] + 1:fail_at[0] + 4]):
        problems.append(f"no FAIL line for {failing} with the reason {reason!r}")
    if not any(line.startswith(f"PASS {passing} ") for line in lines):
        problems.append(f"no PASS line for {passing}, the scenario beside it")
    if "DOS: 1 passed, 1 failed" not in lines:
        problems.append("no closing line of 1 passed, 1 failed")
    if done.returncode != 1:
        problems.append(f"exit code {done.returncode}, expected 1")
    if problems:
        shown = (done.stdout + done.stderr).strip().replace("\n", "\n    ")
        problems = [f"{fault} in {failing}: {problem}" for problem in problems] + [f"run-all said:\n    {shown}"]
    return problems


def machine_faults(builds, keep):
    build = builds.dos.parent
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(FAULT_CASES)) as pool:
        runs = [pool.submit(fault_problems, build, *case) for case in FAULT_CASES]
        return [problem for run in runs for problem in run.result()], []


CHECKS = {"dos-runner-faults": machine_faults}


def run_check(name, builds, keep=False):
    """(problems, notes, seconds) of one check."""
    return machines.timed_check(CHECKS[name], builds, keep)
