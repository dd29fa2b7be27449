/*
 * Reads and writes a terminal's rate as a plain number through the kernel's termios2 calls,
 * leaving its other settings as they were read.
 */
#include "platform/serial/baudrate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace qm::serial::detail {

bool setBaudRate(int fd, int baud)
{
    struct termios2 settings {};
    if (::ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    // BOTHER makes the kernel take the rate from c_ispeed and c_ospeed instead of a coded
    // constant.
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = static_cast<speed_t>(baud);
    settings.c_ospeed = static_cast<speed_t>(baud);
    return ::ioctl(fd, TCSETS2, &settings) == 0;
}

int baudRate(int fd)
{
    struct termios2 settings {};
    if (::ioctl(fd, TCGETS2, &settings) != 0)
        return 0;
    return static_cast<int>(settings.c_ospeed);
}

} // namespace qm::serial::detail
