"""An X server of a test's own: Xvfb on a free display."""
import os
import subprocess


def start_xvfb(screen):
    """Xvfb with one screen of this size ("WIDTHxHEIGHTxDEPTH") on the first
    free display, as it names it; (process, display name)."""
    read_end, write_end = os.pipe()
    # No reset when the last client leaves: clients that come and go (setxkbmap,
    # or SDL opening the display, closing it and opening it again at once)
    # would meet a server in mid-reset.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number
