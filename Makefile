# The three commands of this project. Everything else is CMake.
JOBS ?= $(shell nproc)

.PHONY: play test bench deps fuzz clean

deps:
	@bash scripts/install-deps.sh

play: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target rope-run
	@bash scripts/play.sh build/release/app/rope-run

test: deps
	cmake --preset test >/dev/null
	cmake --build --preset test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS) --no-tests=error

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@bash scripts/run-benches.sh build/release

clean:
	rm -rf build
