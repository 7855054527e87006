"""One machine booted and saved with qemu's migration, for every machine of
the run to start from: each then costs a fraction of a second instead of a
boot. The state is kept in a folder under a key of all it depends on (qemu's
version, the machine's words, the kernel's and the initramfs's bytes); one
of another key is stale and goes when a new one is made."""

import hashlib
import os
import subprocess
import threading

from machine import Machine, MachineError, machine_words


def state_key(kernel, initrd):
    digest = hashlib.sha256()
    words = machine_words(kernel, initrd)
    digest.update(subprocess.run([words[0], "--version"], capture_output=True, check=True).stdout)
    for word in words:
        digest.update(word.encode() + b"\0")
    for path in (kernel, initrd):
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    return digest.hexdigest()[:32]


class BootedState:
    def __init__(self, folder, runs, kernel, initrd):
        self.folder, self.runs, self.kernel, self.initrd = folder, runs, kernel, initrd
        self.path = os.path.join(folder, state_key(kernel, initrd) + ".state")
        self.lock = threading.Lock()
        self.generation = 0  # one more for each state thrown away
        self.error = None
        self.made_seconds = None

    def get(self):
        """(the state's path, its generation), booting a machine and saving
        it first when there is none. MachineError when that failed, twice."""
        with self.lock:
            if self.error:
                raise self.error
            if not os.path.exists(self.path):
                try:
                    self._make()
                except (MachineError, OSError) as error:
                    self.error = MachineError("no booted state: %s" % error)
                    raise self.error
            return self.path, self.generation

    def discard(self, generation, why):
        """Throws the state away when a machine could not start from it (and
        no other such machine did so already), for get() to make it again."""
        with self.lock:
            if generation != self.generation:
                return
            self.generation += 1
            print("kernel: %s; making the booted state again" % why, flush=True)
            try:
                os.unlink(self.path)
            except FileNotFoundError:
                pass

    def _make(self):
        os.makedirs(self.folder, exist_ok=True)
        for name in os.listdir(self.folder):
            os.unlink(os.path.join(self.folder, name))
        for attempt in (1, 2):
            folder = os.path.join(self.runs, "booted" if attempt == 1 else "booted-again")
            try:
                machine = Machine(folder, self.kernel, self.initrd)
            except MachineError as error:
                if attempt == 2:
                    raise
                # as with any machine: a busy host of two cores has shown it once
                print("kernel: the machine to save did not come up (%s), booting it again" % error, flush=True)
                continue
            try:
                machine.save(self.path)
            finally:
                machine.stop()
            self.made_seconds = machine.up_seconds
            return
