# The front door: make build, make demo, make test, make lint, make format, make bench, make fuzz,
# make install, make deb, make test-deb.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
BUILD_TYPE ?= RelWithDebInfo
# Warnings are errors in CI.
WERROR := $(if $(CI),ON,OFF)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DLUMORA_WERROR=$(WERROR)
FUZZ_SECONDS ?= 600
# The short fuzz runs that are part of make test.
FUZZ_SMOKE_SECONDS ?= 20

.PHONY: all deps build build-asan build-fuzz demo test test-unit test-asan test-fuzz lint format bench fuzz install deb test-deb clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B build $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan $(CMAKE_FLAGS) -DLUMORA_SANITIZE=ON -DLUMORA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)

demo: build
	@scripts/demo.sh

test: test-unit test-asan test-fuzz lint

test-unit: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE bench

test-fuzz: build-fuzz
	@scripts/fuzz.sh build-fuzz $(FUZZ_SMOKE_SECONDS)

build-fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLUMORA_FUZZ=ON -DLUMORA_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)

# Layout, clang-tidy and the shape of src/, over the normal build's compile commands.
lint: build
	@scripts/lint.sh build $(JOBS)

# Lays src/ out as .clang-format says.
format:
	clang-format -i $$(find src -name '*.cpp' -o -name '*.h')

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLUMORA_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@scripts/bench.sh build-bench

fuzz: build-fuzz
	@scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

install: build
	cmake --install build --prefix $(PREFIX)

# The Debian package, build-deb/lumora_VERSION-1_ARCH.deb, built with debhelper from the same
# CMake build and its installation rules.
deb: deps
	@scripts/build-deb.sh build-deb $(JOBS)

# The package built, checked with lintian, compared with make install, installed with apt-get
# into a fresh Debian root, used there and removed. A few minutes; .ci/run runs it after make test.
test-deb: deps
	@scripts/test-deb.sh build-deb $(JOBS)

clean:
	rm -rf build build-asan build-bench build-fuzz build-deb
