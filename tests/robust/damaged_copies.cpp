/*
 * Makes damaged variants of XM modules for robustness tests. A module is first walked by its own
 * size fields to find where its fields and structures lie. From that come the descriptions of
 * damage: cuts around the structure edges, random bit flips, and fields set to extreme values. A
 * DamageSet keeps the original modules and these small descriptions, and a damaged copy is built
 * only when one is asked for.
 */
#include "tests/robust/damaged_copies.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "module/xm_loader.h"
#include "module/xm_writer.h"
#include "tests/support/xor_shift.h"

namespace {

// Where the loader finds each field, counted from its structure's start.
constexpr size_t HEADER_SIZE_AT = 60;
constexpr size_t SONG_LENGTH_AT = 64;
constexpr size_t CHANNELS_AT = 68;
constexpr size_t PATTERN_COUNT_AT = 70;
constexpr size_t INSTRUMENT_COUNT_AT = 72;
// The offsets above count from the start of the file. The next two count from a pattern header,
// the four after them from an instrument header, and the last two from a sample header.
constexpr size_t PATTERN_ROWS_AT = 5;
constexpr size_t PATTERN_PACKED_SIZE_AT = 7;
constexpr size_t SAMPLE_COUNT_AT = 27;
constexpr size_t SAMPLE_HEADER_SIZE_AT = 29;
constexpr size_t VOLUME_POINTS_AT = 225;
constexpr size_t PANNING_POINTS_AT = 226;
constexpr size_t LOOP_START_AT = 4;
constexpr size_t LOOP_LENGTH_AT = 8;

constexpr int FLIPPED_COPIES = 48;
constexpr uint64_t MAX_FLIPS = 8;
constexpr size_t HEADER_REGION = 4096;  // half the flips land here, where the structure is
constexpr int BITS_PER_BYTE = 8;

struct Field {
  std::string name;
  size_t at;
  int width;  // bytes: 1, 2 or 4
};

struct Layout {
  std::vector<Field> fields;
  // A set, so structures that start at the same offset give one edge.
  std::set<uint64_t> edges;  // where each structure and each block of data starts
};

// Reads a little-endian number, highest byte first: the bytes 2C 01 give 0x012C = 300. Bytes past
// the end count as 0, so callers may pass an offset taken from a damaged size.
uint32_t get(const std::vector<uint8_t>& bytes, uint64_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << BITS_PER_BYTE | (at + i < bytes.size() ? bytes[at + i] : 0);
  return value;
}

// The reverse of get, but without its bounds check: the caller makes sure that at + width stays
// within bytes.
void put(std::vector<uint8_t>& bytes, size_t at, int width, uint32_t value) {
  for (int i = 0; i < width; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (BITS_PER_BYTE * i));
}

// Follows the file's own sizes as far as they stay inside it.
Layout layout_of(const std::vector<uint8_t>& bytes) {
  Layout layout;
  const uint64_t n = bytes.size();
  // Records a field only if it lies wholly inside the file, so each listed field can be
  // overwritten in an uncut copy.
  const auto field = [&](const std::string& name, uint64_t at, int width) {
    if (at + width <= n) layout.fields.push_back({name, static_cast<size_t>(at), width});
  };
  field("header size", HEADER_SIZE_AT, 4);
  field("song length", SONG_LENGTH_AT, 2);
  field("channel count", CHANNELS_AT, 2);
  field("pattern count", PATTERN_COUNT_AT, 2);
  field("instrument count", INSTRUMENT_COUNT_AT, 2);
  // Without a whole header the walk below has no starting point, so just the fields that fit are
  // returned, with no edges.
  if (n < XM_HEADER_SIZE) return layout;

  // The stored size counts from its own field, not from the file's start: a value of 276 puts the
  // first pattern at 336.
  uint64_t at = uint64_t{HEADER_SIZE_AT} + get(bytes, HEADER_SIZE_AT, 4);
  const uint32_t patterns = get(bytes, PATTERN_COUNT_AT, 2);
  // Ends when the count is used up or the next header would not fit. The count is 16 bits wide, so
  // the loop ends even if zero sizes keep at from moving.
  for (uint32_t p = 0; p < patterns && at + XM_PATTERN_HEADER_BYTES <= n; ++p) {
    const std::string name = "pattern " + std::to_string(p) + " ";
    layout.edges.insert(at);
    field(name + "header length", at, 4);
    field(name + "row count", at + PATTERN_ROWS_AT, 2);
    field(name + "packed size", at + PATTERN_PACKED_SIZE_AT, 2);
    const uint64_t data = at + get(bytes, at, 4);
    layout.edges.insert(data);
    at = data + get(bytes, at + PATTERN_PACKED_SIZE_AT, 2);
  }

  const uint32_t instruments = get(bytes, INSTRUMENT_COUNT_AT, 2);
  for (uint32_t i = 0; i < instruments && at + XM_EMPTY_INSTRUMENT_HEADER_BYTES <= n; ++i) {
    const std::string name = "instrument " + std::to_string(i + 1) + " ";
    layout.edges.insert(at);
    field(name + "header size", at, 4);
    field(name + "sample count", at + SAMPLE_COUNT_AT, 2);
    const uint32_t samples = get(bytes, at + SAMPLE_COUNT_AT, 2);
    const uint64_t header_end = at + get(bytes, at, 4);
    // An instrument without samples has no sample fields to list, and the next one follows its
    // header directly.
    if (samples == 0) {
      at = header_end;
      continue;
    }
    field(name + "sample header size", at + SAMPLE_HEADER_SIZE_AT, 4);
    field(name + "volume envelope points", at + VOLUME_POINTS_AT, 1);
    field(name + "panning envelope points", at + PANNING_POINTS_AT, 1);
    const uint32_t sample_header_size = get(bytes, at + SAMPLE_HEADER_SIZE_AT, 4);
    uint64_t sample_at = header_end;
    // All of an instrument's sample headers come before its data, so the lengths are summed:
    // samples of 100 and 50 bytes put the next instrument 150 bytes after the last header.
    uint64_t data_bytes = 0;
    for (uint32_t s = 0; s < samples && sample_at + XM_SAMPLE_HEADER_BYTES <= n; ++s) {
      const std::string sample = name + "sample " + std::to_string(s) + " ";
      layout.edges.insert(sample_at);
      field(sample + "length", sample_at, 4);
      field(sample + "loop start", sample_at + LOOP_START_AT, 4);
      field(sample + "loop length", sample_at + LOOP_LENGTH_AT, 4);
      data_bytes += get(bytes, sample_at, 4);
      sample_at += sample_header_size;
    }
    layout.edges.insert(sample_at);
    at = sample_at + data_bytes;
  }
  return layout;
}

// The damaging values for a field of `width` bytes: 0, 1, the largest signed, all ones.
std::vector<uint32_t> values_for(int width) {
  // Shifting a 32-bit value by 32 is undefined, so width 4 is handled apart. Width 2 gives 65535,
  // and half of that, 32767, is the largest signed value.
  const uint32_t all = width == 4 ? UINT32_MAX : (uint32_t{1} << (BITS_PER_BYTE * width)) - 1;
  return {0, 1, all >> 1, all};
}

void add_cuts(const std::vector<uint8_t>& module, const Layout& layout,
              std::vector<Damage>& copies) {
  const size_t n = module.size();
  std::set<uint64_t> cuts = {0,     1,    16, HEADER_SIZE_AT, XM_HEADER_SIZE - 1, XM_HEADER_SIZE,
                             n / 2, n - 1};
  // One byte to either side of an edge leaves a structure just short, just complete or just begun.
  for (uint64_t edge : layout.edges)
    for (uint64_t cut : {edge - 1, edge, edge + 1}) cuts.insert(cut);
  // Drops cuts at or past the end, which would remove nothing. For an empty module n - 1 wraps to
  // a huge value and is dropped here as well.
  for (uint64_t cut : cuts)
    if (cut < n) {
      Damage damage;
      damage.what = "cut at " + std::to_string(cut);
      damage.cut = static_cast<size_t>(cut);
      copies.push_back(std::move(damage));
    }
}

void add_flips(const std::vector<uint8_t>& module, std::vector<Damage>& copies) {
  if (module.empty()) return;
  // Seeded from the module's size, so the same module gets the same flips on each run.
  XorShift random{0x9E3779B97F4A7C15u ^ module.size()};
  for (int copy = 0; copy < FLIPPED_COPIES; ++copy) {
    Damage damage;
    damage.what = "bits flipped at";
    const uint64_t flips = 1 + random.next() % MAX_FLIPS;
    for (uint64_t f = 0; f < flips; ++f) {
      // Even-numbered flips go to the header region, so a copy with a single flip is hit there.
      const size_t region = f % 2 == 0 ? std::min(HEADER_REGION, module.size()) : module.size();
      const size_t at = random.next() % region;
      damage.flips.push_back({at, static_cast<uint8_t>(1u << (random.next() % BITS_PER_BYTE))});
      damage.what += " " + std::to_string(at);
    }
    copies.push_back(std::move(damage));
  }
}

void add_inflated_fields(const std::vector<uint8_t>& module, const Layout& layout,
                         std::vector<Damage>& copies) {
  for (const Field& field : layout.fields)
    for (uint32_t value : values_for(field.width)) {
      if (get(module, field.at, field.width) == value) continue;  // not damage
      Damage damage;
      damage.what = field.name + " = " + std::to_string(value);
      damage.field_at = field.at;
      damage.field_width = field.width;
      damage.field_value = value;
      copies.push_back(std::move(damage));
    }
}

}  // namespace

std::vector<Damage> damages_of(const std::vector<uint8_t>& module) {
  const Layout layout = layout_of(module);
  std::vector<Damage> copies;
  add_cuts(module, layout, copies);
  add_flips(module, copies);
  add_inflated_fields(module, layout, copies);
  return copies;
}

// Applies the cut first, then the field, then the flips, and skips whatever falls outside the
// shortened copy. A field_width of 0 means no field is changed.
std::vector<uint8_t> damaged_copy(const std::vector<uint8_t>& module, const Damage& damage) {
  std::vector<uint8_t> bytes(
      module.begin(), module.begin() + static_cast<ptrdiff_t>(std::min(damage.cut, module.size())));
  if (damage.field_width > 0 && damage.field_at + damage.field_width <= bytes.size())
    put(bytes, damage.field_at, damage.field_width, damage.field_value);
  for (const auto& [at, mask] : damage.flips)
    if (at < bytes.size()) bytes[at] ^= mask;
  return bytes;
}

// The entry must be below entries.size(); it names its original by index.
std::vector<uint8_t> DamageSet::copy(size_t entry) const {
  return damaged_copy(originals[entries[entry].module], entries[entry].damage);
}

std::string DamageSet::what(size_t entry) const {
  return names[entries[entry].module] + ": " + entries[entry].damage.what;
}

DamageSet damage_set_of(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<fs::path> modules;
  std::error_code failed;
  // The error_code form does not throw, so a missing folder gives an empty set.
  if (fs::is_directory(folder, failed))
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".xm") modules.push_back(entry.path());
  // Directory order is unspecified; sorting gives entries the same numbers on each run.
  std::sort(modules.begin(), modules.end());
  DamageSet set;
  for (const fs::path& module : modules) {
    std::ifstream file(module, std::ios::binary);
    set.names.push_back(module.filename().string());
    set.originals.emplace_back(std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>());
    for (Damage& damage : damages_of(set.originals.back()))
      set.entries.push_back({set.originals.size() - 1, std::move(damage)});
  }
  return set;
}

// The step for visiting about sample entries out of count: 10 of 100 gives 10, while 30 of 100
// rounds down to 3 and visits 34. A sample of 0, or one not below count, gives 1, which visits
// them all.
size_t sample_stride(size_t sample, size_t count) {
  return sample > 0 && sample < count ? count / sample : 1;
}
