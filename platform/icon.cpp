// The window icon from the program's resources: the group names the image, the image item
// holds it. No system call, so it works before the window system is up.
#include "platform/cursor.h"
#include "platform/icon_image.h"

bool load_icon_rgba(ModuleHandle module, const void* group_id,
                    uint32_t pixels[ICON_SIZE * ICON_SIZE]) {
  const ResourceItem* group = find_resource(module, group_id, RT_GROUP_ICON);
  if (group == nullptr) return false;
  IconGroupEntry entry{};
  const char* error = nullptr;
  if (!read_icon_group(group->data, group->size, &entry, &error)) return false;
  const ResourceItem* image =
      find_resource(module, reinterpret_cast<const void*>(uintptr_t{entry.icon_id}), RT_ICON);
  if (image == nullptr || entry.bytes > image->size) return false;
  return decode_icon_bitmap(image->data, entry.bytes, pixels, &error);
}
