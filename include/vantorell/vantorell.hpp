// Owning C++ wrappers over vantorell.h: a Module and a Player that free what they hold, and
// report failures as a status plus vantorell_error(), as the C interface does. No exceptions.
#pragma once

#include <cstdint>
#include <utility>

#include "vantorell/vantorell.h"

namespace vantorell {

// A loaded module; empty (false) when a load failed, with the reason in last_load_error().
class Module {
 public:
  Module() = default;
  static Module from_memory(const void* data, size_t size) {
    Module m;
    m.status_ = vantorell_module_load_memory(data, size, &m.module_);
    return m;
  }
  static Module from_file(const char* path) {
    Module m;
    m.status_ = vantorell_module_load_file(path, &m.module_);
    return m;
  }
  static Module from_stream(const vantorell_stream& stream) {
    Module m;
    m.status_ = vantorell_module_load_stream(&stream, &m.module_);
    return m;
  }
  Module(Module&& other) noexcept
      : module_(std::exchange(other.module_, nullptr)), status_(other.status_) {}
  Module& operator=(Module&& other) noexcept {
    std::swap(module_, other.module_);
    std::swap(status_, other.status_);
    return *this;
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module() { vantorell_module_free(module_); }

  explicit operator bool() const { return module_ != nullptr; }
  vantorell_status status() const { return status_; }  // of the load
  const vantorell_module* get() const { return module_; }
  const char* error() const { return vantorell_error(module_); }

  vantorell_module_info info() const {
    vantorell_module_info info{};
    vantorell_module_get_info(module_, &info);
    return info;
  }
  vantorell_length length(uint32_t rate = VANTORELL_DEFAULT_RATE) const {
    vantorell_length length{};
    vantorell_module_length(module_, rate, &length);
    return length;
  }

 private:
  vantorell_module* module_ = nullptr;
  vantorell_status status_ = VANTORELL_ERROR_ARGUMENT;
};

// Why the last load or player creation on this thread failed.
inline const char* last_load_error() {
  return vantorell_error(nullptr);
}

// One play of a Module, which must outlive it. Empty (false) when creation failed.
class Player {
 public:
  Player() = default;
  explicit Player(const Module& module, uint32_t rate = VANTORELL_DEFAULT_RATE) {
    status_ = vantorell_player_create(module.get(), rate, &player_);
  }
  Player(Player&& other) noexcept
      : player_(std::exchange(other.player_, nullptr)), status_(other.status_) {}
  Player& operator=(Player&& other) noexcept {
    std::swap(player_, other.player_);
    std::swap(status_, other.status_);
    return *this;
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  ~Player() { vantorell_player_free(player_); }

  explicit operator bool() const { return player_ != nullptr; }
  vantorell_status status() const { return status_; }  // of the creation
  vantorell_player* get() const { return player_; }
  const char* error() const { return vantorell_error(player_); }

  vantorell_status set_repeats(int32_t repeats) {
    return vantorell_player_set_repeats(player_, repeats);
  }
  // The song frame it ends at, UINT64_MAX when it repeats forever.
  uint64_t end_frame() const {
    uint64_t frame = 0;
    vantorell_player_end_frame(player_, &frame);
    return frame;
  }
  // Frames rendered; fewer than asked only at the song's end. Real-time safe.
  uint32_t render(int16_t* out, uint32_t frames) {
    uint32_t rendered = 0;
    vantorell_render_s16(player_, out, frames, &rendered);
    return rendered;
  }
  uint32_t render(float* out, uint32_t frames) {
    uint32_t rendered = 0;
    vantorell_render_f32(player_, out, frames, &rendered);
    return rendered;
  }
  vantorell_position position() const {
    vantorell_position position{};
    vantorell_player_position(player_, &position);
    return position;
  }
  vantorell_status seek_row(int32_t order, int32_t row) {
    return vantorell_player_seek_row(player_, order, row);
  }
  vantorell_status seek_frame(uint64_t frame) {
    return vantorell_player_seek_frame(player_, frame);
  }
  uint32_t poll_events(vantorell_event* events, uint32_t capacity) {
    return vantorell_player_poll_events(player_, events, capacity);
  }
  vantorell_status mute(uint32_t channel, bool muted) {
    return vantorell_player_mute(player_, channel, muted ? 1 : 0);
  }

 private:
  vantorell_player* player_ = nullptr;
  vantorell_status status_ = VANTORELL_ERROR_ARGUMENT;
};

}  // namespace vantorell
