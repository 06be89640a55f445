# Orvast: two deliverables (orvast for x86-64, orvast32 for 32-bit x86) from
# one source tree, each built in a CMake tree of its own under build/.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The build trees' own makes would announce every directory they enter and
# leave, drowning what matters.
MAKEFLAGS += --no-print-directory

.PHONY: all exe exe-check native build run test test-notice test-x64 test-x86 test-asan test-tsan deps-check smoke-match install install-x86 package-test clean format format-check
.PHONY: windows arm64 static host-tests test-windows test-arm64 release release-test

# "make EXE=NAME" (as testing frameworks build engines) builds the UCI
# engine for x86-64 as NAME in this folder, with make and the C++ compiler
# alone (CXX, default g++; no CMake), in build/exe; "NAME bench" then runs the
# bench with one thread. With g++ the program carries both CPU builds, as the
# CMake trees' do (cmake/cpu_copies.cmake: each copy joined into one object
# whose symbols get a prefix, platform/cpu_select.cpp choosing at start-up);
# with another compiler it is the base build alone. NAME is added to git's
# local exclude list, so that git status does not show it.
ifeq ($(EXE),)
all: build
else
all: exe
endif

EXE_DIR := build/exe
EXE_SOURCES := $(wildcard board/*.cpp eval/*.cpp game/*.cpp book/*.cpp search/*.cpp \
                 engine/*.cpp uci/*.cpp) \
               platform/input.cpp $(wildcard platform/*_posix.cpp)
EXE_GCC := $(if $(EXE),$(shell $(CXX) -v 2>&1 | grep -q '^gcc version' && echo yes))
EXE_FLAGS := -std=c++20 -O2 -fno-pie -pthread -Wall -Wextra -I. \
             $(if $(EXE_GCC),-flto=auto -fno-fat-lto-objects)
EXE_FAST_ISA := -mpopcnt -mbmi -mbmi2

$(EXE_DIR)/base/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(EXE_FLAGS) -MMD -MP -c $< -o $@
$(EXE_DIR)/fast/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(EXE_FLAGS) $(EXE_FAST_ISA) -MMD -MP -c $< -o $@
-include $(wildcard $(EXE_DIR)/*/*/*.d)

# One copy, joined into one relocatable object whose symbols get the copy's
# prefix (base_main, fast_main, ...).
$(EXE_DIR)/uci_%.o: $(addprefix $(EXE_DIR)/%/,$(EXE_SOURCES:.cpp=.o)) cmake/prefix_symbols.sh
	$(CXX) -O2 -fno-pie -flto=auto -flinker-output=nolto-rel -r -nostdlib \
	  $(if $(filter fast,$*),$(EXE_FAST_ISA)) -o $(EXE_DIR)/uci_$*_joined.o \
	  $(addprefix $(EXE_DIR)/$*/,$(EXE_SOURCES:.cpp=.o))
	sh cmake/prefix_symbols.sh nm objcopy objdump $*_ $(EXE_DIR)/uci_$*_joined.o $@

# The objects are kept for the next build.
.SECONDARY: $(foreach copy,base fast,$(addprefix $(EXE_DIR)/$(copy)/,$(EXE_SOURCES:.cpp=.o))) \
            $(EXE_DIR)/uci_base.o $(EXE_DIR)/uci_fast.o

ifeq ($(EXE_GCC),yes)
$(EXE_DIR)/orvast-uci: platform/cpu_select.cpp platform/cpu_features.cpp $(EXE_DIR)/uci_base.o \
                       $(EXE_DIR)/uci_fast.o
	$(CXX) $(EXE_FLAGS) -no-pie $^ -o $@
else
$(EXE_DIR)/orvast-uci: $(addprefix $(EXE_DIR)/base/,$(EXE_SOURCES:.cpp=.o))
	$(CXX) $(EXE_FLAGS) -no-pie $^ -o $@
endif

ifeq ($(EXE),)
exe:
	@echo "make exe needs EXE=NAME" >&2; exit 2
else
exe: $(EXE_DIR)/orvast-uci
	cp $(EXE_DIR)/orvast-uci "$(EXE)"
	@exclude=$$(git rev-parse --git-path info/exclude 2> /dev/null) && \
	  case "$(EXE)" in */*) ;; *) mkdir -p "$$(dirname "$$exclude")" && \
	    { grep -qxF "/$(EXE)" "$$exclude" 2> /dev/null || echo "/$(EXE)" >> "$$exclude"; } ;; \
	  esac || true
endif

# One build for this machine's CPU alone (-march=native), for development and
# profiling: build/native (orvast, orvast-uci, bench, perft; no tests).
build/native/Makefile:
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DORVAST_NATIVE=ON -DORVAST_TESTS=OFF $(CMAKE_FLAGS)
native: build/native/Makefile
	cmake --build build/native -j $(JOBS)

build/x64/Makefile:
	cmake -S . -B build/x64 -DCMAKE_BUILD_TYPE=Release -DORVAST_WERROR=ON $(CMAKE_FLAGS)
build/x86/Makefile:
	cmake -S . -B build/x86 -DCMAKE_BUILD_TYPE=Release -DORVAST_M32=ON -DORVAST_WERROR=ON $(CMAKE_FLAGS)
build/asan/Makefile:
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DORVAST_SANITIZE=ON -DORVAST_WERROR=ON $(CMAKE_FLAGS)
build/tsan/Makefile:
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DORVAST_TSAN=ON -DORVAST_WERROR=ON $(CMAKE_FLAGS)

# Builds for other systems, cross-compiled (cmake/toolchain-*.cmake), static:
# Windows x86-64 and x86 (mingw-w64, tested under wine) and Linux ARM64
# (tested under qemu-aarch64). Their trees run the build system's end-to-end
# and UCI pipe tests (build/x64's programs) on their own engines.
build/win64/Makefile:
	cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-windows-x86-64.cmake -DCMAKE_BUILD_TYPE=Release -DORVAST_WERROR=ON -DORVAST_HOST_TESTS=$(CURDIR)/build/x64 $(CMAKE_FLAGS)
build/win32/Makefile:
	cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-windows-x86.cmake -DCMAKE_BUILD_TYPE=Release -DORVAST_M32=ON -DORVAST_WERROR=ON -DORVAST_HOST_TESTS=$(CURDIR)/build/x64 $(CMAKE_FLAGS)
build/arm64/Makefile:
	cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-arm64.cmake -DCMAKE_BUILD_TYPE=Release -DORVAST_WERROR=ON -DORVAST_HOST_TESTS=$(CURDIR)/build/x64 $(CMAKE_FLAGS)

# The Linux x86-64 and x86 engines of the release archives, linked
# statically (ORVAST_STATIC) so that they start with no library of the host:
# build/x64-static and build/x86-static, the two engines alone (no tests: the
# release test runs the archived engines).
build/x64-static/Makefile:
	cmake -S . -B build/x64-static -DCMAKE_BUILD_TYPE=Release -DORVAST_STATIC=ON -DORVAST_TESTS=OFF -DORVAST_WERROR=ON $(CMAKE_FLAGS)
build/x86-static/Makefile:
	cmake -S . -B build/x86-static -DCMAKE_BUILD_TYPE=Release -DORVAST_STATIC=ON -DORVAST_M32=ON -DORVAST_TESTS=OFF -DORVAST_WERROR=ON $(CMAKE_FLAGS)
static: build/x64-static/Makefile build/x86-static/Makefile
	cmake --build build/x64-static -j $(JOBS) --target orvast orvast-uci
	cmake --build build/x86-static -j $(JOBS) --target orvast32 orvast32-uci

build: build/x64/Makefile build/x86/Makefile
	cmake --build build/x64 -j $(JOBS)
	cmake --build build/x86 -j $(JOBS)

# Build the engine and start it at its prompt, in a folder of its own
# (build/run), where it writes orvast.dbg and looks for book.bin.
run: build/x64/Makefile
	cmake --build build/x64 -j $(JOBS) --target orvast
	mkdir -p build/run
	cd build/run && ../x64/orvast

test-x64: build/x64/Makefile
	cmake --build build/x64 -j $(JOBS)
	cd build/x64 && ctest --output-on-failure
test-x86: build/x86/Makefile
	cmake --build build/x86 -j $(JOBS)
	cd build/x86 && ctest --output-on-failure
test-asan: build/asan/Makefile
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure
# ThreadSanitizer: the UCI engine and its tests, with four search threads,
# and the core's tests that run threads.
test-tsan: build/tsan/Makefile
	cmake --build build/tsan -j $(JOBS) --target uci_tests unit_tests
	cd build/tsan && ctest --output-on-failure -R '^(uci_tests|unit_threads)$$'

# Everything: both deliverables and the sanitizer build, all their tests.
test: test-notice deps-check format-check exe-check test-x64 test-x86 test-asan test-tsan test-windows test-arm64 release-test fuzz-smoke smoke-match test-web package-test
test-notice:
	@echo "make test: its last step, the package test, installs the Debian package orvast with apt-get and removes it (skipped where an orvast it did not install is installed; PACKAGE_TEST_REPLACE=1 runs it anyway)"

# The engines for Windows (build/win64, build/win32) and Linux ARM64
# (build/arm64).
windows: build/win64/Makefile build/win32/Makefile
	cmake --build build/win64 -j $(JOBS)
	cmake --build build/win32 -j $(JOBS)
arm64: build/arm64/Makefile
	cmake --build build/arm64 -j $(JOBS)

# What the trees for other systems run on their engines (besides their own
# unit tests, platform tests and bench signature): build/x64's end-to-end and
# UCI pipe tests, so those are built first, and orvast32 for the comparison
# of the test reports.
host-tests: build/x64/Makefile build/x86/Makefile
	cmake --build build/x64 -j $(JOBS) --target orvast orvast-uci e2e_tests uci_tests
	cmake --build build/x86 -j $(JOBS) --target orvast32 orvast32-uci

# Both Windows trees under one wine (one scratch prefix, started once): their
# tests, their test reports against the Linux builds', and one real game each
# of orvast.exe under xboard and orvast-uci.exe (Threads=2) under polyglot.
test-windows: host-tests windows
	bash tests/cross/wine_session.sh bash tests/cross/windows_tests.sh $(JOBS)

# The ARM64 tree under qemu-aarch64: its tests and its test report.
test-arm64: host-tests arm64
	cd build/arm64 && ctest --output-on-failure -j $(JOBS)
	sh tests/cross/compare_test_report.sh build/x64/orvast build/arm64/orvast qemu-aarch64

# The five release archives and SHA256SUMS in release/ (see tools/release.sh).
release: host-tests static windows arm64
	bash tools/release.sh release
# The archives made twice, compared, unpacked and run (under wine and qemu).
release-test: host-tests static windows arm64
	bash tests/cross/wine_session.sh bash tests/cross/release_test.sh

# "make EXE=NAME" in a scratch copy of the tree with make and the compiler
# alone: its bench must give the signature, and git status must not show it.
exe-check:
	JOBS=$(JOBS) sh tests/exe/check_exe_build.sh

# Every program and runtime file the build and the tests use comes from a
# package that tools/install-deps.sh installs (or Debian's essential set);
# then the check's own test: it fails when the script lacks a package.
deps-check:
	bash tools/check_deps.sh
	bash tests/deps/check_deps_test.sh

# Real games under xboard (headless) against fairymax, one of them with
# Debian's gnuchess book as book.bin, and two as a UCI engine under polyglot
# (when the tree has the UCI binary); fails on an illegal move, crash or hang.
SMOKE_ENGINE ?= build/x64/orvast
smoke-match: build/x64/Makefile
	cmake --build build/x64 -j $(JOBS) --target orvast
	if cmake --build build/x64 --target help | grep -x '\.\.\. orvast-uci' > /dev/null; then \
	  cmake --build build/x64 -j $(JOBS) --target orvast-uci; fi
	bash tools/match_smoke.sh $(SMOKE_ENGINE)

# Installation (cmake/install.cmake): programs in PREFIX/games, man pages in
# PREFIX/share/man/man6, xboard's plugin files in PREFIX/share/games/plugins;
# DESTDIR stages the whole tree elsewhere. install lays out the x86-64 tree
# (orvast), install-x86 the 32-bit one (orvast32).
PREFIX ?= /usr/local
install: build/x64/Makefile
	cmake --build build/x64 -j $(JOBS) --target programs
	DESTDIR="$(DESTDIR)" cmake --install build/x64 --prefix "$(PREFIX)"
install-x86: build/x86/Makefile
	cmake --build build/x86 -j $(JOBS) --target programs
	DESTDIR="$(DESTDIR)" cmake --install build/x86 --prefix "$(PREFIX)"

# The Debian package, built from a scratch copy of the tree, installed,
# played, removed; and both install rules into a scratch DESTDIR (needs root
# or sudo for apt-get).
package-test:
	JOBS=$(JOBS) bash tools/package_test.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails when a C++ file does not match .clang-format (make format fixes it).
format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build release

# The browser builds: the WebAssembly engines and the npm package
# (web/engine.mk), the page to play and analyse and its server (web/page.mk).
.PHONY: web test-web
include web/engine.mk web/page.mk
web: web-engine web-page
test-web: test-web-engine test-web-page

# Fuzzing with clang's libFuzzer under the address and undefined-behaviour
# sanitizers (build/fuzz): fuzz-smoke runs the four targets (the xboard and
# UCI sessions, the book, the FEN readers) side by side for about a minute and
# fails on any finding; fuzz-long runs them for FUZZ_MINUTES minutes, or else
# FUZZ_HOURS hours (default 4), on JOBS cores: make fuzz-long FUZZ_HOURS=8,
# make fuzz-long FUZZ_MINUTES=10. Both print where the targets stand every ten
# seconds.
FUZZ_HOURS ?= 4
FUZZ_MINUTES ?=
.PHONY: fuzz-build fuzz-smoke fuzz-long
build/fuzz/Makefile:
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DORVAST_FUZZ=ON -DORVAST_TESTS=OFF -DORVAST_WERROR=ON $(CMAKE_FLAGS)
fuzz-build: build/fuzz/Makefile
	cmake --build build/fuzz -j $(JOBS) --target xboard_fuzz uci_fuzz book_fuzz fen_fuzz
fuzz-smoke: fuzz-build
	sh tests/fuzz/run.sh smoke build/fuzz 50
fuzz-long: fuzz-build
	sh tests/fuzz/run.sh long build/fuzz \
	  $(if $(FUZZ_MINUTES),$$(( $(FUZZ_MINUTES) * 60 )),$$(( $(FUZZ_HOURS) * 3600 ))) $(JOBS)
