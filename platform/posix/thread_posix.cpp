// Threads over POSIX threads and the real-time scheduling classes.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <cerrno>
#include <initializer_list>
#include <new>

#include "platform/thread.h"

struct Thread {
  pthread_t handle;
  void (*entry)(void*);
  void* argument;
};

namespace {

constexpr long NANOSECONDS_PER_MS = 1000000;
constexpr uint32_t MS_PER_SECOND = 1000;

void* start(void* raw) {
  auto* thread = static_cast<Thread*>(raw);
  thread->entry(thread->argument);
  return nullptr;
}

// The highest real-time priority this process may take: the class's maximum for a
// privileged process, else the resource limit an administrator granted (0 = none).
int granted_priority(int policy) {
  int highest = sched_get_priority_max(policy);
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<int>(limit.rlim_cur) < highest)
    return static_cast<int>(limit.rlim_cur);
  return highest;
}

}  // namespace

Thread* thread_create(void (*entry)(void*), void* argument) {
  auto* thread = new (std::nothrow) Thread{{}, entry, argument};
  if (!thread) return nullptr;
  if (pthread_create(&thread->handle, nullptr, start, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

bool thread_raise_priority(Thread* thread) {
  if (!thread) return false;
  for (int policy : {SCHED_FIFO, SCHED_RR}) {
    // Privileged processes may exceed the limit; try the class maximum first.
    for (int priority : {sched_get_priority_max(policy), granted_priority(policy)}) {
      if (priority <= 0) continue;
      sched_param parameter{};
      parameter.sched_priority = priority;
      if (pthread_setschedparam(thread->handle, policy, &parameter) == 0) return true;
    }
  }
  return false;
}

void thread_join(Thread* thread) {
  if (!thread) return;
  pthread_join(thread->handle, nullptr);
  delete thread;
}

void sleep_ms(uint32_t ms) {
  timespec left{static_cast<time_t>(ms / MS_PER_SECOND),
                static_cast<long>(ms % MS_PER_SECOND) * NANOSECONDS_PER_MS};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
