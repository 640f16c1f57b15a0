// Threads: create, raise to the highest priority the system grants, join; and sleeping.
#pragma once

#include <cstdint>

struct Thread;

// Starts `entry(argument)` at once on a new thread with the default stack. Null on failure.
Thread* thread_create(void (*entry)(void* argument), void* argument);

// Raises the thread to the highest scheduling priority the system grants this process
// (real-time when allowed). Returns false when the system refused every raise, which
// callers may ignore: the thread then runs at its normal priority.
bool thread_raise_priority(Thread* thread);

// Waits, without a time limit, for the thread to end, then releases it.
void thread_join(Thread* thread);

// Sleeps the calling thread for at least `ms` milliseconds.
void sleep_ms(uint32_t ms);
