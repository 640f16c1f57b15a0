# The two everyday commands: `make run` and `make test`. Everything else is a helper.
JOBS ?= $(shell nproc)

.PHONY: all deps build run test sanitize tsan scalar bench bench-peers fuzz format clean

all: build

deps:
	@scripts/install-deps --check || scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	build/default/apps/vantorell-play --info --builtin

test: build
	ctest --preset default -j $(JOBS)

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

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS) --target vantorell-bench
	build/bench/bench/vantorell-bench

# Our --wav beside xmp and openmpt123 over ../shared/corpus (ROUNDS=N for more rounds).
bench-peers: build
	@scripts/install-deps --peers --check || scripts/install-deps --peers
	bench/compare-peers

format:
	find apps bench mixer module platform player sequencer tests tools viewer resources \
	  -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
