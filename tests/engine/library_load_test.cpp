// Loading through the public interface: from memory, a file and the caller's callbacks, the
// same module each way; and every failure with its status and its one-line reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "resources/builtin_module.h"
#include "tests/engine/library_fixture.h"
#include "tests/support/module_builders.h"
#include "tests/support/short_modules.h"

namespace {

// An upper limit on frames, not samples: render_all stops sooner when a song ends first, so
// shorter songs are compared whole.
constexpr uint64_t COMPARED_FRAMES = 96000;

// A stream over a byte vector, that can be told to fail or not to seek.
struct ByteStream {
  std::vector<uint8_t> bytes;
  // May lie past the end of bytes after a seek; read then hands out nothing.
  size_t at = 0;
  bool fail_reads = false;

  // Returns the bytes copied, which may be fewer than count, 0 at the end of the data, or -1 when
  // told to fail. A failed read leaves the position alone.
  static int64_t read(void* user, void* buffer, size_t count) {
    auto& s = *static_cast<ByteStream*>(user);
    if (s.fail_reads) return -1;
    // The inner min keeps the unsigned subtraction from wrapping when the position is past the
    // end. With 100 bytes and at = 120 it gives 100 - 100 = 0; with at = 90 and count = 64 it
    // gives 10.
    const size_t n = std::min(count, s.bytes.size() - std::min(s.at, s.bytes.size()));
    std::memcpy(buffer, s.bytes.data() + s.at, n);
    s.at += n;
    return static_cast<int64_t>(n);
  }
  // Returns the new position, or -1 for a target before the start, in which case the position
  // stays. A target past the end is accepted. With 100 bytes, offset -30 from the end gives 70.
  static int64_t seek(void* user, int64_t offset, int origin) {
    auto& s = *static_cast<ByteStream*>(user);
    const int64_t base = origin == VANTORELL_SEEK_SET   ? 0
                         : origin == VANTORELL_SEEK_CUR ? static_cast<int64_t>(s.at)
                                                        : static_cast<int64_t>(s.bytes.size());
    if (base + offset < 0) return -1;
    s.at = static_cast<size_t>(base + offset);
    return base + offset;
  }
  // The stream carries a pointer to this object, so the ByteStream must stay alive and in place
  // for as long as the stream is used. A null seek callback is how it says that it cannot seek.
  vantorell_stream stream(bool seekable = true) { return {read, seekable ? seek : nullptr, this}; }
};

// Each call makes a new player, so two results can be compared sample by sample from the song's
// first frame.
std::vector<int16_t> first_frames(const vantorell::Module& module) {
  vantorell::Player player(module);
  return render_all(player, 4096, COMPARED_FRAMES);
}

TEST(LibraryLoad, MemoryFileAndStreamGiveTheSameModule) {
  const std::vector<uint8_t> bytes(BUILTIN_MODULE, BUILTIN_MODULE + BUILTIN_MODULE_SIZE);
  TempDir dir;
  ASSERT_TRUE(write_file(dir.file("builtin.xm"), bytes));
  ByteStream source{bytes};
  const vantorell_stream stream = source.stream();

  const vantorell::Module memory = vantorell::Module::from_memory(bytes.data(), bytes.size());
  const vantorell::Module file = vantorell::Module::from_file(dir.file("builtin.xm").c_str());
  const vantorell::Module streamed = vantorell::Module::from_stream(stream);
  ASSERT_TRUE(memory && file && streamed) << vantorell::last_load_error();
  EXPECT_STREQ(vantorell_error(memory.get()), "");
  const std::vector<int16_t> reference = first_frames(memory);
  EXPECT_EQ(first_frames(file), reference);
  EXPECT_EQ(first_frames(streamed), reference);
  EXPECT_EQ(memory.info().channel_count, streamed.info().channel_count);
  EXPECT_STREQ(memory.info().name, file.info().name);
}

// Every instrument's and sample's header values as the public interface gives them, as text.
std::string description(const vantorell::Module& module) {
  const vantorell_module_info song = module.info();
  std::string text = std::string(song.name) + ", " + std::to_string(song.instrument_count) + "\n";
  // Instruments are numbered from 1 in the public interface, their samples from 0.
  for (uint32_t i = 1; i <= song.instrument_count; ++i) {
    vantorell_instrument_info instrument{};
    vantorell_module_instrument(module.get(), i, &instrument);
    text += std::string(instrument.name) + ", " + std::to_string(instrument.sample_count) + ", " +
            std::to_string(instrument.fadeout) + "\n";
    for (uint32_t s = 0; s < instrument.sample_count; ++s) {
      vantorell_sample_info sample{};
      // A sample that cannot be read adds no line, so two modules that differ in which samples are
      // readable still give different texts.
      if (vantorell_module_sample(module.get(), i, s, &sample) != VANTORELL_OK) continue;
      // The loop is written as start+length: a sample of 64 frames looping over its second half
      // shows 32+32.
      text += "  " + std::string(sample.name) + ", " + std::to_string(sample.length) + ", " +
              std::to_string(sample.loop_start) + "+" + std::to_string(sample.loop_length) + ", " +
              std::to_string(sample.volume) + ", " + std::to_string(sample.relative_note) + "\n";
    }
  }
  return text;
}

// A file is read whole and loaded as its bytes are from memory, also where it ends short of what
// its headers claim: the file source's rules at the end of the data were its own.
TEST(LibraryLoad, AFileLoadsAsItsBytesDoFromMemoryWhereTheyEndShort) {
  TempDir dir;
  for (const ShortModule& module : short_modules()) {
    SCOPED_TRACE(module.what);
    const vantorell::Module memory =
        vantorell::Module::from_memory(module.bytes.data(), module.bytes.size());
    // Copied now, because the file load below replaces the thread's last reason.
    const std::string memory_reason = vantorell::last_load_error();
    ASSERT_TRUE(write_file(dir.file("short.xm"), module.bytes));
    const vantorell::Module file = vantorell::Module::from_file(dir.file("short.xm").c_str());
    EXPECT_EQ(file.status(), memory.status());
    EXPECT_EQ(vantorell::last_load_error(), memory_reason);
    if (module.must_load) {
      EXPECT_TRUE(file) << vantorell::last_load_error();
    }
    // When both loads fail there is nothing to play; their equal status and reason, checked above,
    // are the whole comparison.
    if (!memory || !file) continue;
    EXPECT_EQ(description(file), description(memory));
    EXPECT_EQ(first_frames(file), first_frames(memory));
  }
}

TEST(LibraryLoad, TheBytesMayGoOnceLoaded) {
  std::vector<uint8_t> bytes(BUILTIN_MODULE, BUILTIN_MODULE + BUILTIN_MODULE_SIZE);
  const vantorell::Module module = vantorell::Module::from_memory(bytes.data(), bytes.size());
  ASSERT_TRUE(module);
  const vantorell::Module kept =
      vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
  // Overwritten before being released, because shrink_to_fit is only a request: if the memory
  // stayed allocated, a module still pointing into it would read 0xEE and play something other
  // than the one loaded from the built-in array.
  std::fill(bytes.begin(), bytes.end(), 0xEE);
  bytes.clear();
  bytes.shrink_to_fit();
  EXPECT_EQ(first_frames(module), first_frames(kept));
}

struct FailureCase {
  const char* name;
  vantorell_status status;
  const char* reason;
};

TEST(LibraryLoad, FailuresHaveAStatusAndTheLoadersReason) {
  XmModule wide = module_of_patterns({4}, {0});
  wide.channels = 33;
  const std::vector<uint8_t> wide_bytes = write_xm(wide);
  const std::vector<uint8_t> garbage(400, 0x41);
  ByteStream broken{write_xm(module_of_patterns({4}, {0}))};
  broken.fail_reads = true;
  ByteStream unseekable{write_xm(module_of_patterns({4}, {0}))};
  TempDir dir;

  struct Attempt {
    FailureCase expected;
    vantorell::Module module;
  };
  // These hold pointers to broken and unseekable, which therefore have to outlive every load made
  // from them, including those in the lambdas further down.
  const vantorell_stream broken_stream = broken.stream();
  const vantorell_stream unseekable_stream = unseekable.stream(false);
  std::vector<Attempt> attempts;
  attempts.push_back({{"33 channels", VANTORELL_ERROR_MODULE, "33 channels"},
                      vantorell::Module::from_memory(wide_bytes.data(), wide_bytes.size())});
  attempts.push_back({{"no file", VANTORELL_ERROR_IO, "No such file or directory"},
                      vantorell::Module::from_file(dir.file("absent.xm").c_str())});
  attempts.push_back({{"a directory", VANTORELL_ERROR_IO, "Is a directory"},
                      vantorell::Module::from_file(dir.path().c_str())});
  attempts.push_back({{"a failing reader", VANTORELL_ERROR_IO, "read error"},
                      vantorell::Module::from_stream(broken_stream)});
  attempts.push_back({{"a reader that cannot seek", VANTORELL_ERROR_IO, nullptr},
                      vantorell::Module::from_stream(unseekable_stream)});
  // A null pointer with a size is a wrong argument, while a null pointer with size 0 counts as an
  // empty module. The two differ in status as well as in reason.
  attempts.push_back({{"no bytes", VANTORELL_ERROR_ARGUMENT, "no module given"},
                      vantorell::Module::from_memory(nullptr, 10)});
  attempts.push_back({{"an empty buffer", VANTORELL_ERROR_MODULE, "empty"},
                      vantorell::Module::from_memory(nullptr, 0)});
  // Each Module keeps its own status, so the statuses can still be checked after all the loads
  // have run. The thread's reason cannot: every later load has replaced it by now.
  for (Attempt& attempt : attempts) {
    EXPECT_FALSE(attempt.module) << attempt.expected.name;
    EXPECT_EQ(attempt.module.status(), attempt.expected.status) << attempt.expected.name;
  }
  // The reason is the thread's last failure's: check each right after its load.
  const auto reason_of = [](auto load) {
    // The result is kept in a named variable so that the module still exists while the reason is
    // copied into the returned string.
    const vantorell::Module module = load();
    return std::string(vantorell::last_load_error());
  };
  EXPECT_EQ(reason_of([&] {
              return vantorell::Module::from_memory(wide_bytes.data(), wide_bytes.size());
            }),
            "33 channels");
  EXPECT_EQ(reason_of([&] { return vantorell::Module::from_file(dir.file("absent.xm").c_str()); }),
            "No such file or directory");
  EXPECT_EQ(reason_of([&] { return vantorell::Module::from_stream(broken_stream); }), "read error");
  EXPECT_EQ(reason_of([] { return vantorell::Module::from_memory(nullptr, 0); }), "empty");
  // Only some reason is required here, not a particular wording.
  EXPECT_NE(
      reason_of([&] { return vantorell::Module::from_memory(garbage.data(), garbage.size()); }),
      "");
  // A success clears the thread's reason.
  EXPECT_EQ(
      reason_of([] { return vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE); }),
      "");
}

TEST(LibraryLoad, AFailingFileWithoutTheIdentificationIsSaidNotToBeXm) {
  const std::string not_xm = "not an XM module (no \"Extended Module: \" identification)";
  const std::vector<uint8_t> good = write_xm(module_of_patterns({4}, {0}));
  std::vector<uint8_t> renamed = good;  // a writer that got the text wrong
  // Replaces the 17 bytes of the identification at the start of the file; only the byte at index
  // 14 changes, from e to 3. The rest of the module stays valid, so whatever the loader does
  // differently comes from the identification alone.
  std::copy_n("Extended Modul3: ", 17, renamed.begin());
  XmModule wide = module_of_patterns({4}, {0});
  wide.channels = 33;
  std::vector<uint8_t> wide_renamed = write_xm(wide);
  std::copy_n("Extended Modul3: ", 17, wide_renamed.begin());
  const std::string text =
      "Some NFO text, far longer than an XM header could ever be read as "
      "without failing somewhere along the way.\n";
  const std::vector<uint8_t> nfo(text.begin(), text.end());
  const std::vector<uint8_t> short_text = {'h', 'i', '\n'};
  // Holds a reference and a pointer, not copies, so the byte vectors and not_xm must outlive the
  // table.
  struct Case {
    const char* name;
    const std::vector<uint8_t>& bytes;
    const char* reason;  // null: it loads
  };
  // The third case has two faults, and the missing identification must be reported instead of the
  // channel count. The fourth shows that the wrong text alone is no reason to refuse a module: it
  // matters only once loading fails.
  const Case cases[] = {
      {"text", nfo, not_xm.c_str()},
      {"three bytes", short_text, not_xm.c_str()},
      {"33 channels without it", wide_renamed, not_xm.c_str()},
      {"a loadable module without it", renamed, nullptr},
  };
  for (const Case& c : cases) {
    const vantorell::Module module = vantorell::Module::from_memory(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(static_cast<bool>(module), c.reason == nullptr) << c.name;
    if (c.reason) {
      EXPECT_EQ(module.status(), VANTORELL_ERROR_MODULE) << c.name;
      // Wrapping the expected reason in a std::string makes this compare the text and not two
      // pointers.
      EXPECT_EQ(vantorell::last_load_error(), std::string(c.reason)) << c.name;
    }
  }
}

TEST(LibraryLoad, NullArgumentsAreRefusedNotFollowed) {
  // A non-null marker that is never dereferenced. The refused file load must overwrite it with
  // null, which the check after that load confirms; starting from null would prove nothing.
  vantorell_module* module = reinterpret_cast<vantorell_module*>(1);
  EXPECT_EQ(vantorell_module_load_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE, nullptr),
            VANTORELL_ERROR_ARGUMENT);
  EXPECT_EQ(vantorell_module_load_file(nullptr, &module), VANTORELL_ERROR_ARGUMENT);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(vantorell_module_load_stream(nullptr, &module), VANTORELL_ERROR_ARGUMENT);
  vantorell_player* player = nullptr;
  EXPECT_EQ(vantorell_player_create(nullptr, 48000, &player), VANTORELL_ERROR_ARGUMENT);
  // The null player is refused even though no frames are asked for.
  EXPECT_EQ(vantorell_render_s16(nullptr, nullptr, 0, nullptr), VANTORELL_ERROR_ARGUMENT);
  // Freeing null must do nothing; the test passes here simply by returning from both calls.
  vantorell_module_free(nullptr);
  vantorell_player_free(nullptr);
}

}  // namespace
