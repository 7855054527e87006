#!/usr/bin/env python3
"""tools/install-deps: building gets only the build packages, the tests get
theirs too; it waits for another package manager's lock; a failed npm step
leaves tests/dos/node_modules as it was.

The script runs from a copy of its own tree, with dpkg-query, apt-get, npm,
id and sleep of the test's own first in PATH: nothing is installed on this
machine and the checkout's node_modules is never touched."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]

BUILD = ["make", "cmake", "g++", "g++-multilib", "binutils", "nasm", "python3", "pkg-config", "libncurses-dev",
         "libgtest-dev", "libxkbcommon-dev", "libxml2-dev", "console-setup-linux", "zip", "gzip", "dpkg-dev",
         "file"]
# What only the tests need: never installed for building.
TEST_ONLY = ["dosbox", "tmux", "xvfb", "xdotool", "xauth", "e2fsprogs", "mtools", "acl", "attr", "util-linux",
             "x11-xkb-utils", "xkb-data", "libxkbcommon-tools", "libx11-6", "libxtst6", "kbd", "man-db",
             "groff-base", "lintian", "systemd", "qemu-system-x86", "busybox-static", "mmdebstrap", "librsvg2-bin",
             "chromium"]
LOCK_HELD = "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)\n"

# The stand-ins. Each notes its call in calls.log; apt-get does as
# apt-get.fails says (a line per call: ok, or the message it fails with), npm
# as npm.mode says.
FAKES = {
    "dpkg-query": """#!/bin/sh
eval last=\\${$#}
grep -qx "$last" "$FAKE/installed" && { printf 'install ok installed'; exit 0; }
exit 1
""",
    "apt-get": """#!/bin/sh
echo "DEBIAN_FRONTEND=$DEBIAN_FRONTEND LC_ALL=$LC_ALL apt-get $*" >> "$FAKE/calls.log"
echo "Reading package lists..."
if [ -s "$FAKE/apt-get.fails" ]; then
    line=$(head -n 1 "$FAKE/apt-get.fails")
    sed -i 1d "$FAKE/apt-get.fails"
    [ "$line" = ok ] && exit 0
    echo "$line" >&2
    exit 100
fi
exit 0
""",
    "npm": """#!/bin/sh
echo "npm $* in $(basename "$PWD")" >> "$FAKE/calls.log"
# As npm ci does: node_modules goes first.
rm -rf node_modules
if [ "$(cat "$FAKE/npm.mode")" = fail ]; then
    echo "npm error code ENOTFOUND" >&2
    exit 1
fi
mkdir -p node_modules/emulators
cp package-lock.json node_modules/.package-lock.json
echo new > node_modules/emulators/made
""",
    "node": "#!/bin/sh\nexit 0\n",
    "id": "#!/bin/sh\necho 0\n",
    "sleep": """#!/bin/sh
echo "sleep $*" >> "$FAKE/calls.log"
""",
}


class InstallDeps(unittest.TestCase):
    def setUp(self):
        self.top = pathlib.Path(tempfile.mkdtemp(prefix="zuv-install-deps-"))
        self.addCleanup(shutil.rmtree, self.top)
        self.tree = self.top / "tree"
        (self.tree / "tools").mkdir(parents=True)
        shutil.copy2(ROOT / "tools" / "install-deps", self.tree / "tools" / "install-deps")
        self.dos = self.tree / "tests" / "dos"
        self.dos.mkdir(parents=True)
        for name in ("package.json", "package-lock.json"):
            shutil.copy2(ROOT / "tests" / "dos" / name, self.dos / name)
        self.fake = self.top / "fake"
        self.fake.mkdir()
        for name, text in FAKES.items():
            (self.fake / name).write_text(text)
            (self.fake / name).chmod(0o755)
        self.installed([])
        (self.fake / "npm.mode").write_text("ok")

    def installed(self, packages):
        (self.fake / "installed").write_text("".join(p + "\n" for p in packages))

    def old_node_modules(self):
        """node_modules as an earlier run left it, older than the lock file."""
        (self.dos / "node_modules" / "emulators").mkdir(parents=True)
        (self.dos / "node_modules" / ".package-lock.json").write_text("{}")
        (self.dos / "node_modules" / "emulators" / "made").write_text("old\n")
        os.utime(self.dos / "node_modules" / ".package-lock.json", (1, 1))

    def node_modules(self):
        folder = self.dos / "node_modules"
        return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}

    def run_script(self, *words):
        # A user's language: apt's messages in it must not hide a held lock.
        env = dict(os.environ, PATH=f"{self.fake}:/usr/bin:/bin", FAKE=str(self.fake), LC_ALL="ru_RU.UTF-8")
        env.pop("DEBIAN_FRONTEND", None)
        return subprocess.run([self.tree / "tools" / "install-deps", *words], env=env, capture_output=True,
                              text=True, timeout=60)

    def calls(self):
        log = self.fake / "calls.log"
        return log.read_text().splitlines() if log.exists() else []

    def apt_calls(self, packages):
        options = "DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 apt-get -o DPkg::Lock::Timeout=1800"
        return [f"{options} update -q", f"{options} install -y -q --no-install-recommends {' '.join(packages)}"]

    def test_the_lists_of_each_set(self):
        build = self.run_script("--list")
        self.assertEqual((build.returncode, build.stdout.split()), (0, BUILD))
        run_dos = self.run_script("--run-dos", "--list")
        self.assertEqual((run_dos.returncode, run_dos.stdout.split()), (0, BUILD + ["dosbox"]))
        test = self.run_script("--test", "--list")
        self.assertEqual((test.returncode, test.stdout.split()), (0, BUILD + TEST_ONLY))
        self.assertEqual(self.calls(), [])

    def test_a_dry_run_says_what_it_would_do_and_does_nothing(self):
        self.old_node_modules()
        before = self.node_modules()
        self.installed(BUILD[:3])
        build = self.run_script("--dry-run")
        self.assertEqual((build.returncode, build.stdout), (0, "Would install: " + " ".join(BUILD[3:]) + "\n"))
        test = self.run_script("--test", "--dry-run")
        self.assertEqual(test.returncode, 0)
        lines = test.stdout.splitlines()
        self.assertEqual(len(lines), 2, test.stdout)
        self.assertTrue(lines[0].startswith("Would install: " + " ".join(BUILD[3:]) + " dosbox tmux"), lines[0])
        self.assertEqual(lines[1], f"Would install the npm packages of {self.dos}")
        self.assertEqual(self.calls(), [])
        self.assertEqual(self.node_modules(), before)

    def test_building_gets_only_the_build_packages(self):
        self.old_node_modules()
        before = self.node_modules()
        done = self.run_script()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.calls(), self.apt_calls(BUILD))
        self.assertEqual(self.node_modules(), before, "npm is never run for building")

    def test_testing_gets_everything_and_the_npm_packages(self):
        self.installed(BUILD)
        done = self.run_script("--test")
        self.assertEqual(done.returncode, 0, done.stderr)
        calls = self.calls()
        self.assertEqual(len(calls), 3, calls)
        self.assertEqual(calls[0], self.apt_calls([])[0])
        self.assertEqual(calls[1], self.apt_calls(TEST_ONLY)[1])
        self.assertTrue(calls[2].startswith("npm ci ") and calls[2].endswith(" in " + calls[2].split()[-1]))
        self.assertNotEqual(calls[2].split()[-1], "dos", "npm runs in a scratch folder")
        self.assertEqual(self.node_modules()["emulators/made"], b"new\n")
        self.assertEqual(sorted(p.name for p in self.dos.iterdir()), ["node_modules", "package-lock.json",
                                                                      "package.json"])
        # Once made, the npm packages are not made again.
        again = self.run_script("--test")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(len(self.calls()), 5)

    def test_a_failed_npm_step_leaves_node_modules_as_it_was(self):
        self.installed(BUILD + TEST_ONLY)
        self.old_node_modules()
        before = self.node_modules()
        (self.fake / "npm.mode").write_text("fail")
        failed = self.run_script("--test")
        self.assertEqual(failed.returncode, 1)
        self.assertIn(f"install-deps: npm ci failed; {self.dos}/node_modules is left as it was", failed.stderr)
        self.assertEqual(self.node_modules(), before)
        self.assertEqual(sorted(p.name for p in self.dos.iterdir()), ["node_modules", "package-lock.json",
                                                                      "package.json"])
        self.assertEqual([c.split()[0] for c in self.calls()], ["npm"], "no apt-get: nothing missing")

    def test_it_waits_while_another_package_manager_holds_the_lock(self):
        self.installed(BUILD[1:])
        (self.fake / "apt-get.fails").write_text(LOCK_HELD * 3)
        done = self.run_script()
        self.assertEqual(done.returncode, 0, done.stderr)
        update, install = self.apt_calls(["make"])
        self.assertEqual(self.calls(), [update, "sleep 5", update, "sleep 5", update, "sleep 5", update, install])
        self.assertIn("Waiting for another package manager to finish", done.stdout)
        self.assertEqual(done.stdout.count("Reading package lists...\n"), 5, "apt-get's own output shown")
        self.assertEqual(done.stderr.count(LOCK_HELD), 3, "and its errors")

    def test_another_failure_of_apt_get_is_not_waited_for(self):
        self.installed(BUILD[1:])
        (self.fake / "apt-get.fails").write_text("ok\nE: Unable to locate package make\n")
        failed = self.run_script()
        self.assertEqual(failed.returncode, 100)
        self.assertIn("E: Unable to locate package make", failed.stderr)
        self.assertEqual(self.calls(), self.apt_calls(["make"]))

    def test_a_wrong_word_is_refused_with_the_usage(self):
        wrong = self.run_script("--frob")
        self.assertEqual(wrong.returncode, 2)
        self.assertIn("tools/install-deps --test", wrong.stderr)
        self.assertEqual(self.calls(), [])


if __name__ == "__main__":
    unittest.main()
