# The two commands: `make demo` runs the modules in Octave, `make test` runs
# every test. Both install what is missing first (as root) or say what to install.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
OCTAVE     := octave-cli --no-gui --norc

.PHONY: setup build demo test unit-asan bench clean

setup:
	@bash tools/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@for f in demo/*.m; do $(OCTAVE) --path $(BUILD)/mex $$f || exit 1; done

test: build unit-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The unit tests once more under AddressSanitizer + UndefinedBehaviorSanitizer;
# any report fails the run.
unit-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWITH_OCTAVE=OFF -DWITH_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b || exit 1; done
	@for f in bench/octave/*.m; do $(OCTAVE) --path $(BUILD)/mex --path $(BUILD)/bench/mex $$f || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
