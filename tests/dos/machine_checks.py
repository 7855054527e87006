"""Checks on the second DOS machine, DOSBox-X: the utilities on each
processor. Below a 386 each says what it needs and ends with errorlevel 1,
touching nothing, and the batch goes on; on a 386 they run."""

import time

import dosbox_x
import machines
import scenarios

NEEDS_386_EXIT = 1


def needs_386(program):
    return f"{program} needs an 80386 or later.\r\n".encode("ascii")


# (processor, video card, the layout on C:, what each program must give:
# (exit code, standard output)).
PROCESSOR_CASES = {
    "utilities-on-8086": ("8086", "ega", scenarios.DEFAULT_LAYOUT,
                          {"ZUVKBD": (NEEDS_386_EXIT, needs_386("ZUVKBD")),
                           "ZUVSTAT": (NEEDS_386_EXIT, needs_386("ZUVSTAT"))}),
    "utilities-on-286": ("286", "svga_s3", scenarios.DEFAULT_LAYOUT,
                         {"ZUVKBD": (NEEDS_386_EXIT, needs_386("ZUVKBD")),
                          "ZUVSTAT": (NEEDS_386_EXIT, needs_386("ZUVSTAT"))}),
    # Runs that end without a key: a layout without the signature, no driver.
    "utilities-on-386": ("386", "svga_s3", scenarios.BAD_SIGNATURE,
                         {"ZUVKBD": (0, b"Bad File Format\r\n"),
                          "ZUVSTAT": (0, scenarios.GREETING + b"ZUV not loaded\r\n")}),
}


def processor_check(name, builds):
    cputype, machine, layout, expected = PROCESSOR_CASES[name]
    files = {"ZUV.KBD": layout}
    batch = ["@ECHO OFF"]
    for program in expected:
        files[f"{program}.COM"] = builds.com(program).read_bytes()
        batch.append(f"{program}.COM > {program}.OUT")
        batch += machines.errorlevel_ladder(f"{program}.RC")
    ended, left = dosbox_x.run_batch(batch, files, cputype, machine)
    if not ended:
        return [f"the batch did not run to its end on a {cputype} ({machine})"]
    problems = []
    for program, (code, said) in expected.items():
        got_code = left.pop(f"{program}.RC", b"").strip()
        got_said = left.pop(f"{program}.OUT", None)
        if got_code != str(code).encode() or got_said != said:
            problems.append(f"{program} on a {cputype}: exit code {got_code.decode() or 'none'}, output "
                            f"{got_said!r}; expected {code} and {said!r}")
    if left != files:
        problems.append(f"the files on C: afterwards: {sorted(left)}, expected {sorted(files)} as they were")
    return problems


CHECKS = {name: processor_check for name in PROCESSOR_CASES}


def run_check(name, builds, keep=False):
    """(problems, notes, seconds) of one check, as driver_scenarios gives."""
    started = time.monotonic()
    why = dosbox_x.missing()
    if why:
        return [why], [], 0.0
    try:
        problems = CHECKS[name](name, builds)
    except (OSError, dosbox_x.MachineError) as error:
        problems = [f"the run could not be made: {error}"]
    return problems, [], time.monotonic() - started
