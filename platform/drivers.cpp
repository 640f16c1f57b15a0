// The one place where the drivers are chosen.
#include "platform/drivers.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char DRIVERS_VARIABLE[] = "VANTORELL_DRIVERS";

// Atomic: the render thread reaches the wave-out driver through it.
std::atomic<const PlatformDrivers*> chosen{nullptr};

const PlatformDrivers* from_environment() {
  // An unset variable and an empty one both select the default without a message.
  const char* name = std::getenv(DRIVERS_VARIABLE);
  if (name == nullptr || *name == 0) return BUILD_DRIVERS[0];
  if (const PlatformDrivers* named = find_platform_drivers(name)) return named;
  std::fprintf(stderr, "%s: no drivers named \"%s\"; using %s\n", DRIVERS_VARIABLE, name,
               BUILD_DRIVERS[0]->name);
  return BUILD_DRIVERS[0];
}

}  // namespace

const PlatformDrivers* find_platform_drivers(const char* name) {
  for (size_t i = 0; i < BUILD_DRIVER_COUNT; ++i) {
    // The comparison is exact and case-sensitive, and the first match in build order wins.
    if (std::strcmp(BUILD_DRIVERS[i]->name, name) == 0) return BUILD_DRIVERS[i];
  }
  return nullptr;
}

const PlatformDrivers& platform_drivers() {
  const PlatformDrivers* drivers = chosen.load(std::memory_order_acquire);
  if (drivers) return *drivers;
  // The environment is read at most once, on the first call that finds nothing chosen.
  static const PlatformDrivers* const initial = from_environment();
  const PlatformDrivers* expected = nullptr;
  // Succeeds only while the pointer is still null, so a platform_use that landed since the load
  // above is kept, and the reload below returns it.
  chosen.compare_exchange_strong(expected, initial, std::memory_order_acq_rel);
  return *chosen.load(std::memory_order_acquire);
}

void platform_use(const PlatformDrivers& drivers) {
  chosen.store(&drivers, std::memory_order_release);
}

void platform_use_default() {
  // Stores a choice like any other, so the environment is not consulted afterwards.
  platform_use(*BUILD_DRIVERS[0]);
}
