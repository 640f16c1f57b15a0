#include "bench/thread_cpu.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int UTIME_FIELD = 14;  // fields of /proc/<pid>/task/<tid>/stat, counted from 1
constexpr int POLICY_FIELD = 41;

bool starts_with(const std::string& text, const char* prefix) {
  return prefix != nullptr && text.rfind(prefix, 0) == 0;
}

}  // namespace

ThreadTimes render_thread_times(const char* also_skip) {
  ThreadTimes times;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return times;
  const long ticks = sysconf(_SC_CLK_TCK);
  while (dirent* entry = readdir(tasks)) {
    const std::string tid = entry->d_name;
    if (tid == "." || tid == ".." || std::stol(tid) == getpid()) continue;
    const std::string base = "/proc/self/task/" + tid;
    std::string comm;
    std::getline(std::ifstream(base + "/comm"), comm);
    if (starts_with(comm, "SDL") || starts_with(comm, also_skip)) continue;
    std::string stat;
    std::getline(std::ifstream(base + "/stat"), stat);
    // Fields after the parenthesised name, which may hold spaces.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> fields(3);  // pid, comm, then field 3 onwards
    for (std::string field; rest >> field;) fields.push_back(field);
    if (static_cast<int>(fields.size()) <= POLICY_FIELD) continue;
    times.found = true;
    times.cpu_seconds =
        static_cast<double>(std::stol(fields[UTIME_FIELD]) + std::stol(fields[UTIME_FIELD + 1])) /
        static_cast<double>(ticks);
    // The scheduler's own count is in nanoseconds; the clock ticks above are 10 ms each,
    // too coarse for a thread that runs well under 1 % of the time.
    uint64_t on_cpu_ns = 0;
    if (std::ifstream(base + "/schedstat") >> on_cpu_ns) times.cpu_seconds = on_cpu_ns * 1e-9;
    times.policy = std::stoi(fields[POLICY_FIELD]);
  }
  closedir(tasks);
  return times;
}
