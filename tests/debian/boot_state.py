"""Booted machines kept, so that a group's machine skips the boot: each
machine configuration is booted once to its test channel and a settled
systemd, saved (guest.Machine.save) and kept as two files, the memory and the
disk as a qcow2 overlay over the image's. A group's machine starts from them
on an overlay of its own over that disk.

They are kept under IMAGE/states/KEY (and go with the image), KEY a digest of
the machine's command line, qemu's version and the code that boots and saves
it: a change of any of them makes the state again, and the old ones are
taken away."""
import fcntl
import hashlib
import os
import shutil
import subprocess
import threading

import guest

HERE = os.path.dirname(os.path.abspath(__file__))
MEMORY = "memory"
DISK = "disk.qcow2"


def qemu_version():
    try:
        return subprocess.run(["qemu-system-x86_64", "--version"], capture_output=True).stdout
    except OSError:
        return b""


def key(image, options, version):
    digest = hashlib.sha256(version)
    digest.update("\0".join(guest.command(image, "FOLDER", "SHARE", "DISK", **options)).encode())
    for name in ("guest.py", "boot_state.py"):
        digest.update(open(os.path.join(HERE, name), "rb").read())
    return digest.hexdigest()[:16]


class State:
    """One configuration's saved machine: memory and disk, when made."""

    def __init__(self, top, options, version):
        self.options = options
        self.folder = os.path.join(top, key(os.path.dirname(top), options, version))
        self.memory = os.path.join(self.folder, MEMORY)
        self.disk = os.path.join(self.folder, DISK)
        self.error = None  # why the last make failed

    def made(self):
        return os.path.exists(os.path.join(self.folder, "done"))

    def make(self):
        """Boots the machine and saves it (the machine's logs stay beside the
        state); MachineError when it does not boot."""
        shutil.rmtree(self.folder, ignore_errors=True)
        making = self.folder + ".new"
        shutil.rmtree(making, ignore_errors=True)
        share = os.path.join(making, "share")  # mounted by no one before the save
        os.makedirs(share)
        image = os.path.dirname(os.path.dirname(self.folder))
        guest.overlay(os.path.join(image, "disk.raw"), "raw", os.path.join(making, DISK))
        machine = guest.Machine(making, image, share, os.path.join(making, DISK), **self.options)
        try:
            if machine.state != ["running"]:
                raise guest.MachineError("the machine booted to %s (see %s)" % (machine.state, making))
            machine.save(os.path.join(making, MEMORY))
        finally:
            machine.stop()
        os.rmdir(share)
        for name in ("serial", "qmp"):
            os.unlink(os.path.join(making, name))
        os.rename(making, self.folder)
        open(os.path.join(self.folder, "done"), "w").close()


class States:
    """The saved machines of an image, made when missing."""

    def __init__(self, image, all_options):
        self.top = os.path.join(image, "states")
        os.makedirs(self.top, exist_ok=True)
        version = qemu_version()
        # One state a kind, however many groups use it.
        kinds = [o for n, o in enumerate(all_options) if o not in all_options[:n]]
        self.states = [State(self.top, options, version) for options in kinds]
        self.lock_file = open(os.path.join(self.top, "lock"), "w")
        self.guard = threading.Lock()

    def state(self, options):
        return next(s for s in self.states if s.options == options)

    def make(self, wanted):
        """Makes the missing states of the options wanted side by side (why
        one failed in its error)."""
        with self.guard:
            fcntl.flock(self.lock_file, fcntl.LOCK_EX)
            try:
                current = {os.path.basename(s.folder) for s in self.states}
                for name in os.listdir(self.top):
                    if name != "lock" and name not in current:
                        shutil.rmtree(os.path.join(self.top, name), ignore_errors=True)
                missing = [s for s in self.states if s.options in wanted and not s.made()]

                def make(state):
                    try:
                        state.make()
                        state.error = None
                    except (guest.MachineError, OSError) as error:
                        state.error = "no saved machine %s: %s" % (state.options, error)

                threads = [threading.Thread(target=make, args=(s,)) for s in missing]
                for t in threads:
                    t.start()
                for t in threads:
                    t.join()
            finally:
                fcntl.flock(self.lock_file, fcntl.LOCK_UN)

    def remake(self, state, failed_stamp, why):
        """After a load failed (why): the state made again, unless another
        group's machine already did (its stamp no longer the one that failed)."""
        with self.guard:
            if stamp(state) == failed_stamp:
                print("debian: %s; making it again" % why, flush=True)
                shutil.rmtree(state.folder, ignore_errors=True)
        self.make([state.options])


def stamp(state):
    try:
        return os.stat(os.path.join(state.folder, "done")).st_mtime_ns
    except OSError:
        return None
