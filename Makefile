# The three commands of this project. Everything else is CMake.
JOBS ?= $(shell nproc)

.PHONY: play test bench deps fuzz clean screenshots

deps:
	@bash scripts/install-deps.sh

play: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target rope-run
	@bash scripts/play.sh build/release/app/rope-run

test: deps
	cmake --preset test >/dev/null
	cmake --build --preset test -j $(JOBS)
	ctest --preset test -j $(JOBS)

# The README's pictures (docs/*.png), from a headless run of the release build.
screenshots: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target rope-run
	@bash scripts/screenshots.sh build/release/app/rope-run

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@bash scripts/run-benches.sh build/release

# The preference-store fuzzer: its own clang + libFuzzer build in build/fuzz, outside the normal
# one; runs FUZZ_SECONDS (crash inputs land in build/fuzz/crash-*).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build build/fuzz -j $(JOBS)
	mkdir -p build/fuzz/corpus
	build/fuzz/prefs_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/ \
	  build/fuzz/corpus fuzz/seeds

clean:
	rm -rf build
