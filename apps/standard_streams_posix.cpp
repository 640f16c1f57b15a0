#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "apps/output_streams.h"

void guard_standard_streams() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor: this one, as the lower ones are open.
    const int opened = open("/dev/null", O_RDONLY);
    if (opened != descriptor && opened >= 0) close(opened);
  }
}
