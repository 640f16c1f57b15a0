// Real modules load, and damaged copies of them load or fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "load_helpers.h"
#include "tests/support/temp_file.h"
#include "tests/support/xor_shift.h"

namespace {

// What the corpus list says about each module.
struct CorpusModule {
  const char* file;
  uint32_t channels;
  // Patterns held by the file itself. The loader adds empty ones when an order names a higher
  // number, so the test takes this as a lower bound.
  uint16_t stored_patterns;
  uint16_t instruments;
  bool linear;
  uint16_t speed;
  uint16_t bpm;
};

constexpr CorpusModule CORPUS[] = {
    {"ballz-data__finalman-quickie.xm", 8, 11, 8, true, 3, 120},
    {"bomberclone-data__cerror-bomberclone_numero_2.xm", 10, 14, 10, true, 4, 125},
    {"bomberclone-data__slice_me_nice.xm", 8, 14, 17, false, 6, 121},
    {"clanlib-doc__clanbeat.xm", 2, 25, 11, true, 2, 55},
    {"criticalmass-data__lg-criti.xm", 32, 52, 83, true, 3, 150},
    {"emscripten__bleep.xm", 8, 1, 1, true, 6, 125},
    {"heroes-sound-tracks__heroes05.xm", 8, 46, 19, false, 3, 150},
    {"njam-data__dali.xm", 4, 4, 19, false, 6, 125},
    {"pekka-kana-2-data__song02.xm", 8, 19, 21, false, 9, 125},
    {"powermanga-data__music_menu.zik.xm", 8, 11, 18, false, 8, 125},
    {"rafkill-data__song4.xm", 22, 33, 31, true, 3, 130},
    {"ri-li-data__jeu2.xm", 32, 35, 60, true, 2, 108},
    {"sludge-doc__VerbCoin-inside-music.xm", 4, 10, 9, true, 6, 125},
    {"vodovod__vodovod.xm", 8, 5, 128, true, 6, 125},
    {"vor__mph.xm", 8, 9, 7, true, 9, 125},
};

// gtest finds this by the argument's type and prints the file name in messages instead of the
// struct's bytes.
void PrintTo(const CorpusModule& module, std::ostream* out) {
  *out << module.file;
}

constexpr uint32_t DAMAGED_COPIES = 24;
constexpr uint32_t MAX_FLIPS = 16;
constexpr size_t HEADER_REGION = 4096;  // where most of a module's structure lies

// SetUp reads the module anew for each test. A skip there keeps the test body from running, so the
// bodies can count on bytes_ not being empty: n - 1 and the remainders by region size depend on
// it.
class Corpus : public testing::TestWithParam<CorpusModule> {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("VANTORELL_CORPUS");
    // Skipping instead of failing lets the suite pass on a machine without the corpus.
    if (!folder || !*folder) GTEST_SKIP() << "VANTORELL_CORPUS is not set";
    bytes_ = read_file(std::string(folder) + "/" + GetParam().file);
    if (bytes_.empty()) GTEST_SKIP() << GetParam().file << " is not in " << folder;
  }

  // A damaged module must either fail with a reason or load into sound records.
  static void expect_clean_outcome(const std::vector<uint8_t>& bytes, const std::string& what) {
    LoadedModule module(bytes);
    if (module.status)
      EXPECT_EQ(check_records(module.song), "") << what;
    else
      EXPECT_STRNE(module.error.text, "") << what;
  }

  std::vector<uint8_t> bytes_;
};

TEST_P(Corpus, LoadsWithTheListedHeader) {
  const CorpusModule& expected = GetParam();
  LoadedModule module(bytes_);
  // Stops the test here on failure, because the checks below read a song that a failed load
  // needn't have filled.
  ASSERT_TRUE(module.status) << module.error.text;
  EXPECT_STREQ(module.error.text, "");
  EXPECT_EQ(check_records(module.song), "");
  EXPECT_EQ(module.song.channel_count, expected.channels);
  EXPECT_GE(module.song.pattern_count, expected.stored_patterns);
  EXPECT_EQ(module.song.instrument_count, expected.instruments);
  EXPECT_EQ((module.song.flags & LINEAR_FREQUENCIES) != 0, expected.linear);
  EXPECT_EQ(module.song.default_speed, expected.speed);
  EXPECT_EQ(module.song.default_bpm, expected.bpm);
}

TEST_P(Corpus, TruncatedCopiesLoadOrFailCleanly) {
  const size_t n = bytes_.size();
  for (size_t length : {size_t{0}, size_t{60}, XM_HEADER_SIZE - 1, XM_HEADER_SIZE,
                        XM_HEADER_SIZE + 1, size_t{400}, n / 8, n / 4, n / 2, 3 * n / 4, n - 1}) {
    // The fixed lengths such as 400 can exceed a small module, and begin() + length would then
    // pass the end.
    if (length > n) continue;
    expect_clean_outcome({bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(length)},
                         "cut at " + std::to_string(length));
  }
}

TEST_P(Corpus, ByteFlippedCopiesLoadOrFailCleanly) {
  // The seed depends only on the file's size, so a module gets the same damage on every run and a
  // failure can be repeated.
  XorShift random{0x9E3779B97F4A7C15u ^ bytes_.size()};
  for (uint32_t copy = 0; copy < DAMAGED_COPIES; ++copy) {
    std::vector<uint8_t> damaged = bytes_;
    // The remainder is 0 to 15, so a copy gets 1 to 16 flips and is never left untouched by the
    // loop.
    const uint32_t flips = 1 + random.next() % MAX_FLIPS;
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + to_string(...).
    std::string what = "copy ";
    what += std::to_string(copy);
    what += " flips";
    for (uint32_t f = 0; f < flips; ++f) {
      // Half the damage goes to the headers, where it changes the most.
      const size_t region = f % 2 == 0 ? std::min(HEADER_REGION, damaged.size()) : damaged.size();
      // Flip 0 already falls in the header region, so each copy is hit there at least once.
      const size_t at = random.next() % region;
      // The mask is 1 to 255, never 0, so the byte changes; only a second hit on the same place
      // can undo it.
      damaged[at] ^= static_cast<uint8_t>(1 + random.next() % 255);
      what += ' ';
      what += std::to_string(at);
    }
    expect_clean_outcome(damaged, what);
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, Corpus, testing::ValuesIn(CORPUS),
                         [](const testing::TestParamInfo<CorpusModule>& info) {
                           // gtest takes only letters, digits and underscores in these names and
                           // wants them distinct. The name is cut at the first dot, so
                           // powermanga-data__music_menu.zik.xm becomes
                           // powermanga_data__music_menu.
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
