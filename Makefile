# The two commands of the README: `make run` and `make test`.
# Both set up the machine first, so they work on a fresh Debian install.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test install package package-check test-sanitize fuzz-smoke clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-app $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Installs the programs, the desktop entry, the icon and the manual pages
# under PREFIX; DESTDIR, when set, is put before every path (for packagers).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package quorvel_<version>_<arch>.deb, in the build folder.
package: build
	@cmake --build $(BUILD_DIR) --target package

# The package's contents, and its programs run unpacked by an ordinary user.
package-check: package
	@scripts/check-package $(BUILD_DIR)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer:
# any memory error, leak or undefined behaviour aborts the test that meets it.
SANITIZE_DIR ?= build-asan
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON \
	  -DQUORVEL_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS, starting from its seed corpus.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
fuzz-smoke: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORVEL_FUZZ=ON -DQUORVEL_BUILD_APP=OFF -DQUORVEL_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target quorvel_fuzzers
	@scripts/fuzz-smoke $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
