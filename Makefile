# The three commands of this project. Everything else is CMake.
JOBS ?= $(shell nproc)

.PHONY: play test bench soak screenshots deps fuzz clean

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

# Fifty levels from a fresh store in one release run by the scripted player, with its table; fails
# on a level not finished, an error logged, a store not as the run left it or memory that grows.
soak: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target rope-run
	rm -rf build/release/soak-user-data
	python3 scripts/playthrough.py --rope-run build/release/app/rope-run --levels 50 --ads available \
	  --seed 1 --memory --user-data build/release/soak-user-data --log build/release/soak.log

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
