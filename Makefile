# Drives CMake: set-up and configure once into build/, then build, run or test.
#   make run     install what building and running need, build the program, start the window
#   make test    install everything the tests need too, build, run the whole test suite
#   make bench   build and run the benchmarks
#   make install     build, then install under PREFIX (default /usr/local; DESTDIR works too)
#   make package     build, then the Debian package velmora-sms_*.deb in build/
#   make test-sanitize  the test suite built with AddressSanitizer and UBSan, in build-sanitize/
#   make fuzz    build the libFuzzer targets with clang and run each for FUZZ_SECONDS
#   make test-windows  the logic and its tests cross-built for Windows with MinGW-w64, in
#                      build-windows/, the tests run under Wine
#   make check-windows the Windows program and its zip (make windows, make windows-zip), the zip
#                      checked unpacked under Wine in a fresh prefix, and the window under Wine:
#                      captions, a count's colour, the close question, Wine's end of session;
#                      make test-windows-window too
#   make test-windows-window  the window's tests of Windows' own code (caption colour, task bar,
#                      closing, end of session, dictionaries) cross-built against the Qt for
#                      Windows, in build-windows-tests/, run under Wine, in Xvfb where they need
#                      native windows
#   make windows  the program cross-built for Windows against a Qt and a Hunspell built for it
#                 from Debian's source packages (scripts/build-qt-windows, once, into a cache
#                 outside the clone), laid out with its DLLs in build-windows-app/velmora-sms/
#   make run-windows  that program under Wine, on the current display
#   make bench-startup  start-up time, peak memory and idle CPU beside a bare window and one with
#                       the same widgets and no logic, and beside the program finding no
#                       spelling dictionary, under Xvfb
#   make bench-startup-wayland  start-up to the first frame and peak memory beside the same two
#                       floors on a headless Weston, as the programs start there (Qt draws the
#                       frame, with EGL loaded) and as where the compositor draws it (no EGL)
#   make bench-gnome    start-up to the first frame and memory 3 s in beside a bare window, in a
#                       headless GNOME 43 session, through its Xwayland as the program goes there
#                       and natively on Wayland
#   make bench-hung-bus the time to the window with a session bus that never answers, beside a
#                       bare Qt window's
#   make bench-window   the window with slots of 100,000 and 1,000,000 characters, the memory a
#                       slot keeps once scrolled through, idle CPU with the caret in a long
#                       paragraph in many scripts, each beside a bare edit, the maximum field
#                       with a huge paste beside a bare QLineEdit, and its keystrokes again
#                       with the accessibility bridge on, under Xvfb
#   make bench-spelling the spelling check: the worst suggestions, 1,000 words checked, the
#                       dictionary opened and the memory it holds, a keystroke in a checked slot,
#                       then, under Xvfb, a key in the window until its count box is painted and
#                       the first paint after a paste, with the spelling on and off, each beside
#                       its floor
#   make bench-windows  the Windows program under Wine in Xvfb, beside the same floors cross-built:
#                       start-up to the first paint, memory as Windows and Linux count it, a
#                       key until its count box is painted, that also natively; in
#                       build-windows-bench/, pinned with taskset to WINDOWS_BENCH_CPUS
#   make monkey [SEED=N] [SECONDS=S] [ACTIONS=K]  random real X input on the sanitizer build under
#                       Xvfb, its invariants checked as it goes; without SEED it picks one and says it
#   make monkey-ci      the monkey with CI's fixed seeds

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON

.PHONY: all deps deps-run configure configure-run build run test bench clean test-sanitize fuzz install package bench-startup bench-startup-wayland bench-hung-bus bench-gnome bench-window bench-spelling \
	monkey monkey-ci monkey-build test-windows test-windows-window windows run-windows check-windows bench-windows

all: build

deps-run:
	@scripts/install-deps run

deps:
	@scripts/install-deps run test

# `make run` configures without the tests and benchmarks, which need the test packages; the
# first target that does need them turns them on in the same build directory.
configure-run: deps-run
	@test -f $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF $(CMAKE_FLAGS)

configure: deps
	@grep -qs '^BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt && grep -qs '^VELMORA_BENCH:BOOL=ON' $(BUILD)/CMakeCache.txt \
		|| $(CONFIGURE) -DBUILD_TESTING=ON -DVELMORA_BENCH=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure-run
	cmake --build $(BUILD) -j $(JOBS) --target velmora-sms
	$(BUILD)/bin/velmora-sms

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmora-bench
	$(BUILD)/bin/velmora-bench

STARTUP_RUNS ?= 15
IDLE_SECONDS ?= 10
# For instance WINDOW_BENCH_FLAGS="--benchmark_filter=kind:3 --benchmark_repetitions=3"
WINDOW_BENCH_FLAGS ?=

bench-startup: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmora-sms bare-window same-widgets-window velmora-sms-without-dictionary startup-probe
	mkdir -p -m 700 $(BUILD)/bench-runtime
	XDG_RUNTIME_DIR=$(abspath $(BUILD))/bench-runtime scripts/with-xvfb 1280x1024x24 \
		$(BUILD)/bin/startup-probe $(STARTUP_RUNS) $(IDLE_SECONDS) $(BUILD)/bin/bare-window $(BUILD)/bin/same-widgets-window $(BUILD)/bin/velmora-sms \
		$(BUILD)/bin/velmora-sms-without-dictionary

# A session bus that never answers: the program's time to its window beside a bare Qt window's.
bench-hung-bus: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmora-sms bare-window
	sh bench/startup/hung-bus.sh $(BUILD)/bin/velmora-sms $(BUILD)/bin/bare-window scripts/with-xvfb

bench-startup-wayland: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmora-sms bare-window same-widgets-window wayland-startup-probe
	scripts/with-weston $(BUILD)/bin/wayland-startup-probe $(STARTUP_RUNS) \
		$(BUILD)/bin/bare-window $(BUILD)/bin/same-widgets-window $(BUILD)/bin/velmora-sms
	@echo; echo "As where the compositor draws the frame (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none, no EGL):"
	QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none scripts/with-weston $(BUILD)/bin/wayland-startup-probe $(STARTUP_RUNS) \
		$(BUILD)/bin/bare-window $(BUILD)/bin/same-widgets-window $(BUILD)/bin/velmora-sms

GNOME_RUNS ?= 10

# The program as installed, so that GNOME ties its window to its desktop file.
bench-gnome: build
	sh bench/startup/gnome-bench.sh $(BUILD) $(GNOME_RUNS)

bench-window: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmora-window-bench slot-idle-probe slot-scroll-probe maximum-field-probe
	$(BUILD)/bin/velmora-window-bench $(WINDOW_BENCH_FLAGS)
	for kind in gsm ucs2; do for edit in bare slot; do $(BUILD)/bin/slot-scroll-probe $$edit 1000000 $$kind; done; done
	mkdir -p -m 700 $(BUILD)/bench-runtime
	XDG_RUNTIME_DIR=$(abspath $(BUILD))/bench-runtime scripts/with-xvfb 1280x1024x24 \
		$(BUILD)/bin/slot-idle-probe $(IDLE_SECONDS)
	XDG_RUNTIME_DIR=$(abspath $(BUILD))/bench-runtime QT_QPA_PLATFORM=xcb scripts/with-xvfb 1280x1024x24 \
		$(BUILD)/bin/maximum-field-probe
	bash bench/window/bridge-on.sh $(BUILD)/bin/velmora-window-bench \
		--benchmark_filter='BM_Keystroke(Bare|Form1)/1000+/kind:[01]$$' $(WINDOW_BENCH_FLAGS)

# For instance SPELLING_BENCH_FLAGS="--benchmark_repetitions=3"; a --benchmark_filter in it
# replaces the filter of each of the two runs.
SPELLING_BENCH_FLAGS ?=

bench-spelling: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmora-spelling-bench
	$(BUILD)/bin/velmora-spelling-bench --benchmark_filter='-(Painted|Paste)' $(SPELLING_BENCH_FLAGS)
	mkdir -p -m 700 $(BUILD)/bench-runtime
	XDG_RUNTIME_DIR=$(abspath $(BUILD))/bench-runtime QT_QPA_PLATFORM=xcb scripts/with-xvfb 1280x1024x24 \
		$(BUILD)/bin/velmora-spelling-bench --benchmark_filter='Painted|Paste' $(SPELLING_BENCH_FLAGS)

PREFIX ?= /usr/local

# Installing needs only what running needs.
install: configure-run
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD) --target package

SANITIZE_BUILD ?= build-sanitize
SANITIZE_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

SANITIZE_CONFIGURE = cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
	-DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF $(CMAKE_FLAGS)

test-sanitize: deps
	$(SANITIZE_CONFIGURE)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The monkey: one run per seed, each with its own X server, window manager, session bus and
# AT-SPI registry; the program's output goes to $(SANITIZE_BUILD)/monkey/seed-N.log.
SECONDS ?= 60
MONKEY_CI_SEEDS = 1 2 3 4
MONKEY_CI_SECONDS = 45
monkey_run = $(SANITIZE_ENV) scripts/with-xvfb 1024x768x24 dbus-run-session -- \
	/usr/bin/python3 tests/monkey/monkey.py --program $(SANITIZE_BUILD)/bin/velmora-sms \
	--log-dir $(SANITIZE_BUILD)/monkey --seconds $(2) $(if $(1),--seed $(1)) $(if $(ACTIONS),--actions $(ACTIONS))

monkey-build: deps
	$(SANITIZE_CONFIGURE)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target velmora-sms

monkey: monkey-build
	$(call monkey_run,$(SEED),$(SECONDS))

monkey-ci: monkey-build
	@set -e; for seed in $(MONKEY_CI_SEEDS); do $(call monkey_run,$$seed,$(MONKEY_CI_SECONDS)); done

# The logic alone, without Qt (the window's tests for Windows are test-windows-window's). A
# cross build builds GoogleTest from
# /usr/src/googletest with the cross compiler, and the toolchain file has ctest run each test
# under Wine.
WINDOWS_BUILD ?= build-windows

test-windows: deps
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
		-DVELMORA_WINDOW=OFF -DBUILD_TESTING=ON -DVELMORA_BENCH=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

WINDOWS_APP_BUILD ?= build-windows-app
WINDOWS_TESTS_BUILD ?= build-windows-tests

# Configures build directory $(1) against the Qt for Windows in the cache, with BUILD_TESTING
# $(2) and VELMORA_BENCH $(3) (OFF unless given). A new Qt prefix (a changed flag or version) starts the configuration afresh, or CMake
# would keep the old one's packages from its cache.
windows_configure = prefix=$$(scripts/build-qt-windows --print-prefix); \
	grep -qsxF "CMAKE_PREFIX_PATH:PATH=$$prefix" $(1)/CMakeCache.txt || fresh=--fresh; \
	set -x; cmake $$fresh -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DCMAKE_PREFIX_PATH:PATH="$$prefix" \
		-DBUILD_TESTING=$(2) -DVELMORA_BENCH=$(or $(3),OFF)

# Against the Qt for Windows of `make windows`; each run in fresh Wine prefixes.
test-windows-window: deps
	scripts/build-qt-windows
	@$(call windows_configure,$(WINDOWS_TESTS_BUILD),ON)
	cmake --build $(WINDOWS_TESTS_BUILD) -j $(JOBS) --target velmora-windows-window-tests
	rm -rf $(WINDOWS_TESTS_BUILD)/wine-prefix $(WINDOWS_TESTS_BUILD)/tests/window/windows/wine-prefix-*
	mkdir $(WINDOWS_TESTS_BUILD)/wine-prefix
	ctest --test-dir $(WINDOWS_TESTS_BUILD) --output-on-failure -j $(JOBS) -L window

windows: deps
	scripts/build-qt-windows
	@$(call windows_configure,$(WINDOWS_APP_BUILD),OFF)
	cmake --build $(WINDOWS_APP_BUILD) -j $(JOBS) --target velmora-sms
	scripts/deploy-windows "$$(scripts/build-qt-windows --print-prefix)" $(WINDOWS_APP_BUILD)/bin/velmora-sms.exe \
		$(WINDOWS_APP_BUILD)/velmora-sms

run-windows: windows
	scripts/run-windows $(WINDOWS_APP_BUILD)/velmora-sms

WINDOWS_VERSION = $(shell sed -n '/^project(/,/)/s/^[[:space:]]*VERSION[[:space:]]*\([0-9.]*\).*/\1/p' CMakeLists.txt)

# make windows-zip, after make windows: that folder with its .exe stripped, the it_IT dictionary
# and the licences, as build-windows-app/velmora-sms-<version>-windows-x64.zip, for a Windows user
# to unpack and run; scripts/check-windows-zip ZIP WINCHECK.exe runs it from a fresh folder under
# Wine. It packs what is laid out and builds nothing again.
.PHONY: windows-zip
windows-zip: deps
	scripts/windows-zip "$$(scripts/build-qt-windows --print-prefix)" $(WINDOWS_APP_BUILD)/velmora-sms \
		$(WINDOWS_APP_BUILD)/velmora-sms-$(WINDOWS_VERSION)-windows-x64.zip

# What Windows' own API tells the checks under Wine: the version record, the window's owner and
# size, a popup's place, a font's face. Static, so that it needs no DLL beside it.
WINCHECK = $(WINDOWS_APP_BUILD)/wincheck.exe
$(WINCHECK): tests/windows/wincheck.cpp
	@mkdir -p $(@D)
	x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -municode -static -o $@ $< -lversion -lgdi32

# What CI runs of the Windows program: the window's tests of Windows' own code, its zip, made
# and then checked unpacked under Wine in a fresh prefix, and the window used there as a user
# would (tests/windows/wine_window_check.py).
check-windows: windows test-windows-window
	$(MAKE) windows-zip $(WINCHECK)
	scripts/check-windows-zip $(WINDOWS_APP_BUILD)/velmora-sms-$(WINDOWS_VERSION)-windows-x64.zip $(WINCHECK)
	scripts/with-xvfb 800x600x24 /usr/bin/python3 tests/windows/wine_window_check.py $(WINDOWS_APP_BUILD)/velmora-sms $(WINCHECK)

# The Windows program and the floors cross-built in a build of their own with the benchmarks'
# Windows parts (no Google Benchmark: Debian has none for MinGW), laid out in one folder with
# the dictionary as the zip has it, and measured under Wine in a prefix of its own, with
# wine-startup-probe built natively in $(BUILD); then the same keys natively on xcb, beside
# those under Wine. Everything, Xvfb and wineserver too, runs on the few cores of
# WINDOWS_BENCH_CPUS (by default the last three), as other builds may share the machine.
WINDOWS_BENCH_BUILD ?= build-windows-bench
WINDOWS_BENCH_RUNS ?= 15
# After the first paint, before the memory is read: time for the dictionary to open.
WINDOWS_BENCH_SETTLE_MS ?= 2000
WINDOWS_BENCH_CPUS ?= $(shell n=$$(nproc); if [ $$n -gt 3 ]; then echo $$((n - 3))-$$((n - 1)); else echo 0-$$((n - 1)); fi)
WINDOWS_KEY_ROUNDS ?= 5
WINDOWS_KEYS ?= 100
WINDOWS_BENCH_APP = $(WINDOWS_BENCH_BUILD)/velmora-sms
# Wine's loader itself, not the wine script, which only picks it.
WINE_LOADER = $(firstword $(wildcard /usr/lib/wine/wine64) $(shell command -v wine))
wine_bench = WINEPREFIX=$(abspath $(WINDOWS_BENCH_BUILD))/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
	taskset -c $(WINDOWS_BENCH_CPUS) setarch -R

bench-windows: configure
	scripts/build-qt-windows
	@$(call windows_configure,$(WINDOWS_BENCH_BUILD),OFF,ON)
	cmake --build $(WINDOWS_BENCH_BUILD) -j $(JOBS) --target velmora-sms bare-window same-widgets-window \
		velmora-sms-without-dictionary wine-memory-probe painted-keys-bench
	scripts/deploy-windows "$$(scripts/build-qt-windows --print-prefix)" $(WINDOWS_BENCH_BUILD)/bin/velmora-sms.exe \
		$(WINDOWS_BENCH_APP)
	for exe in bare-window same-widgets-window velmora-sms-without-dictionary wine-memory-probe painted-keys-bench; do \
		cp $(WINDOWS_BENCH_BUILD)/bin/$$exe.exe $(WINDOWS_BENCH_APP)/ || exit 1; done
	mkdir -p $(WINDOWS_BENCH_APP)/dictionaries
	cp /usr/share/hunspell/it_IT.aff /usr/share/hunspell/it_IT.dic $(WINDOWS_BENCH_APP)/dictionaries/
	cmake --build $(BUILD) -j $(JOBS) --target wine-startup-probe painted-keys-bench
	$(wine_bench) wineserver -k 2>/dev/null || true
	$(wine_bench) $(WINE_LOADER) wineboot --init </dev/null >/dev/null 2>&1
	$(wine_bench) wineserver -w
	@echo "bench-windows: on cores $(WINDOWS_BENCH_CPUS) of $$(nproc); load average $$(cut -d' ' -f1-3 /proc/loadavg)"
	$(wine_bench) scripts/with-xvfb 1280x1024x24 $(BUILD)/bin/wine-startup-probe $(WINDOWS_BENCH_RUNS) \
		$(WINDOWS_BENCH_SETTLE_MS) $(WINE_LOADER) $(WINDOWS_BENCH_APP)/wine-memory-probe.exe \
		$(WINDOWS_BENCH_APP)/bare-window.exe $(WINDOWS_BENCH_APP)/same-widgets-window.exe \
		$(WINDOWS_BENCH_APP)/velmora-sms.exe $(WINDOWS_BENCH_APP)/velmora-sms-without-dictionary.exe
	$(wine_bench) scripts/with-xvfb 1280x1024x24 $(WINE_LOADER) $(WINDOWS_BENCH_APP)/painted-keys-bench.exe \
		$(WINDOWS_KEY_ROUNDS) $(WINDOWS_KEYS)
	@echo "The same keys natively, on xcb:"
	QT_QPA_PLATFORM=xcb taskset -c $(WINDOWS_BENCH_CPUS) scripts/with-xvfb 1280x1024x24 $(BUILD)/bin/painted-keys-bench \
		$(WINDOWS_KEY_ROUNDS) $(WINDOWS_KEYS)
	$(wine_bench) wineserver -w
	@echo "bench-windows: load average $$(cut -d' ' -f1-3 /proc/loadavg)"

# Each target runs on its own copy of the seed corpus, so new inputs stay in the build dir.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS = maximum commands lookalikes sms split words

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
		-DCMAKE_CXX_COMPILER=clang++ -DVELMORA_WINDOW=OFF -DVELMORA_FUZZ=ON -DVELMORA_SANITIZE=ON -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/crashes; \
		cp fuzz/corpus/$$t/* $(FUZZ_BUILD)/corpus/$$t/; \
		echo "fuzz-$$t: $(FUZZ_SECONDS) s"; \
		$(FUZZ_BUILD)/bin/fuzz-$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- $(FUZZ_BUILD)/corpus/$$t 2>$(FUZZ_BUILD)/fuzz-$$t.log \
			|| { tail -n 60 $(FUZZ_BUILD)/fuzz-$$t.log; echo "fuzz-$$t failed; the input is in $(FUZZ_BUILD)/crashes/"; exit 1; }; \
		grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' $(FUZZ_BUILD)/fuzz-$$t.log; \
	done

clean:
	rm -rf $(BUILD)
