// Damaged copies of an XM module, made to see that the program survives whatever a file holds:
// cut short at every structure's edge, bit-flipped, and with every count and size field of
// every header set to 0, 1, the largest signed and the largest unsigned value of its width.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One way to damage a module, small to keep: the copy itself is made when it is needed.
struct Damage {
  std::string what;       // e.g. "pattern 3 packed size = 65535", "cut at 4096"
  size_t cut = SIZE_MAX;  // keep this many bytes
  size_t field_at = 0;    // a field of field_width bytes (0: none) set to field_value
  int field_width = 0;
  uint32_t field_value = 0;
  std::vector<std::pair<size_t, uint8_t>> flips;  // bytes XORed with a one-bit mask
};

// Every damage to `module`, in a fixed order (the flips from a fixed seed).
std::vector<Damage> damages_of(const std::vector<uint8_t>& module);

// `module` with `damage` done to it.
std::vector<uint8_t> damaged_copy(const std::vector<uint8_t>& module, const Damage& damage);

// Every damage to every .xm module of a folder. Only the damage is kept, not the copies: the
// checking process stays small, as its children's peak memory counts what it had when they
// started.
struct DamageSet {
  struct Entry {
    size_t module;  // index into `names` and `originals`
    Damage damage;
  };
  std::vector<std::string> names;  // file names, sorted
  std::vector<std::vector<uint8_t>> originals;
  std::vector<Entry> entries;

  std::vector<uint8_t> copy(size_t entry) const;
  std::string what(size_t entry) const;  // "NAME.xm: the damage"
};

// The damage set of `folder`; empty when it holds no .xm module.
DamageSet damage_set_of(const std::string& folder);

// The step through `count` entries that checks about `sample` of them (0: all).
size_t sample_stride(size_t sample, size_t count);
