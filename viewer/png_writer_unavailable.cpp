// The Windows build has no libpng: --png says so and writes nothing.
#include "viewer/png_writer.h"

bool write_png(const Canvas&, const char*, std::string& reason) {
  reason = "PNG export is not in this build";
  return false;
}
