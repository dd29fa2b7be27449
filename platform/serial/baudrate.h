#pragma once

// Sets any input and output rate on a terminal, standard or not. It lives apart
// because the kernel's terminal structures clash with the C library's.
namespace qm::serial::detail {

bool setBaudRate(int fd, int baud);
// The output rate the terminal has now; 0 when it cannot be read.
int baudRate(int fd);

} // namespace qm::serial::detail
