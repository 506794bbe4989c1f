# The two commands: `make demo` runs the modules in Octave, `make test` runs
# every test. Both install what is missing first (as root) or say what to
# install: `make demo` only a compiler, CMake and Octave.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
COV_BUILD  ?= build-cov
PORTABLE_BUILD ?= build-portable
FUZZ_SECONDS ?= 600
FUZZ_JOBS  ?= 1
WERROR     ?= OFF
# Half the cores by default: the machine is often shared.
JOBS       ?= $(shell n=$$(nproc); echo $$(( n > 1 ? n / 2 : 1 )))
OCTAVE     := octave-cli --no-gui --norc --no-history

.PHONY: figures setup setup-demo setup-bench build demo test test-portable unit-asan fuzz-build fuzz fuzz-smoke valgrind \
        test-cross package test-package coverage bench bench-peers clean

setup:
	@bash tools/setup.sh test

setup-demo:
	@bash tools/setup.sh demo

setup-bench:
	@bash tools/setup.sh bench

build: setup-demo
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DWERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@for f in demo/*.m; do $(OCTAVE) --path $(BUILD)/mex $$f || exit 1; done

# The CI path: every build it makes treats warnings as errors.
test: WERROR = ON
test: setup build unit-asan test-portable fuzz-smoke valgrind test-cross test-package
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The unit tests once more under AddressSanitizer + UndefinedBehaviorSanitizer;
# any report fails the run.
unit-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWITH_OCTAVE=OFF -DWITH_BENCH=OFF \
	  -DWERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The unit tests and the corpus replay once more with the branches only MSVC
# compiles otherwise (plain pairs for the vector types, the SSE prefetch).
test-portable: setup
	cmake -S . -B $(PORTABLE_BUILD) -DCMAKE_BUILD_TYPE=Release -DTESSALY_PORTABLE=ON -DWITH_OCTAVE=OFF \
	  -DWITH_BENCH=OFF -DWERROR=$(WERROR)
	cmake --build $(PORTABLE_BUILD) -j $(JOBS)
	ctest --test-dir $(PORTABLE_BUILD) --output-on-failure -j $(JOBS)

# Both fuzzers at once, FUZZ_SECONDS each on FUZZ_JOBS workers each
# (make fuzz FUZZ_SECONDS=3600 FUZZ_JOBS=7); the corpus they grow stays in
# $(FUZZ_BUILD)/corpus for the next run.
fuzz-build: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DWITH_FUZZ=ON \
	  -DWITH_OCTAVE=OFF -DWITH_TESTS=OFF -DWITH_BENCH=OFF -DWERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The bounded run of make test: a minute each, at once.
fuzz-smoke: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) 60

# The Octave suite once more under valgrind's memcheck.
valgrind: build
	JOBS=$(JOBS) bash tests/octave/valgrind.sh $(BUILD)/mex

# The stand-in unit tests, the contraction test and the fuzz corpus built for
# aarch64 Linux (run under qemu-aarch64) and 64-bit Windows (MinGW-w64, run
# under wine64), one line per target.
test-cross: setup
	JOBS=$(JOBS) WERROR=$(WERROR) bash tools/cross_test.sh

# The Octave package, $(BUILD)/tessaly-VERSION.tar.gz: git archive of the
# repository, which is itself the package.
package:
	bash tools/make_package.sh $(BUILD)

# The package installed into a temporary prefix, pkg test run, its help and
# exports checked and its results compared with the CMake build's.
test-package: build package
	bash tests/package/test_package.sh $(BUILD)

# Line and branch coverage of the three subsystems; a report, not a gate.
coverage: setup
	JOBS=$(JOBS) bash tools/coverage.sh $(COV_BUILD)

bench: setup-bench build
	@for b in $(BUILD)/bench/bench_*; do $$b || exit 1; done
	@for f in bench/octave/*.m; do $(OCTAVE) --path $(BUILD)/mex --path $(BUILD)/bench/mex $$f || exit 1; done

# Orrimund beside nchoosek, itertools with numpy and R's combn, as one table;
# installs the two peers itself (as root) or says what to install.
bench-peers: build
	@bash bench/peers/run_peers.sh $(BUILD)/mex

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(COV_BUILD) $(PORTABLE_BUILD) build-aarch64 build-mingw

# The README's figures, drawn headless (gnuplot) from the shipped examples.
figures: build
	$(OCTAVE) --path $(abspath $(BUILD))/mex --eval 'warning("off", "Octave:gnuplot-graphics"); \
	  figureFile = "$(CURDIR)/doc/likely_subsets.png"; run("$(CURDIR)/inst/examples/likely_subsets.m")'
	$(OCTAVE) --path $(abspath $(BUILD))/mex --eval 'warning("off", "Octave:gnuplot-graphics"); \
	  figureFile = "$(CURDIR)/doc/fitted_weights.png"; run("$(CURDIR)/inst/examples/fitted_weights.m")'
	$(OCTAVE) --path $(abspath $(BUILD))/mex --eval 'warning("off", "Octave:gnuplot-graphics"); \
	  figureFile = "$(CURDIR)/doc/survey_total.png"; run("$(CURDIR)/inst/examples/survey_total.m")'
	$(OCTAVE) --path $(abspath $(BUILD))/mex --eval 'warning("off", "Octave:gnuplot-graphics"); \
	  figureFile = "$(CURDIR)/doc/field_image.png"; run("$(CURDIR)/inst/examples/field_image.m")'
