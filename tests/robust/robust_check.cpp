// vantorell-robust: runs `PROGRAM --info` on damaged copies (damaged_copies.h) of every module
// in FOLDER and checks each run: it loads (exit 0) or is refused with one line that says why
// (exit 1); it never dies by a signal, stays within the memory ceiling and ends within the time
// limit. Prints how many loaded, how many were refused by each reason, the slowest runs and
// every broken rule; exits 1 when a rule was broken.
//
//   vantorell-robust [--sample N] [--jobs N] [--max-seconds S] [--max-rss-mb M] PROGRAM FOLDER
//
// --sample N checks about N copies spread evenly over all of them; --max-rss-mb 0 skips the
// memory rule (sanitizer builds use much more memory than the module needs).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "module/song.h"
#include "tests/robust/damaged_copies.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Limits the printed list only; the time of each judged run is kept in `Tally::times` until the
// end.
constexpr size_t SLOWEST_SHOWN = 5;
constexpr size_t PROBLEMS_SHOWN = 30;
constexpr long KIB_PER_MIB = 1024;
// The program, its libraries and its buffers, beside the module heap's ceiling.
constexpr long PROGRAM_MIB = 64;
constexpr mode_t ERR_FILE_MODE = 0600;

struct Settings {
  size_t sample = 0;  // 0: every copy
  int jobs = 1;
  double max_seconds = 1;
  // The shift turns bytes into MiB: a heap ceiling of 32 MiB would give a limit of 96.
  long max_rss_mib = static_cast<long>(MAX_HEAP_BYTES >> 20) + PROGRAM_MIB;
  std::string program, folder;
};

// A slot that is used again for one copy after another. `input` and `err` stay the same for the
// whole check, while a `pid` of -1 marks the slot as free.
struct Job {
  std::string what;  // module and damage
  std::string input, err;
  pid_t pid = -1;
  Clock::time_point started;
};

// The rules a run can break, worst first.
enum Rule { DIED, UNCLEAR, SLOW, MEMORY, RULES };
const char* const RULE_NAMES[RULES] = {"died by a signal", "no clear refusal",
                                       "over the time limit", "over the memory ceiling"};

// Needs no lock: the children run side by side, but one thread starts and judges them all.
struct Tally {
  size_t checked = 0, loaded = 0;
  std::map<std::string, size_t> refused;  // by reason, numbers as N
  std::vector<std::pair<double, std::string>> times;
  std::vector<std::pair<Rule, std::string>> problems;
  size_t broken[RULES] = {};
};

// One run may come here more than once, for example by dying and also being slow, so the problems
// can outnumber the runs that caused them.
void broke(Tally& tally, Rule rule, const std::string& what) {
  tally.problems.push_back({rule, what});
  ++tally.broken[rule];
}

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// "33 channels" and "65535 channels" are one reason.
std::string reason_kind(const std::string& reason) {
  std::string kind;
  for (size_t i = 0; i < reason.size(); ++i) {
    // `isdigit` is undefined for a negative `char`, which bytes above 127 can be, hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(reason[i]))) {
      kind += reason[i];
    } else if (kind.empty() || kind.back() != 'N') {
      kind += 'N';
    }
  }
  return kind;
}

// Writes the copy and starts the program on it without waiting; `main` collects the child later
// and passes it to `judge`.
bool start(Job& job, const Settings& settings, const std::vector<uint8_t>& bytes) {
  std::ofstream(job.input, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // A file rather than a pipe: nobody reads while the child runs, and a full pipe would block it.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, job.err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, ERR_FILE_MODE);
  char* argv[] = {const_cast<char*>(settings.program.c_str()), const_cast<char*>("--info"),
                  const_cast<char*>(job.input.c_str()), nullptr};
  job.started = Clock::now();
  const bool started =
      posix_spawn(&job.pid, settings.program.c_str(), &actions, nullptr, argv, environ) == 0;
  // After a failed spawn the value of `pid` is unspecified; -1 keeps the slot free for the next
  // copy.
  if (!started) job.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

// Must run before the slot is started again, since that truncates the error file read here. The
// outcome falls into one branch, while time and memory are checked on their own, so a copy that
// loads can still break a rule.
void judge(const Job& job, int status, const rusage& usage, const Settings& settings,
           Tally& tally) {
  // Taken before the error file is read, so that reading it doesn't count as the program's time.
  const double seconds = std::chrono::duration<double>(Clock::now() - job.started).count();
  // Linux gives `ru_maxrss` in KiB.
  const long rss_mib = usage.ru_maxrss / KIB_PER_MIB;
  const std::string err = file_text(job.err);
  ++tally.checked;
  tally.times.push_back({seconds, job.what});
  const std::string prefix = "vantorell-play: " + job.input + ": ";
  // The first newline must also be the last character: in "bad\n" both are at 3. The test for
  // empty text is needed because there `find` gives `npos` and `size() - 1` wraps round to the
  // same value.
  const bool one_line = !err.empty() && err.find('\n') == err.size() - 1;
  // Tested first, because `WEXITSTATUS` holds an exit code only when the program ended by itself.
  if (WIFSIGNALED(status)) {
    broke(tally, DIED, job.what + ": died by " + strsignal(WTERMSIG(status)) + "\n" + err);
  } else if (WEXITSTATUS(status) == 0) {
    ++tally.loaded;
  } else if (WEXITSTATUS(status) == 1 && one_line && err.rfind(prefix, 0) == 0 &&
             err.size() > prefix.size() + 1) {
    ++tally.refused[reason_kind(err.substr(prefix.size(), err.size() - prefix.size() - 1))];
  } else {
    broke(tally, UNCLEAR,
          job.what + ": exit " + std::to_string(WEXITSTATUS(status)) + " with \"" + err + "\"");
  }
  if (seconds > settings.max_seconds)
    broke(tally, SLOW, job.what + ": took " + std::to_string(seconds) + " s");
  if (settings.max_rss_mib > 0 && rss_mib > settings.max_rss_mib)
    broke(tally, MEMORY, job.what + ": used " + std::to_string(rss_mib) + " MiB");
}

bool parse(int argc, char** argv, Settings& settings) {
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    const std::string option = argv[i];
    const char* value = argv[i + 1];
    if (option == "--sample") {
      settings.sample = std::strtoul(value, nullptr, 10);
    } else if (option == "--jobs") {
      settings.jobs = std::max(1, std::atoi(value));
    } else if (option == "--max-seconds") {
      settings.max_seconds = std::strtod(value, nullptr);
    } else if (option == "--max-rss-mb") {
      settings.max_rss_mib = std::strtol(value, nullptr, 10);
    } else {
      return false;
    }
  }
  // After the option pairs exactly the program and the folder must remain; a last option without
  // its value ends up here too.
  if (argc - i != 2) return false;
  settings.program = argv[i];
  settings.folder = argv[i + 1];
  return true;
}

void print(const Tally& tally, size_t modules) {
  size_t refused = 0;
  // Counts clear refusals only, so loaded and refused add up to less than checked when runs died
  // or gave no clear refusal.
  for (const auto& [reason, count] : tally.refused) refused += count;
  std::printf("%zu damaged copies of %zu modules: %zu loaded, %zu refused\n", tally.checked,
              modules, tally.loaded, refused);
  std::vector<std::pair<size_t, std::string>> reasons;
  for (const auto& [reason, count] : tally.refused) reasons.push_back({count, reason});
  // Sorting through reverse iterators puts the largest count first.
  std::sort(reasons.rbegin(), reasons.rend());
  for (const auto& [count, reason] : reasons) std::printf("  %7zu  %s\n", count, reason.c_str());
  std::vector<std::pair<double, std::string>> times = tally.times;
  std::sort(times.rbegin(), times.rend());
  std::printf("slowest:\n");
  for (size_t i = 0; i < std::min(SLOWEST_SHOWN, times.size()); ++i)
    std::printf("  %7.3f s  %s\n", times[i].first, times[i].second.c_str());
  if (tally.problems.empty()) return;
  std::printf("%zu broken rules:", tally.problems.size());
  // Each rule is printed even when its count is 0, with a comma after all but the last, which ends
  // the line.
  for (int rule = 0; rule < RULES; ++rule)
    std::printf(" %zu %s%s", tally.broken[rule], RULE_NAMES[rule], rule + 1 < RULES ? "," : "\n");
  std::vector<std::pair<Rule, std::string>> problems = tally.problems;
  // The enum's order puts the worst rule first, so a death found after hundreds of slow runs is
  // still among the problems shown. A stable sort keeps the order of finding within a rule.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < std::min(PROBLEMS_SHOWN, problems.size()); ++i)
    std::printf("  %s\n", problems[i].second.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parse(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: vantorell-robust [--sample N] [--jobs N] [--max-seconds S] "
                 "[--max-rss-mb M] PROGRAM FOLDER\n");
    return 2;
  }
  const DamageSet set = damage_set_of(settings.folder);
  if (set.names.empty()) {
    std::fprintf(stderr, "vantorell-robust: no .xm modules in %s\n", settings.folder.c_str());
    return 2;
  }
  const size_t stride = sample_stride(settings.sample, set.entries.size());

  char folder_name[] = "/tmp/vantorell_robust_XXXXXX";
  if (!mkdtemp(folder_name)) return 2;
  const std::string folder = folder_name;
  // One slot for each job, so its size is the most children that run at once.
  std::vector<Job> slots(static_cast<size_t>(settings.jobs));
  for (size_t s = 0; s < slots.size(); ++s) {
    slots[s].input = folder + "/copy" + std::to_string(s) + ".xm";
    slots[s].err = folder + "/err" + std::to_string(s);
  }
  Tally tally;
  size_t next = 0, running = 0;
  // Each pass fills the free slots and then blocks until one child ends. The second condition
  // keeps the loop going after the last copy is started, until its remaining children are judged.
  while (next < set.entries.size() || running > 0) {
    for (Job& slot : slots)
      if (slot.pid < 0 && next < set.entries.size()) {
        slot.what = set.what(next);
        const std::vector<uint8_t> copy = set.copy(next);
        next += stride;
        // A copy that can't be started is noted as a broken rule and not tried again; its slot
        // stays free and takes another copy on the next pass.
        if (start(slot, settings, copy))
          ++running;
        else
          broke(tally, UNCLEAR, slot.what + ": could not start " + settings.program);
      }
    int status = 0;
    rusage usage{};
    // `wait4` takes whichever child ends first and gives the usage of that child alone, which the
    // memory rule needs.
    const pid_t ended = wait4(-1, &status, 0, &usage);
    // With no child left to wait for, as when no slot could start its copy, `wait4` fails and the
    // loop ends. Those failures are already in the tally, so the exit status is 1.
    if (ended < 0) break;
    for (Job& slot : slots)
      if (slot.pid == ended) {
        judge(slot, status, usage, settings, tally);
        // The system may give an ended child's number to a new one, so the slot must forget it at
        // once.
        slot.pid = -1;
        --running;
      }
  }
  // The error texts worth showing were copied into the tally by `judge`, so printing no longer
  // needs the files.
  fs::remove_all(folder);
  print(tally, set.names.size());
  return tally.problems.empty() ? 0 : 1;
}
