"""The Debian 12 system the machines boot: built once with mmdebstrap from
the mirror apt's sources name, kept under BUILD/debian/image-KEY, where KEY is
a digest of this recipe (this file and image-hook) and the mirror: a change of
either builds it again, and the old one is taken away.

The image holds no ZUV package: each run installs it afresh."""
import fcntl
import hashlib
import os
import re
import shutil
import subprocess
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SUITE = "bookworm"
# What a Debian user with a console and sway has, and what the package needs.
PACKAGES = ["systemd", "systemd-sysv", "udev", "dbus", "kbd", "console-setup", "keyboard-configuration",
            "linux-image-amd64", "initramfs-tools", "sway", "foot", "seatd", "fonts-dejavu-core", "procps",
            "libncursesw6", "libstdc++6"]
DISK_SIZE = "4G"
MIRROR_SECONDS = 20


class ImageError(Exception):
    pass


def mirrors(sources_folder="/etc/apt"):
    """The (URI, suite) pairs of the Debian 12 suites apt's sources name."""
    found = []
    texts = []
    for path in [os.path.join(sources_folder, "sources.list")] + sorted(
            os.path.join(sources_folder, "sources.list.d", f)
            for f in os.listdir(os.path.join(sources_folder, "sources.list.d"))
            if f.endswith((".list", ".sources"))):
        try:
            texts.append((path, open(path, encoding="utf-8").read()))
        except OSError:
            continue
    for path, text in texts:
        if path.endswith(".sources"):
            for stanza in re.split(r"\n\s*\n", text):
                fields = {}
                for line in stanza.splitlines():
                    if line.startswith("#") or ":" not in line:
                        continue
                    name, value = line.split(":", 1)
                    fields[name.strip().lower()] = value.split()
                if "deb" not in fields.get("types", []) or fields.get("enabled", ["yes"]) == ["no"]:
                    continue
                for uri in fields.get("uris", []):
                    for suite in fields.get("suites", []):
                        found.append((uri.rstrip("/"), suite))
        else:
            for line in text.splitlines():
                words = line.split("#", 1)[0].split()
                if len(words) >= 3 and words[0] == "deb":
                    words = [w for w in words[1:] if not w.startswith("[")]
                    found.append((words[0].rstrip("/"), words[1]))
    return [(uri, suite) for uri, suite in found
            if suite in (SUITE, SUITE + "-updates", SUITE + "-security") and uri.startswith(("http:", "https:"))]


def recipe_key(sources):
    digest = hashlib.sha256()
    for name in ("image.py", "image-hook"):
        digest.update(open(os.path.join(HERE, name), "rb").read())
    digest.update(repr(sources).encode())
    return digest.hexdigest()[:16]


def check_mirror(sources):
    """One clear line, soon, when the main suite's mirror cannot be reached."""
    main = [uri for uri, suite in sources if suite == SUITE]
    if not main:
        raise ImageError("apt's sources name no Debian %s mirror to build the image from" % SUITE)
    url = "%s/dists/%s/InRelease" % (main[0], SUITE)
    # Through the proxy apt is told to use, if any.
    proxy = subprocess.run(["apt-config", "shell", "P", "Acquire::http::Proxy"], capture_output=True,
                           text=True).stdout.strip()
    proxies = {"http": proxy[len("P='"):-1]} if proxy.startswith("P='") else None
    opener = urllib.request.build_opener(urllib.request.ProxyHandler(proxies))
    try:
        with opener.open(urllib.request.Request(url, method="HEAD"), timeout=MIRROR_SECONDS):
            pass
    except (urllib.error.URLError, OSError) as error:
        raise ImageError("no Debian mirror reachable to build the image (%s: %s)"
                         % (url, getattr(error, "reason", error)))


def image(build, log):
    """The folder of the cached image (disk.raw, vmlinuz, initrd.img), built
    first when missing; log gets mmdebstrap's output."""
    sources = mirrors()
    key = recipe_key(sources)
    top = os.path.join(build, "debian")
    os.makedirs(top, exist_ok=True)
    folder = os.path.join(top, "image-" + key)
    with open(os.path.join(top, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(os.path.join(folder, "done")):
            return folder, False
        check_mirror(sources)
        for old in os.listdir(top):
            if old.startswith("image-"):
                shutil.rmtree(os.path.join(top, old), ignore_errors=True)
        os.makedirs(folder)
        root = os.path.join(folder, "root")
        lines = ["deb %s %s main" % pair for pair in sources]
        command = ["mmdebstrap", "--variant=apt", "--mode=root", "--include=" + ",".join(PACKAGES),
                   "--aptopt=Acquire::http::Timeout \"30\"", "--aptopt=Acquire::Retries \"2\"",
                   "--customize-hook=%s \"$1\"" % os.path.join(HERE, "image-hook"),
                   SUITE, root] + lines
        with open(log, "wb") as out:
            try:
                done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
            except OSError as error:
                raise ImageError("mmdebstrap: %s (tools/install-deps installs it)" % error.strerror)
            if done.returncode != 0:
                raise ImageError("mmdebstrap failed (exit code %d, see %s)" % (done.returncode, log))
            boot = os.path.join(root, "boot")
            kernels = sorted(f for f in os.listdir(boot) if f.startswith("vmlinuz-"))
            initrds = sorted(f for f in os.listdir(boot) if f.startswith("initrd.img-"))
            if len(kernels) != 1 or len(initrds) != 1:
                raise ImageError("the image has kernels %s and initrds %s" % (kernels, initrds))
            shutil.copy(os.path.join(boot, kernels[0]), os.path.join(folder, "vmlinuz"))
            shutil.copy(os.path.join(boot, initrds[0]), os.path.join(folder, "initrd.img"))
            done = subprocess.run(["mkfs.ext4", "-q", "-F", "-L", "debian", "-d", root,
                                   os.path.join(folder, "disk.raw"), DISK_SIZE], stdout=out, stderr=subprocess.STDOUT)
            if done.returncode != 0:
                raise ImageError("mkfs.ext4 failed (exit code %d, see %s)" % (done.returncode, log))
        shutil.rmtree(root)
        open(os.path.join(folder, "done"), "w").close()
        return folder, True
