# quelt: build, run and test. Each target installs what it is missing first:
# `make run`, `make install` and `make package` only what the programs need
# (in their own build folder, without tests and benchmarks), `make test` and
# `make bench` the test tools as well.
BUILD ?= build
RUN_BUILD ?= build-run
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 20

.PHONY: all deps deps-package deps-test programs build run test test-asan test-fuzz test-main \
	bench install package windows-tools package-windows clean

all: build

deps:
	@./scripts/install-deps.sh run

deps-package:
	@./scripts/install-deps.sh package

deps-test:
	@./scripts/install-deps.sh test

# The programs alone: quelt, quelt-extract, quelt-adjust.
programs: deps
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
		-DQUELT_WITH_TESTS=OFF -DQUELT_WITH_BENCH=OFF
	cmake --build $(RUN_BUILD) -j$(JOBS)

# The command-line tools for 64-bit Windows, cross-built with mingw-w64.
windows-tools: deps-test
	JOBS=$(JOBS) ./scripts/check-windows.sh $(WINDOWS_BUILD)

# The zip and the installer for Windows: build-windows/quelt-<version>-win64.zip
# (quelt-1.1.0-win64.zip), which the test windows_package unpacks and runs,
# and quelt-1.1.0-win64-setup.exe beside it, which windows_installer installs,
# runs and uninstalls.
package-windows: windows-tools
	cmake --build $(WINDOWS_BUILD) --target quelt_installer

# Everything: the programs, the tests, the benchmarks. `make test` runs the
# core's tests in the sanitizer build only (test-asan), so its main suite
# leaves them out (CORE_TESTS=OFF), and the benchmarks too (BENCH=OFF); a
# plain `make build` has them all.
CORE_TESTS ?= ON
BENCH ?= ON
build: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
		-DQUELT_WITH_CORE_TESTS=$(CORE_TESTS) -DQUELT_WITH_BENCH=$(BENCH)
	cmake --build $(BUILD) -j$(JOBS)

run: programs
	@./scripts/run.sh $(RUN_BUILD)

# Core with its tests under AddressSanitizer and UndefinedBehaviorSanitizer, no
# Qt (unoptimised, with line tables only: it builds in less than half the time
# of -O1 -g, and its reports still name file and line); its CLI tests also run
# against the Windows tools under Wine, the Windows zip is tested, and the
# Win32 GUI tests run under Wine on a virtual screen.
test-asan: deps-test package-windows
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON -DQUELT_WITH_GUI=OFF \
		-DQUELT_WITH_BENCH=OFF -DCMAKE_CXX_FLAGS= -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
		-DQUELT_WINDOWS_TOOLS_DIR=$(abspath $(WINDOWS_BUILD))/cli \
		-DQUELT_WINDOWS_GUI_TESTS_DIR=$(abspath $(WINDOWS_BUILD))/tests
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

test-fuzz: deps-test
	@./scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The main suite (the GUI, the programs, the package) runs last, so the
# output ends with its summary line.
test: deps-test
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-fuzz
	$(MAKE) --no-print-directory test-main CORE_TESTS=OFF BENCH=OFF

bench: build
	@./scripts/run-bench.sh $(BUILD)

install: programs
	cmake --install $(RUN_BUILD) --prefix $(PREFIX)

package: deps-package
	$(MAKE) --no-print-directory programs
	cd $(RUN_BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
