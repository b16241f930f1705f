# The two commands: `make run` and `make test`. Each installs what is missing,
# configures and builds first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run display test clean screenshots package format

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
	rm -rf $(BUILD)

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
# prints one table (about 8 minutes; not part of `make test`).
.PHONY: bench
bench: build
	@bench/run.sh $(BUILD)
