// What the kernel tests ask a virtual console inside the test machine:
//   vt_probe read TTY     the bytes typed on TTY, one hex line per read, until killed
//   vt_probe leds TTY     the keyboard lights and the lock flags of TTY
//   vt_probe active       the number of the console on screen
//   vt_probe soft-cad     Ctrl+Alt+Del signals init instead of rebooting
// Built statically: the test machine has busybox and little else.
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/reboot.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

int OpenTty(const char* path)
{
    int fd = open(path, O_RDWR | O_NOCTTY);
    if (fd < 0) perror(path);
    return fd;
}

// Raw input: every byte as typed, no echo, no signals, no line editing.
int ReadTyped(const char* path)
{
    int fd = OpenTty(path);
    if (fd < 0) return 1;
    termios mode;
    if (tcgetattr(fd, &mode) != 0) {
        perror(path);
        return 1;
    }
    cfmakeraw(&mode);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &mode);
    setvbuf(stdout, nullptr, _IONBF, 0);
    printf("typed ready\n");
    unsigned char bytes[256];
    for (;;) {
        ssize_t got = read(fd, bytes, sizeof bytes);
        if (got <= 0) return 1;
        char line[3 * sizeof bytes + 16] = "typed";
        size_t at = strlen(line);
        for (ssize_t i = 0; i < got; ++i) at += snprintf(line + at, sizeof line - at, " %02x", bytes[i]);
        line[at++] = '\n';
        if (write(STDOUT_FILENO, line, at) < 0) return 1;
    }
}

// " caps num scroll" for the lights or lock flags set, " none" for none.
std::string Names(char leds)
{
    std::string names;
    if (leds & LED_CAP) names += " caps";
    if (leds & LED_NUM) names += " num";
    if (leds & LED_SCR) names += " scroll";
    return names.empty() ? " none" : names;
}

int ShowLeds(const char* path)
{
    int fd = OpenTty(path);
    if (fd < 0) return 1;
    char lights = 0, flags = 0;
    if (ioctl(fd, KDGETLED, &lights) != 0 || ioctl(fd, KDGKBLED, &flags) != 0) {
        perror(path);
        return 1;
    }
    printf("lights%s flags%s\n", Names(lights).c_str(), Names(flags).c_str());
    return 0;
}

int ShowActive()
{
    int fd = OpenTty("/dev/tty0");
    if (fd < 0) return 1;
    vt_stat state;
    if (ioctl(fd, VT_GETSTATE, &state) != 0) {
        perror("/dev/tty0");
        return 1;
    }
    printf("active %d\n", state.v_active);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "read") == 0) return ReadTyped(argv[2]);
    if (argc == 3 && strcmp(argv[1], "leds") == 0) return ShowLeds(argv[2]);
    if (argc == 2 && strcmp(argv[1], "active") == 0) return ShowActive();
    if (argc == 2 && strcmp(argv[1], "soft-cad") == 0) return reboot(RB_DISABLE_CAD) == 0 ? 0 : 1;
    fprintf(stderr, "usage: vt_probe read TTY | leds TTY | active | soft-cad\n");
    return 2;
}
