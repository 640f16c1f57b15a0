// Threads over CreateThread; the raise is THREAD_PRIORITY_TIME_CRITICAL, the highest a
// process of normal priority class may give one of its threads.
#include "platform/thread.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <new>

struct Thread {
  HANDLE handle;
  void (*entry)(void*);
  void* argument;
};

namespace {

DWORD WINAPI start(LPVOID raw) {
  auto* thread = static_cast<Thread*>(raw);
  thread->entry(thread->argument);
  return 0;
}

}  // namespace

Thread* thread_create(void (*entry)(void*), void* argument) {
  auto* thread = new (std::nothrow) Thread{nullptr, entry, argument};
  if (!thread) return nullptr;
  thread->handle = CreateThread(nullptr, 0, start, thread, 0, nullptr);
  if (!thread->handle) {
    delete thread;
    return nullptr;
  }
  return thread;
}

bool thread_raise_priority(Thread* thread) {
  return thread && SetThreadPriority(thread->handle, THREAD_PRIORITY_TIME_CRITICAL) != 0;
}

void thread_join(Thread* thread) {
  if (!thread) return;
  WaitForSingleObject(thread->handle, INFINITE);
  CloseHandle(thread->handle);
  delete thread;
}

void sleep_ms(uint32_t ms) {
  Sleep(ms);
}
