"""The sockets a test's qemu machine gives (kernel, FreeDOS and Debian
machines alike): waiting for one to appear, QMP commands, and a machine's
state saved to a file and loaded from it."""

import array
import json
import os
import socket
import time

MIGRATION_SECONDS = 120


class MachineError(Exception):
    pass


def connect(path, qemu, folder, what, seconds=10):
    """The UNIX socket qemu (a Popen) makes at path; MachineError, naming
    what it is for, when qemu ends or gives none within seconds."""
    deadline = time.monotonic() + seconds
    while True:
        s = socket.socket(socket.AF_UNIX)
        try:
            s.connect(path)
            return s
        except (FileNotFoundError, ConnectionRefusedError):
            s.close()
            if time.monotonic() > deadline or qemu.poll() is not None:
                raise MachineError("qemu gave no %s socket (see %s/qemu.log)" % (what, folder))
            time.sleep(0.02)


class Qmp:
    """QMP over a connected socket, its greeting read and commands enabled."""

    def __init__(self, sock, folder):
        self.sock = sock
        self.folder = folder
        self.file = sock.makefile("rwb")
        self._read()  # the greeting
        self.command("qmp_capabilities")

    def _read(self):
        while True:
            line = self.file.readline()
            if not line:
                raise MachineError("qemu closed QMP (see %s/qemu.log)" % self.folder)
            message = json.loads(line)
            if "event" not in message:
                return message

    def command(self, name, send_fd=None, **arguments):
        """A QMP command; its answer's return value. send_fd, an open file
        descriptor, goes with it (for getfd)."""
        message = json.dumps({"execute": name, "arguments": arguments}).encode() + b"\n"
        if send_fd is None:
            self.file.write(message)
            self.file.flush()
        else:
            self.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [send_fd]))])
        answer = self._read()
        if "error" in answer:
            raise MachineError("QMP %s: %s" % (name, answer["error"].get("desc")))
        return answer["return"]

    def save(self, path, seconds=MIGRATION_SECONDS):
        """Stops the machine and saves it into path, for load."""
        self.command("stop")
        self.command("migrate-set-parameters", **{"max-bandwidth": 1 << 40})  # a file takes it at once
        self._hand_over(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        self.command("migrate", uri="fd:state")
        self._migrated(path, seconds)

    def load(self, path, seconds=MIGRATION_SECONDS):
        """Loads what save wrote into a machine started with -incoming defer;
        it stays stopped, as it was saved."""
        self._hand_over(path, os.O_RDONLY)
        self.command("migrate-incoming", uri="fd:state")
        self._migrated(path, seconds)

    def _hand_over(self, path, flags):
        """Opens path for qemu to read or write itself: a command (exec:) may
        end it short, as qemu kills the command once it closed the pipe to it."""
        fd = os.open(path, flags, 0o644)
        try:
            self.command("getfd", send_fd=fd, fdname="state")
        finally:
            os.close(fd)

    def _migrated(self, path, seconds):
        deadline = time.monotonic() + seconds
        while True:
            status = self.command("query-migrate").get("status")
            if status == "completed":
                return
            if status in ("failed", "cancelled"):
                raise MachineError("the machine's state in %s: migration %s (see %s/qemu.log)"
                                   % (path, status, self.folder))
            if time.monotonic() > deadline:
                raise MachineError("the machine's state in %s: migration still %s after %d s"
                                   % (path, status, seconds))
            time.sleep(0.02)

    def close(self):
        self.file.close()
        self.sock.close()
