# The two everyday commands: `make run` and `make test`. Everything else is a helper.
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
CORPUS ?= ../shared/corpus
SOAK_HOURS ?= 10
SOAK_LIVE_SECONDS ?= 600

.PHONY: all deps build run test install-check desktop-check deb windows test-windows sanitize tsan scalar bench-build bench bench-peers fuzz robust soak format clean

all: build

deps:
	@scripts/install-deps --check || scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The viewer in the folder of the example NFO, which it reads from its current directory.
run: build
	cd resources && ../build/default/viewer/vantorell

test: build
	ctest --preset default -j $(JOBS)

# The library as another program uses it: installed into a temporary prefix, the examples built
# against it with find_package and with pkg-config, and run (scripts/check-install).
install-check: build
	scripts/check-install build/default

# The desktop entry and AppStream metadata through their validators, and an install into a
# temporary prefix that the desktop opens .nfo files from (scripts/check-desktop).
desktop-check: build
	scripts/check-desktop build/default

# The Debian packages vantorell, libvantorell1 and libvantorell-dev in build/deb, with Debian's
# build flags, checked by lintian (scripts/build-deb).
deb: deps
	scripts/build-deb build/deb $(JOBS)

# Both programs for 64-bit Windows, cross-built with MinGW-w64 (build/windows/*/*.exe).
windows: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

# The Windows build's suites under Wine, its renders beside the Linux build's, and both programs
# end to end under Wine (WINE_END_TO_END=0 leaves that out).
test-windows: build windows
	scripts/test-windows $(JOBS)

sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# The mixer without its vector loops (what a processor without SSE2 would run): its tests only.
MIXER_TESTS = mixer_test mixer_fast_path_test sample_loop_test block_conversion_test
scalar: deps
	cmake --preset scalar >/dev/null
	cmake --build --preset scalar -j $(JOBS) $(addprefix --target ,$(MIXER_TESTS))
	ctest --preset scalar -j $(JOBS) -R '^(Mixer|EveryPath/MixerPath|SampleLoop|BlockConversion)\.'

# Every benchmark program is built (bench-build, which CI runs); bench runs the Google
# Benchmark cases.
BENCH_PROGRAMS = vantorell-bench vantorell-output-measure vantorell-heard-timing
bench-build: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS) --target $(BENCH_PROGRAMS)

bench: bench-build
	build/bench/bench/vantorell-bench

# Our --wav beside xmp and openmpt123 over ../shared/corpus (ROUNDS=N for more rounds).
bench-peers: build
	@scripts/install-deps --peers --check || scripts/install-deps --peers
	bench/compare-peers

# Every fuzz target (scripts/fuzz) for FUZZ_SECONDS each on FUZZ_JOBS processes (all cores).
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz

# Every damaged copy of every corpus module through vantorell-play --info, and named and piped
# in alike.
robust: build
	build/default/tests/robust/vantorell-robust --jobs $(JOBS) build/default/apps/vantorell-play $(CORPUS)
	build/default/tests/robust/vantorell-named-piped --jobs $(JOBS) build/default/apps/vantorell-play $(CORPUS)

# Hours of offline rendering and minutes of live play, watching time and memory (not in CI).
soak: build
	build/default/tests/soak/vantorell-soak --hours $(SOAK_HOURS) --live-seconds $(SOAK_LIVE_SECONDS)

# Every C and C++ file git knows, in whichever folders exist.
format:
	git ls-files '*.cpp' '*.h' '*.hpp' '*.c' | xargs clang-format -i

clean:
	rm -rf build
