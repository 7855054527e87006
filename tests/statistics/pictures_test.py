#!/usr/bin/env python3
"""zuvstat --json and --svg as their readers take them: the JSON parsed by
python's json, the SVG drawn by rsvg-convert and by headless Chromium, whose
pixels at each key's place must have the colour of its share of the presses.
The counts come from zuvdrv, started on a state file of the test's (the
terminal program), or from a block file (the headless program, whose clock
the test sets).

    pictures_test.py BUILD_DIR
"""
import calendar
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

BUILD = os.path.abspath(sys.argv[1])
ZUVSTAT = os.path.join(BUILD, "zuvstat")
ZUVDRV = os.path.join(BUILD, "zuvdrv")
HEADLESS = os.path.join(BUILD, "zuvstat_headless")

START = calendar.timegm((2026, 12, 31, 8, 0, 0))
# One day, two hours and five minutes later.
NOW = START + 26 * 3600 + 5 * 60

# Whole counts: Space the most, Enter above three quarters of it, E exactly
# half, A below a quarter, the 1 key once; the rest not pressed.
WHOLE = {57: 123456, 28: 100000, 18: 61728, 30: 20000, 2: 1}
WHOLE_TOTAL = sum(WHOLE.values())

# The picture's blues, lightest to darkest, and the page behind the keys.
SHADES = [(0xF0, 0xF0, 0xF0), (0xC6, 0xDB, 0xEF), (0x6B, 0xAE, 0xD6), (0x21, 0x71, 0xB5), (0x08, 0x30, 0x6B)]
PAGE = (0xFF, 0xFF, 0xFF)

# A point of each key's face clear of its texts and its edge, in the
# picture's pixels, and the shade it must have.
POINTS = [
    ("Space, the most pressed", (382, 329), 4),
    ("Enter, above three quarters", (688, 225), 4),
    ("E, half", (214, 173), 2),
    ("A, under a quarter", (130, 225), 1),
    ("the 1 key, once", (94, 121), 1),
    ("Esc, not pressed", (46, 57), 0),
    ("keypad +, its lower half", (934, 225), 0),
    ("F12, not pressed", (718, 57), 0),
]
BETWEEN_KEYS = ("between Esc and F1", (90, 40))

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def block_bytes(counts, start_low=1000, start_high=5):
    block = bytearray(256)
    struct.pack_into("<HB", block, 0, start_low, start_high)
    for code, count in counts.items():
        block[2 * code + 3] = min(count, 255)
    return block


def object_bytes(counts, start):
    whole = bytearray(block_bytes(counts))
    whole += b"ZUVC" + struct.pack("<HHQ", 1, 0, start)
    for code in range(1, 89):
        whole += struct.pack("<I", counts.get(code, 0))
    assert len(whole) == 624
    return bytes(whole)


def run(words, env=None, stdout=subprocess.PIPE, program=ZUVSTAT, options=()):
    return subprocess.run([program, *options, *words], stdout=stdout, stderr=subprocess.PIPE, env=env,
                          stdin=subprocess.DEVNULL, timeout=60)


def png_pixels(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    size = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    rows, previous, stride = [], bytearray(width * size), width * size
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            corner = previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def near(colour, wanted):
    return all(abs(a - b) <= 6 for a, b in zip(colour, wanted))


def check_picture(png, renderer):
    width, height, rows = png_pixels(png)
    check(width >= 956 and height >= 406, f"{renderer}: the picture is {width}x{height}, not 956x406")
    if width < 956 or height < 406:
        return
    for name, (x, y), step in POINTS:
        check(near(rows[y][x], SHADES[step]),
              f"{renderer}: {name} at {x},{y} is {rows[y][x]}, not shade {step} {SHADES[step]}")
    name, (x, y) = BETWEEN_KEYS
    check(near(rows[y][x], PAGE), f"{renderer}: {name} at {x},{y} is {rows[y][x]}, not the page")
    # The darkest key is the most pressed, the lightest one not pressed.
    light = [sum(rows[y][x]) for _, (x, y), _ in POINTS]
    check(light[0] == min(light) and light[5] == max(light), f"{renderer}: darkness not in the order of the counts")


def render(svg, folder):
    pngs = []
    rsvg = shutil.which("rsvg-convert")
    chromium = shutil.which("chromium")
    check(rsvg is not None, "rsvg-convert is not installed (tools/install-deps --test)")
    check(chromium is not None, "chromium is not installed (tools/install-deps --test)")
    if rsvg:
        png = os.path.join(folder, "rsvg.png")
        r = subprocess.run([rsvg, "-o", png, svg], stderr=subprocess.PIPE, timeout=60)
        check(r.returncode == 0, f"rsvg-convert refused the picture: {r.stderr.decode()}")
        if r.returncode == 0:
            pngs.append(("rsvg-convert", png))
    if chromium:
        png = os.path.join(folder, "chromium.png")
        profile = tempfile.mkdtemp(dir=folder)
        command = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
                   "--hide-scrollbars", "--force-device-scale-factor=1", "--window-size=956,406",
                   f"--screenshot={png}", "file://" + svg]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        r = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        check(r.returncode == 0 and os.path.exists(png), f"chromium made no screenshot: {r.stderr.decode()[-500:]}")
        if os.path.exists(png):
            pngs.append(("chromium", png))
    return pngs


def main():
    folder = tempfile.mkdtemp(prefix="zuvstat-pictures-")
    os.chmod(folder, 0o755)
    name = f"/zuv-pictures-test-{os.getpid()}"
    shm = "/dev/shm" + name
    env = dict(os.environ, ZUV_DRIVER_OBJECT=name)
    driver_run = None
    try:
        # The driver as it runs all day, from the counts kept since ten days ago.
        since = int(time.time()) - 10 * 86400
        since_text = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(since))
        state = os.path.join(folder, "counts.state")
        with open(state, "w") as f:
            f.write(f"since {since_text}\n" + "".join(f"key {c} {n}\n" for c, n in WHOLE.items()))
        driver_run = subprocess.Popen([ZUVDRV, "--name", name, "--state", state, "--hold", "120"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        for _ in range(400):
            if os.path.exists(shm) or driver_run.poll() is not None:
                break
            time.sleep(0.05)
        check(os.path.exists(shm), f"zuvdrv made no object: {driver_run.poll()}")

        # The JSON of the headless program at a time of the test's own.
        driver = os.path.join(folder, "object.bin")
        with open(driver, "wb") as f:
            f.write(object_bytes(WHOLE, START))
        r = run(["--json"], program=HEADLESS, options=["--driver", driver, "--utc", str(NOW), "--"])
        check(r.returncode == 0, f"headless --json ended with {r.returncode}: {r.stderr.decode()}")
        counts = json.loads(r.stdout.decode("utf-8"))
        check(counts["start"] == "2026-12-31T08:00:00Z", f"start {counts['start']}")
        check(counts["read"] == "2027-01-01T10:05:00Z", f"read {counts['read']}")
        check(counts["elapsed_seconds"] == 93900, f"elapsed_seconds {counts['elapsed_seconds']}")
        check(counts["total"] == 305185, f"total {counts['total']}")
        check(counts["per_minute"] == 195, f"per_minute {counts['per_minute']}")  # 305185 in 1565 minutes
        check(counts["count_limit"] is None, f"count_limit {counts['count_limit']}")
        keys = counts["keys"]
        check([k["code"] for k in keys] == list(range(1, 89)), "keys: not the make codes 1 to 88 in order")
        by_code = {k["code"]: k for k in keys}
        for code, label, count in [(57, "Space", 123456), (28, "Enter", 100000), (18, "E", 61728),
                                   (43, "\\", 0), (86, "\\", 0), (40, "'", 0), (84, "SysRq", 0), (85, None, 0),
                                   (88, "F12", 0)]:
            check(by_code[code]["label"] == label and by_code[code]["count"] == count,
                  f"key {code}: {by_code[code]}, not {label} {count}")

        # The terminal program on the driver's object: the same counts, now.
        r = run(["--json"], env=env)
        check(r.returncode == 0, f"--json ended with {r.returncode}: {r.stderr.decode()}")
        counts = json.loads(r.stdout.decode("utf-8"))
        check(counts["start"] == since_text, f"object: start {counts['start']}, not {since_text}")
        check(counts["count_limit"] is None, f"object: count_limit {counts['count_limit']}")
        check(counts["total"] == WHOLE_TOTAL, f"object: total {counts['total']}")
        check({k["code"]: k["count"] for k in counts["keys"] if k["count"]} == WHOLE, "object: the counts")
        check(r.stderr == b"", f"object: standard error {r.stderr!r}")

        # A block of the DOS layout alone: its bytes, each stopping at 255.
        with open(os.path.join(folder, "block.bin"), "wb") as f:
            f.write(block_bytes(WHOLE))
        r = run(["--json"], program=HEADLESS,
                options=["--driver", os.path.join(folder, "block.bin"), "--ticks", "3184:5", "--"])
        counts = json.loads(r.stdout.decode("utf-8"))
        check(counts["count_limit"] == 255, f"block: count_limit {counts['count_limit']}")
        check(counts["total"] == 4 * 255 + 1 and counts["elapsed_seconds"] == 120 and counts["per_minute"] == 510,
              f"block: total {counts['total']}, {counts['elapsed_seconds']} s, {counts['per_minute']} a minute")

        # The picture, drawn by both renderers.
        svg = os.path.join(folder, "keys.svg")
        with open(svg, "w") as f:
            f.write("an older picture\n" * 1000)
        r = run(["--svg", svg], env=env)
        check(r.returncode == 0 and r.stdout == b"" and r.stderr == b"",
              f"--svg ended with {r.returncode}: {r.stdout!r} {r.stderr!r}")
        text = open(svg, encoding="utf-8").read()
        check(text.startswith("<?xml") and "older picture" not in text, "the picture did not replace the old file")
        check("305185 presses" in text and "counted for 10 d 00 h " in text and f"min since {since_text}" in text,
              "the picture's totals")
        for renderer, png in render(svg, folder):
            check_picture(png, renderer)

        # Refusals: each one line on standard error, its exit code, no output.
        missing = os.path.join(folder, "no-such-folder", "keys.svg")
        cases = [
            (["--svg"], env, 2, "zuvstat: --svg: the picture's file is missing\n"
                                "usage: zuvstat [--keyboard | --svg FILE | --json]  (zuvstat --help says more)\n"),
            (["--frob"], env, 2, "zuvstat: --frob: no such option\n"
                                 "usage: zuvstat [--keyboard | --svg FILE | --json]  (zuvstat --help says more)\n"),
            (["words", "--frob"], env, 2, "zuvstat: --frob: no such option\n"
                                          "usage: zuvstat [--keyboard | --svg FILE | --json]  (zuvstat --help says more)\n"),
            (["--json", "--svg", svg], env, 2, "zuvstat: --json: one of --keyboard, --svg FILE and --json, alone\n"
                                               "usage: zuvstat [--keyboard | --svg FILE | --json]  (zuvstat --help says more)\n"),
            (["--json"], dict(env, ZUV_DRIVER_OBJECT="/zuv-pictures-none"), 3,
             "zuvstat: ZUV not loaded: the driver's object is not there\n"),
            (["--keyboard"], dict(env, ZUV_DRIVER_OBJECT="/zuv-pictures-none"), 3,
             "zuvstat: ZUV not loaded: the driver's object is not there\n"),
            (["--svg", missing], env, 4, f"zuvstat: {missing}: cannot write: No such file or directory; "
                                         "no file was made\n"),
            (["--svg", folder], env, 4, f"zuvstat: {folder}: cannot write: Is a directory; the file is unchanged\n"),
        ]
        for words, environment, code, message in cases:
            r = run(words, env=environment)
            check(r.returncode == code and r.stderr.decode() == message and r.stdout == b"",
                  f"zuvstat {' '.join(words)}: exit {r.returncode}, {r.stderr!r}, {r.stdout!r}")
        check(not os.path.exists(os.path.dirname(missing)), "a folder was made for the picture")
        with open("/dev/full", "wb") as full:
            r = run(["--json"], env=env, stdout=full)
        check(r.returncode == 4 and r.stderr == b"zuvstat: standard output: cannot write: No space left on device\n",
              f"--json > /dev/full: exit {r.returncode}, {r.stderr!r}")
    finally:
        if driver_run is not None:
            driver_run.terminate()
            driver_run.wait(timeout=30)
        if os.path.exists(shm):
            os.unlink(shm)
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failed")
        return 1
    print("the JSON and both renderings are right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
