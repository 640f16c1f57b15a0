#include "platform/resources.h"

#include <cstddef>

namespace {

// Identifiers up to this value are integers passed in place of a name pointer; 0 is no item.
constexpr uintptr_t MAX_RESOURCE_ID = 0xFFFF;
// A name "#700" stands for the integer identifier 700.
constexpr char RESOURCE_ID_PREFIX = '#';
constexpr uintptr_t DECIMAL_BASE = 10;

// Only its address matters: the handle of the one module, the program's.
constexpr char PROGRAM_MODULE_MARK = 0;
constexpr ProgramResources NO_RESOURCES = {nullptr, 0, 0};

const ProgramResources* program = &NO_RESOURCES;

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Resource names compare without regard to ASCII case.
bool same_name(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (ascii_upper(*a) != ascii_upper(*b)) return false;
  }
  return *a == *b;
}

// The identifier that "#digits" spells, or 0 when it spells none in range.
uintptr_t id_from_name(const char* name) {
  if (name[0] != RESOURCE_ID_PREFIX || name[1] == 0) return 0;
  uintptr_t id = 0;
  for (const char* c = name + 1; *c; ++c) {
    if (*c < '0' || *c > '9') return 0;
    id = id * DECIMAL_BASE + static_cast<uintptr_t>(*c - '0');
    if (id > MAX_RESOURCE_ID) return 0;
  }
  return id;
}

}  // namespace

void resources_use(const ProgramResources& resources) {
  program = &resources;
}

uintptr_t program_icon_group_id() {
  return program->icon_group_id;
}

ModuleHandle program_module() {
  return &PROGRAM_MODULE_MARK;
}

const ResourceItem* find_resource(ModuleHandle module, const void* name_or_id, uintptr_t type) {
  if (module != nullptr && module != program_module()) return nullptr;
  auto key = reinterpret_cast<uintptr_t>(name_or_id);
  const char* name = nullptr;
  uintptr_t id = key;
  if (key > MAX_RESOURCE_ID) {
    name = static_cast<const char*>(name_or_id);
    id = id_from_name(name);
    if (id != 0) name = nullptr;
  }
  if (name == nullptr && id == 0) return nullptr;
  for (size_t i = 0; i < program->count; ++i) {
    const ResourceItem& item = program->items[i];
    if (item.type != type) continue;
    if (name ? item.name != nullptr && same_name(item.name, name) : item.id == id) return &item;
  }
  return nullptr;
}
