// vantorell-named-piped: runs `PROGRAM --info` on damaged copies (damaged_copies.h) of every
// module in FOLDER twice, once naming the copy and once piping it in on standard input, and
// checks that both ways give the same exit status, the same listing and the same reason. A user
// who pipes a file in should see what naming it shows. Prints how many copies act differently,
// by kind, and the first of them; exits 1 when any do.
//
//   vantorell-named-piped [--sample N] [--jobs N] PROGRAM FOLDER
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/robust/damaged_copies.h"

namespace {

namespace fs = std::filesystem;

// Caps only the lines kept in `Tally::shown`; `differ` and `kinds` go on counting past it, so the
// totals stay exact.
constexpr size_t DIFFERENCES_SHOWN = 20;
constexpr mode_t OUTPUT_FILE_MODE = 0600;
// Followed by the input's label and ": ", this must match what the program writes, or `reason_of`
// strips nothing and refusals that agree still differ by the name in them.
constexpr const char* PROGRAM_PREFIX = "vantorell-play: ";
constexpr const char* PIPED_LABEL = "standard input";

// How the two ways can disagree.
enum Kind { NOT_STARTED, REFUSED_NAMED, REFUSED_PIPED, LISTINGS_DIFFER, REASONS_DIFFER, KINDS };
// Indexed by `Kind`, so the texts must stay in the order of the enum. `KINDS` itself has no text:
// `compare` uses it to mean that both ways agree.
const char* const KIND_NAMES[KINDS] = {"the program could not be started",
                                       "refused named, loaded piped", "loaded named, refused piped",
                                       "loaded both ways, listings differ",
                                       "refused both ways, reasons differ"};
constexpr int NOT_RUN = -1;  // no wait status: the program never ran

struct Settings {
  size_t sample = 0;  // 0: every copy
  int jobs = 1;
  std::string program, folder;
};

struct Run {
  int status = NOT_RUN;  // the wait status
  std::string out, reason;
};

// Shared by the workers: `compare` changes it only under `lock`, and `main` reads it without the
// lock once the workers are joined.
struct Tally {
  std::mutex lock;
  size_t checked = 0, differ = 0;
  size_t kinds[KINDS] = {};
  std::vector<std::string> shown;
};

// A file that can't be opened reads as empty text.
std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The refusal without the "vantorell-play: NAME: " that names the input differently each way.
std::string reason_of(const std::string& err, const std::string& label) {
  const std::string prefix = PROGRAM_PREFIX + label + ": ";
  // `rfind` from position 0 can match only at the start. With the label "standard input",
  // "vantorell-play: standard input: too short\n" becomes "too short\n"; text without the prefix
  // is compared whole.
  return err.rfind(prefix, 0) == 0 ? err.substr(prefix.size()) : err;
}

// Runs the program once and waits for it, then reads back what it wrote. The named and the piped
// run of a worker share `out` and `err`, so both files must be truncated on opening, or the end of
// a longer earlier output would remain.
Run run(const Settings& settings, const std::string& input, bool piped, const std::string& out,
        const std::string& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, piped ? input.c_str() : "/dev/null",
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, OUTPUT_FILE_MODE);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, OUTPUT_FILE_MODE);
  // `argv` points into this string, so it has to outlive the spawn call.
  const std::string name = piped ? "-" : input;
  char* argv[] = {const_cast<char*>(settings.program.c_str()), const_cast<char*>("--info"),
                  const_cast<char*>(name.c_str()), nullptr};
  Run result;
  pid_t pid = -1;
  // `posix_spawn` returns an error number, with 0 for success. On failure there is no child to
  // wait for and `status` stays `NOT_RUN`.
  if (posix_spawn(&pid, settings.program.c_str(), &actions, nullptr, argv, environ) == 0)
    waitpid(pid, &result.status, 0);
  posix_spawn_file_actions_destroy(&actions);
  result.out = file_text(out);
  result.reason = reason_of(file_text(err), piped ? PIPED_LABEL : input);
  return result;
}

// `WEXITSTATUS` means something only after a normal exit, so that is tested first; death by a
// signal counts as not loaded.
bool loaded(const Run& run) {
  return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// The first difference found decides the kind. Exit 0 named and exit 1 piped is `REFUSED_PIPED`,
// whatever the two texts say. Whole wait statuses are compared last, so exit 1 against a signal
// still differs when the texts are equal.
void compare(const std::string& what, const Run& named, const Run& piped, Tally& tally) {
  Kind kind = KINDS;
  if (named.status == NOT_RUN || piped.status == NOT_RUN)
    kind = NOT_STARTED;
  else if (loaded(named) != loaded(piped))
    kind = loaded(piped) ? REFUSED_NAMED : REFUSED_PIPED;
  else if (named.out != piped.out)
    kind = LISTINGS_DIFFER;
  else if (named.status != piped.status || named.reason != piped.reason)
    kind = REASONS_DIFFER;
  // Taken only after the outputs are compared, so workers hold each other up just for the
  // counting. Which differences come first in `shown` depends on the order in which workers get
  // here.
  const std::lock_guard<std::mutex> held(tally.lock);
  ++tally.checked;
  if (kind == KINDS) return;
  ++tally.differ;
  ++tally.kinds[kind];
  if (tally.shown.size() < DIFFERENCES_SHOWN) {
    std::string line = what + ": " + KIND_NAMES[kind];
    // Only the first line of each reason is kept; without a newline `find` gives `npos` and
    // `substr` takes it all.
    if (!named.reason.empty() || !piped.reason.empty())
      line += " (named: " + named.reason.substr(0, named.reason.find('\n')) +
              "; piped: " + piped.reason.substr(0, piped.reason.find('\n')) + ")";
    tally.shown.push_back(line);
  }
}

bool parse(int argc, char** argv, Settings& settings) {
  int i = 1;
  // Options come in pairs with their value. For "--jobs 4 PROGRAM FOLDER" `argc` is 5 and `i`
  // moves from 1 to 3, which leaves the two names required below.
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    const std::string option = argv[i];
    if (option == "--sample")
      settings.sample = std::strtoul(argv[i + 1], nullptr, 10);
    else if (option == "--jobs")
      settings.jobs = std::max(1, std::atoi(argv[i + 1]));
    else
      return false;
  }
  if (argc - i != 2) return false;
  settings.program = argv[i];
  settings.folder = argv[i + 1];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parse(argc, argv, settings)) {
    std::fprintf(stderr, "usage: vantorell-named-piped [--sample N] [--jobs N] PROGRAM FOLDER\n");
    return 2;
  }
  const DamageSet set = damage_set_of(settings.folder);
  if (set.names.empty()) {
    std::fprintf(stderr, "vantorell-named-piped: no .xm modules in %s\n", settings.folder.c_str());
    return 2;
  }
  const size_t stride = sample_stride(settings.sample, set.entries.size());

  // `mkdtemp` writes the name it chose over the X's, so this must be a writable array.
  char folder_name[] = "/tmp/vantorell_named_piped_XXXXXX";
  if (!mkdtemp(folder_name)) return 2;
  const std::string folder = folder_name;
  Tally tally;
  // `fetch_add` hands out the old value, so each index goes to one worker: with a stride of 3 they
  // take 0, 3, 6 and so on.
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < settings.jobs; ++w)
    workers.emplace_back([&, w] {
      // Files are named by worker number, so workers never write over each other's copy or output.
      // `w` is captured by value because the loop goes on changing it.
      const std::string base = folder + "/" + std::to_string(w);
      const std::string input = base + ".xm", out = base + ".out", err = base + ".err";
      for (size_t i = next.fetch_add(stride); i < set.entries.size(); i = next.fetch_add(stride)) {
        const std::vector<uint8_t> bytes = set.copy(i);
        // The temporary stream is closed at the end of this statement, so the whole copy is
        // written out before the program opens it.
        std::ofstream(input, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const Run named = run(settings, input, false, out, err);
        const Run piped = run(settings, input, true, out, err);
        compare(set.what(i), named, piped, tally);
      }
    });
  // Must come before the folder is removed and the tally is read, as workers use both.
  for (std::thread& worker : workers) worker.join();
  fs::remove_all(folder);

  std::printf("%zu damaged copies of %zu modules: %zu act differently named and piped\n",
              tally.checked, set.names.size(), tally.differ);
  for (int kind = 0; kind < KINDS; ++kind)
    if (tally.kinds[kind] > 0) std::printf("  %7zu  %s\n", tally.kinds[kind], KIND_NAMES[kind]);
  for (const std::string& line : tally.shown) std::printf("  %s\n", line.c_str());
  return tally.differ == 0 ? 0 : 1;
}
