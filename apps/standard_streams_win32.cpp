// Standard streams on Windows: a closed one gets NUL, as on other systems /dev/null, and all
// three are switched to binary mode, so a WAV written to standard output and a module piped in
// arrive byte for byte (text mode would turn LF into CR LF and stop reading at a Ctrl-Z byte).
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "apps/output_streams.h"

namespace {

constexpr intptr_t NO_HANDLE = -1;  // what _get_osfhandle gives for a closed descriptor

}  // namespace

void guard_standard_streams() {
  const int descriptors[] = {_fileno(stdin), _fileno(stdout), _fileno(stderr)};
  for (int descriptor = 0; descriptor < 3; ++descriptor) {
    if (::_get_osfhandle(descriptor) == NO_HANDLE) {
      const int opened = ::_open("NUL", _O_RDONLY | _O_BINARY);
      if (opened >= 0 && opened != descriptor) {
        ::_dup2(opened, descriptor);
        ::_close(opened);
      }
    }
  }
  for (int descriptor : descriptors) {
    if (descriptor >= 0) ::_setmode(descriptor, _O_BINARY);
  }
}
