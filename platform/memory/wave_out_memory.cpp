// The test wave-out device: a record of calls and a play position set by hand. Every field
// is atomic because the render thread queries and closes it while the test thread looks on.
#include "platform/memory/wave_out_memory.h"

#include <atomic>

#include "platform/memory/memory_drivers.h"

struct WaveOutDevice {
  int unused;
};

namespace {

WaveOutDevice the_device;  // only one test device is ever open

struct TestState {
  std::atomic<bool> fail_open{false};
  std::atomic<bool> open{false};
  std::atomic<bool> playing{false};
  std::atomic<uint32_t> position{0};
  std::atomic<uint32_t> lag{0};
  std::atomic<uint32_t> opens{0}, writes{0}, resets{0}, closes{0}, queries{0}, played_queries{0};
};

TestState state;

uint32_t test_open(WaveOutDevice** device) {
  if (state.fail_open.load() || state.open.load()) return WAVE_OUT_ERROR;
  state.open.store(true);
  state.position.store(0);  // a new device has played nothing
  state.opens.fetch_add(1);
  *device = &the_device;
  return WAVE_OUT_OK;
}

uint32_t test_prepare(WaveOutDevice*, WaveHeader* header) {
  return header && header->data ? WAVE_OUT_OK : WAVE_OUT_ERROR;
}

uint32_t test_write(WaveOutDevice*, WaveHeader*) {
  state.playing.store(true);
  state.writes.fetch_add(1);
  return WAVE_OUT_OK;
}

uint32_t test_position(WaveOutDevice*, uint32_t* bytes) {
  state.queries.fetch_add(1);
  // A read-modify-write, like the real device's, so what the querying thread did before is
  // ordered before whatever the test does after its next look at the position.
  *bytes = state.position.fetch_add(0, std::memory_order_acq_rel);
  return WAVE_OUT_OK;
}

uint32_t test_played(WaveOutDevice*, uint32_t* bytes) {
  state.played_queries.fetch_add(1);
  const uint32_t position = state.position.fetch_add(0, std::memory_order_acq_rel);
  const uint32_t lag = state.lag.load();
  *bytes = position > lag ? position - lag : 0;
  return WAVE_OUT_OK;
}

uint32_t test_reset(WaveOutDevice*) {
  state.playing.store(false);
  state.position.store(0);
  state.resets.fetch_add(1);
  return WAVE_OUT_OK;
}

uint32_t test_unprepare(WaveOutDevice*, WaveHeader*) {
  return state.playing.load() ? WAVE_OUT_ERROR : WAVE_OUT_OK;
}

uint32_t test_close(WaveOutDevice*) {
  state.open.store(false);
  state.closes.fetch_add(1);
  return WAVE_OUT_OK;
}

}  // namespace

const WaveOutBackend WAVE_OUT_MEMORY = {
    "test",      test_open,  test_prepare,   test_write, test_position,
    test_played, test_reset, test_unprepare, test_close,
};

void wave_out_memory_clear() {
  state.fail_open.store(false);
  state.open.store(false);
  state.playing.store(false);
  state.position.store(0);
  state.lag.store(0);
  state.opens.store(0);
  state.writes.store(0);
  state.resets.store(0);
  state.closes.store(0);
  state.queries.store(0);
  state.played_queries.store(0);
}

void wave_out_memory_fail_open(bool fail) {
  state.fail_open.store(fail);
}

void wave_out_memory_set_position(uint32_t bytes) {
  state.position.store(bytes, std::memory_order_release);
}

void wave_out_memory_advance(uint32_t bytes) {
  state.position.fetch_add(bytes, std::memory_order_acq_rel);
}

void wave_out_memory_set_lag(uint32_t bytes) {
  state.lag.store(bytes);
}

WaveOutMemoryCounts wave_out_memory_counts() {
  return {state.opens.load(),  state.writes.load(),  state.resets.load(),
          state.closes.load(), state.queries.load(), state.played_queries.load()};
}

bool wave_out_memory_is_open() {
  return state.open.load();
}

bool wave_out_memory_is_playing() {
  return state.playing.load();
}
