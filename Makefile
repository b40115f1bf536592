# The two commands of the quick start are `make run` and `make test`; each does its own set-up.
JOBS ?= $(shell nproc)

.PHONY: deps build run test test-default test-asan test-windows package-windows tidy tidy-windows format format-check bench fuzz install package clean

deps:
	@tools/deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./build/quorvel

test: deps test-default tidy test-asan format-check

test-default:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# The Windows program, its installer and their tests cross-built with mingw-w64 and run under
# wine, on one warm wineserver (see docs/windows-build.md). Installs the cross tools first when
# they are missing.
test-windows:
	@tools/deps.sh windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	JOBS=$(JOBS) tools/run-clang-tidy.sh build-windows
	tools/with-wineserver.sh build-windows/wine ctest --preset windows -j $(JOBS)

# The Windows installer build-windows/Quorvel-<version>-setup.exe (NSIS), beside the program
# build-windows/quorvel.exe, which also runs as a portable copy from any folder.
package-windows:
	@tools/deps.sh windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS) --target quorvel quorvel_installer

# clang-tidy over the program's sources, with the compile commands of the default build.
tidy:
	cmake --preset default
	JOBS=$(JOBS) tools/run-clang-tidy.sh build

# clang-tidy over the Win32 sources, as clang reads them for Windows (also part of test-windows).
tidy-windows:
	@tools/deps.sh windows
	cmake --preset windows
	JOBS=$(JOBS) tools/run-clang-tidy.sh build-windows

# The browser extensions unpacked (build/browser/chromium/, build/browser/firefox/), their
# packages beside them and the host manifests in build/browser/hosts/, naming the built host.
.PHONY: extension
extension: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target quorvel_browser_extension

# Every fuzz target for FUZZ_SECONDS each (a minute unless told, e.g. FUZZ_SECONDS=600), or only
# those named in FUZZ_TARGETS; what breaks a rule is left in build/fuzz/artifacts/<target>/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz: deps
	JOBS=$(JOBS) tests/fuzz/run_fuzzer.sh $(CURDIR) $(CURDIR)/build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Installs the last build; run `make build` first (as yourself, so that `sudo make install`
# does not leave root's files in build/).
PREFIX ?= /usr/local
install:
	@test -x build/quorvel || { echo "No build yet: run 'make build' first."; exit 1; }
	cmake --install build --prefix $(PREFIX)

# A .deb of the default build: build/quorvel_<version>_<arch>.deb.
package: build
	cd build && cpack

# Runs the benchmarks on the default build and writes bench/RESULTS.md.
bench: build
	bench/run.sh build

format-check:
	tools/check-format.sh

format:
	git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' | xargs clang-format -i

clean:
	rm -rf build build-asan build-windows
