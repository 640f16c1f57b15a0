// make-desktop-icons THEME_DIRECTORY NAME: the program's icons for the desktop's hicolor theme,
// under THEME_DIRECTORY (data/icons/hicolor):
//   SIZExSIZE/apps/NAME.png         the icon art at each size of DESKTOP_ICON_SIZES
//   scalable/apps/NAME.svg          the art as square cells
//   symbolic/apps/NAME-symbolic.svg the letter alone, in one colour
// A developer step, like make-icon: the committed files are what gets installed.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/desktop_icons.h"
#include "tools/write_bytes.h"

namespace {

bool write_text(const std::filesystem::path& path, const std::string& text) {
  return write_bytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

bool make_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "make-desktop-icons: %s: %s\n", folder.c_str(), error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-desktop-icons THEME_DIRECTORY NAME\n");
    return 2;
  }
  std::filesystem::path theme = argv[1];
  std::string name = argv[2];
  for (int size : DESKTOP_ICON_SIZES) {
    std::string folder_name = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path folder = theme / folder_name / "apps";
    std::filesystem::path file = folder / (name + ".png");
    std::string reason;
    if (!make_folder(folder)) return 1;
    if (!write_png_file(file.string(), desktop_icon(size), reason)) {
      std::fprintf(stderr, "make-desktop-icons: %s: %s\n", file.c_str(), reason.c_str());
      return 1;
    }
    std::printf("%s: %d pixels from the %d-cell grid\n", file.c_str(), size,
                desktop_icon_grid(size));
  }
  std::filesystem::path scalable = theme / "scalable" / "apps";
  std::filesystem::path symbolic = theme / "symbolic" / "apps";
  if (!make_folder(scalable) || !make_folder(symbolic) ||
      !write_text(scalable / (name + ".svg"), scalable_icon_svg()) ||
      !write_text(symbolic / (name + "-symbolic.svg"), symbolic_icon_svg())) {
    return 1;
  }
  return 0;
}
