# SPDX-License-Identifier: MIT
# The two commands of the README: `make run` and `make test`.
# Both set up the machine first, so they work on a fresh Debian install.
# Each build folder is configured by a preset of CMakePresets.json (default,
# asan, fuzz); -B puts it in the folder that the variable below names, so
# the build and the tests name that folder rather than a build preset.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test test-alsa install uninstall install-check deb deb-check package package-check \
        test-sanitize fuzz-smoke clean
.PHONY: deps-windows windows test-windows windows-zip

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The window program alone, and what it needs: no test, manual page or
# benchmark stands between a clone and the window.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvel
	@scripts/run-app $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The port commands on a real ALSA sequencer: Debian's kernel with its
# virtual MIDI modules, booted under qemu; skipped with the reason when qemu
# cannot run here, unless QUORVEL_REQUIRE_ALSA=1.
test-alsa: build
	@tests/alsa_vm/run-stage $(BUILD_DIR)

# Installs the programs (stripped), the desktop entry, the icon, the
# AppStream data and the manual pages under PREFIX; DESTDIR, when set, is
# put before every path (for packagers). uninstall removes what the last
# install wrote, as its install_manifest.txt lists it (under DESTDIR, when
# given again).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

uninstall:
	@scripts/uninstall $(BUILD_DIR)

# Both of them, staged in a DESTDIR: stripped programs in, every file out.
install-check: build
	@scripts/check-install $(BUILD_DIR)

# The Debian package quorvel_<version>_<arch>.deb, built by
# dpkg-buildpackage with its tests, in DEB_DIR; `package` is the same.
DEB_DIR ?= build-deb
deb: deps
	@JOBS=$(JOBS) scripts/build-deb $(DEB_DIR)

package: deb

# The package's contents, and its programs run unpacked by an ordinary user.
package-check: deb
	@scripts/check-package $(DEB_DIR)

# All that a Debian maintainer checks: lintian, the AppStream data and the
# desktop entry, the package's contents and programs, and a second build
# in another folder, without tests, that must give the same bytes.
deb-check: deb
	@JOBS=$(JOBS) scripts/check-deb $(DEB_DIR)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer:
# any memory error, leak or undefined behaviour aborts the test that meets it.
SANITIZE_DIR ?= build-asan
test-sanitize: deps
	@cmake --preset asan -B $(SANITIZE_DIR) $(CMAKE_FLAGS)
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS, starting from its seed corpus.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
fuzz-smoke: deps
	@cmake --preset fuzz -B $(FUZZ_DIR) $(CMAKE_FLAGS)
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target quorvel_fuzzers
	@scripts/fuzz-smoke $(FUZZ_DIR) $(FUZZ_SECONDS)

# quorvel-convert.exe for 64-bit Windows, cross-built with mingw-w64.
WINDOWS_DIR ?= build-windows
deps-windows: deps
	@scripts/install-deps --windows

windows: deps-windows
	@cmake --preset windows -B $(WINDOWS_DIR) $(CMAKE_FLAGS)
	@cmake --build $(WINDOWS_DIR) -j $(JOBS) --target quorvel-convert

# The library tests as .exe under Wine, the command-line checks of what
# Windows does differently, and every output compared with the Linux build's.
# With QUORVEL_REQUIRE_WINE=1 a missing Wine fails instead of skipping.
test-windows: build windows
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)
	@tests/windows/run-stage $(BUILD_DIR) $(WINDOWS_DIR)

# quorvel-convert-<version>-win64.zip in the Windows build folder.
windows-zip: windows
	@scripts/windows-zip $(WINDOWS_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(DEB_DIR) $(WINDOWS_DIR)
