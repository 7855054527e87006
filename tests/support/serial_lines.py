"""The lines a qemu test machine sends on its command channel (a serial port
on a socket), kept for waits: the part the kernel and the Debian machines
share. A machine sets self.serial, self.log (the raw bytes go there),
self.qemu, self.folder and self.qmp, and starts read_serial in a thread."""
import threading
import time

from qemu_link import MachineError


class SerialLines:
    def __init__(self):
        self.lock = threading.Condition()
        self.lines = []

    def take_line(self, text):
        """One whole line from the guest, with the lock held."""
        self.lines.append(text)

    def read_serial(self):
        pending = b""
        while True:
            try:
                data = self.serial.recv(65536)
                if not data:
                    break
                self.log.write(data)
                self.log.flush()
            except (OSError, ValueError):  # the machine stopped
                break
            pending += data
            *whole, pending = pending.split(b"\n")
            with self.lock:
                for line in whole:
                    self.take_line(line.decode("utf-8", "replace").rstrip("\r"))
                self.lock.notify_all()

    def wait(self, ready, seconds, what):
        """Until ready() holds (called with the lock held); MachineError when
        qemu ends or the seconds pass first."""
        deadline = time.monotonic() + seconds
        with self.lock:
            while not self.lock.wait_for(ready, timeout=min(0.5, max(0, deadline - time.monotonic()))):
                if self.qemu.poll() is not None:
                    raise MachineError("the machine stopped while waiting for %s (see %s)" % (what, self.folder))
                if time.monotonic() >= deadline:
                    raise MachineError("timed out waiting for %s (see %s)" % (what, self.folder))

    def command(self, name, **arguments):
        """A QMP command; its answer's return value."""
        return self.qmp.command(name, **arguments)
