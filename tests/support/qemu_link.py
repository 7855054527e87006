"""The sockets a test's qemu machine gives (kernel, FreeDOS and Debian
machines alike): waiting for one to appear, and QMP commands."""

import array
import json
import socket
import time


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

    def close(self):
        self.file.close()
        self.sock.close()
