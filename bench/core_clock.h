// The clock the core runs at while the benchmarks run, measured rather than read from the
// nominal frequency (boost and power states move it).
#pragma once

// Cycles per second of thread CPU time: a chain of dependent one-cycle integer additions,
// timed.
double measured_core_clock();
