# The commands: `make run` and `make test` on Linux, `make windows` and
# `make test-windows` for Windows (cross-built here, tested under Wine). Each
# installs what is missing, configures and builds first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run display test clean screenshots package format windows test-windows

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# Without a display the toolkit would abort: say so before building anything.
run: display build
	@$(BUILD)/runbell

display:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it under Xvfb with: xvfb-run -a make run"; \
	  exit 1; \
	fi

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package: $(BUILD)/runbell_<version>_<arch>.deb
package: build
	@cd $(BUILD) && cpack -G DEB

# Pictures of each window under docs/, taken from the real program on a
# private Xvfb with openbox.
screenshots: build
	@RUNBELL_EXTRA_PACKAGES=tint2 scripts/install-deps
	@scripts/screenshots $(BUILD)/runbell docs

clean:
	rm -rf $(BUILD) $(BUILD_WINDOWS)

# runbell.exe and what it loads in $(BUILD_WINDOWS)/, built with Debian's
# MinGW-w64 against Qt's base module built once from Debian's own source
# into the user's cache (scripts/windows/build-qt prints where).
BUILD_WINDOWS ?= build-windows
windows:
	@scripts/windows/install-deps
	@qt=$$(scripts/windows/build-qt) && \
	  cmake -S . -B $(BUILD_WINDOWS) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake \
	    -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(BUILD_WINDOWS) -j $(JOBS)

# The Windows build's tests under Wine, in a prefix of the build's own
# ($(BUILD_WINDOWS)/wine), never the user's.
test-windows: windows
	@cd $(BUILD_WINDOWS) && ctest --output-on-failure -j $(JOBS)

# Pictures of runbell.exe under Wine at 100 % and 200 % into docs/.
.PHONY: screenshots-windows
screenshots-windows: windows
	@scripts/windows/screenshots $(BUILD_WINDOWS) docs

# The Windows bench: runbell.exe's launch lateness under Wine beside its
# floors, in a prefix of the bench's own (about 8 minutes: each launch waits
# for a whole minute).
.PHONY: bench-windows
bench-windows: windows
	@bench/windows/run.sh $(BUILD_WINDOWS)

# Every C++ source in the face .clang-format gives it; scripts/check-format
# names the files that differ.
FORMAT_DIRS = app forms windows store schedule tests bench fuzz
format:
	@git ls-files -- $(foreach d,$(FORMAT_DIRS),'$(d)/*') | grep -E '\.(cpp|h)$$' | xargs -r clang-format -i

# Reliability: libFuzzer runs (clang; each target FUZZ_SECONDS, default 600,
# or FUZZ_RUNS executions, default 10000000, whichever comes first) and the
# whole test suite under AddressSanitizer and UBSan in build-asan.
.PHONY: fuzz test-asan
fuzz: deps
	@scripts/fuzz

test-asan: deps
	@scripts/test-asan

# The bench: runs the real program and its floors on private X servers and
# prints one table (about 18 minutes; not part of `make test`).
.PHONY: bench
bench: build
	@bench/run.sh $(BUILD)
