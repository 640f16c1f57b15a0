// The options that shape a render, each against what it must equal: --repeat against the
// first pass, --start and --order against playing there from the start, --mute and --solo
// against the full mix, --rate against the length and pitch at 48 kHz.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apps/render_command.h"
#include "platform/little_endian.h"
#include "resources/builtin_module.h"
#include "tests/support/module_builders.h"
#include "tests/support/temp_file.h"
#include "vantorell/vantorell.hpp"

namespace {

constexpr size_t WAV_HEADER = 44;
constexpr uint32_t RATE = 48000;
constexpr int32_t FULL_SCALE = 32767;

struct Rendered {
  uint32_t rate = 0;
  std::vector<int16_t> samples;  // interleaved left, right
  uint64_t frames() const { return samples.size() / 2; }
};

class RenderOptions : public testing::Test {
 protected:
  // Renders the module at module_path_ (the built-in one with options.builtin) to a WAV file.
  Rendered render(Options options) {
    options.mode = Mode::WAV;
    if (!options.builtin) options.files = {module_path_.c_str()};
    options.out_file = wav_path_.c_str();
    std::FILE* err = std::tmpfile();
    const int status = render_command(options, err);
    std::fseek(err, 0, SEEK_SET);
    char line[256] = {};
    const bool quiet = std::fgets(line, sizeof line, err) == nullptr;
    std::fclose(err);
    EXPECT_EQ(status, 0) << line;
    EXPECT_TRUE(quiet) << line;
    Rendered rendered;
    const std::vector<uint8_t> bytes = read_file(wav_path_);
    if (bytes.size() < WAV_HEADER) return rendered;
    rendered.rate = le32(bytes.data() + 24);
    EXPECT_EQ(le32(bytes.data() + 40), bytes.size() - WAV_HEADER);
    for (size_t at = WAV_HEADER; at + 1 < bytes.size(); at += 2)
      rendered.samples.push_back(static_cast<int16_t>(le16(bytes.data() + at)));
    return rendered;
  }

  static Options builtin(double seconds) {
    Options options;
    options.builtin = true;
    options.seconds = seconds;
    return options;
  }

  TempDir folder_;
  std::string module_path_ = folder_.file("song.xm");
  std::string wav_path_ = folder_.file("out.wav");
};

// Frames [from, from + count) of `rendered`, as samples.
std::vector<int16_t> frames_of(const Rendered& rendered, uint64_t from, uint64_t count) {
  const auto first = rendered.samples.begin() + static_cast<std::ptrdiff_t>(2 * from);
  return std::vector<int16_t>(first, first + static_cast<std::ptrdiff_t>(2 * count));
}

// One channel, a note on the first row of 8 at 3 ticks: it ends by itself and restarts with
// the same note, so after the first tick of a pass (the old voice's fade) all passes agree.
constexpr uint64_t SONG_FRAMES = 8 * 3 * 960;
constexpr uint64_t TICK_FRAMES = 960;

TEST_F(RenderOptions, RepeatTwoRendersExactlyThreePassesThatSoundTheSame) {
  ASSERT_TRUE(write_file(module_path_, write_xm(sounding_song(8, 3))));
  Options options;
  options.repeats = 2;
  const Rendered three = render(options);
  ASSERT_EQ(three.frames(), 3 * SONG_FRAMES);
  const std::vector<int16_t> first = frames_of(three, TICK_FRAMES, SONG_FRAMES - TICK_FRAMES);
  for (uint64_t pass = 1; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(frames_of(three, pass * SONG_FRAMES + TICK_FRAMES, SONG_FRAMES - TICK_FRAMES), first);
  }
}

// The frame at which order position `order` row `row` first starts in a play of the built-in
// module from its start, from the play's row events.
uint64_t row_start_frame(int32_t order, int32_t row) {
  const vantorell::Module module =
      vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
  vantorell::Player player(module, RATE);
  std::vector<int16_t> block(2 * 4096);
  uint64_t done = 0;
  for (uint32_t n; (n = player.render(block.data(), 4096)) > 0; done += n) {
    vantorell_event event{};
    while (player.poll_events(&event, 1) == 1)
      if (event.kind == VANTORELL_EVENT_ROW && event.order == order && event.row == row)
        return done + event.frame;
  }
  return UINT64_MAX;
}

TEST_F(RenderOptions, StartAndOrderRenderWhatPlaysThereFromTheStart) {
  const Rendered whole = render(builtin(20));
  ASSERT_EQ(whole.frames(), 20 * RATE);
  constexpr double LENGTH = 3;
  struct Case {
    const char* start;  // --start TIME; null: --order 1:16
    uint64_t frame;
  };
  const uint64_t order_frame = row_start_frame(1, 16);
  ASSERT_LT(order_frame, 15 * RATE);
  const Case cases[] = {
      {"10", 10 * RATE}, {"0:12.5", 12 * RATE + RATE / 2}, {nullptr, order_frame}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start ? c.start : "--order 1:16");
    Options options = builtin(LENGTH);
    if (c.start) {
      ASSERT_TRUE(parse_song_time(c.start, options.start_seconds));
    } else {
      options.start_order = 1;
      options.start_row = 16;
    }
    const Rendered there = render(options);
    ASSERT_EQ(there.frames(), static_cast<uint64_t>(LENGTH * RATE));
    EXPECT_EQ(there.samples, frames_of(whole, c.frame, there.frames()));
  }
}

TEST_F(RenderOptions, SoloedChannelsAddUpToTheFullMix) {
  constexpr double LENGTH = 4;
  const Rendered full = render(builtin(LENGTH));
  const uint32_t channels = 8;  // the built-in module's
  std::vector<int32_t> sum(full.samples.size(), 0);
  for (uint32_t channel = 1; channel <= channels; ++channel) {
    Options options = builtin(LENGTH);
    ASSERT_TRUE(parse_channel_list(std::to_string(channel).c_str(), options.muted));
    options.muted = ~options.muted;  // as --solo sets it
    const Rendered alone = render(options);
    ASSERT_EQ(alone.samples.size(), full.samples.size());
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += alone.samples[i];
  }
  // Each render rounds to 16 bits once: the sum may be off by half a step for each of them.
  size_t compared = 0;
  for (size_t i = 0; i < sum.size(); ++i) {
    if (std::abs(full.samples[i]) >= FULL_SCALE) continue;  // clipped
    ASSERT_LE(std::abs(sum[i] - full.samples[i]), static_cast<int32_t>(channels / 2)) << i;
    ++compared;
  }
  EXPECT_GT(compared, sum.size() * 9 / 10);
  // --mute of the others is --solo of one.
  Options solo = builtin(1);
  solo.muted = ~uint32_t{1};
  Options mute = builtin(1);
  ASSERT_TRUE(parse_channel_list("2-8", mute.muted));
  EXPECT_EQ(render(solo).samples, render(mute).samples);
}

// Sign changes of the left channel: twice the square wave's cycles.
uint64_t sign_changes(const Rendered& rendered) {
  uint64_t changes = 0;
  for (size_t i = 2; i < rendered.samples.size(); i += 2)
    if ((rendered.samples[i] >= 0) != (rendered.samples[i - 2] >= 0)) ++changes;
  return changes;
}

TEST_F(RenderOptions, RateKeepsTheSongsLengthAndPitch) {
  ASSERT_TRUE(write_file(module_path_, write_xm(sounding_song(8, 3))));
  const Rendered native = render({});
  Options options;
  options.rate = 44100;
  const Rendered cd = render(options);
  EXPECT_EQ(cd.rate, 44100u);
  // 2.5 / 125 s a tick is 882 frames at 44.1 kHz.
  EXPECT_EQ(cd.frames(), 8 * 3 * 882u);
  // The same number of cycles in the same time: the same pitch.
  const double native_hz = sign_changes(native) / 2.0 / (double(native.frames()) / RATE);
  const double cd_hz = sign_changes(cd) / 2.0 / (double(cd.frames()) / 44100);
  EXPECT_GT(native_hz, 100);
  EXPECT_NEAR(cd_hz, native_hz, native_hz * 0.01);
}

}  // namespace
