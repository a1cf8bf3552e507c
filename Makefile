# Thin wrapper over the CMake presets. `make run` and `make test` do all set-up.
JOBS ?= $(shell nproc)
DEBUG := build/debug
RELEASE := build/release
ASAN := build/asan
TSAN := build/tsan
FUZZ := build/fuzz

.PHONY: deps deps-player deps-test deps-scenes deps-assets run test asan-test tsan-test soak fuzz bench format format-check check-layers clean assets scenes

# What each target needs and no more: a player's `make run` installs no test tools.
deps:
	@scripts/install-deps.sh
deps-player:
	@scripts/install-deps.sh player
deps-test:
	@scripts/install-deps.sh test
deps-scenes:
	@scripts/install-deps.sh scenes
deps-assets:
	@scripts/install-deps.sh assets

$(DEBUG)/Makefile: CMakeLists.txt CMakePresets.json | deps-player
	@cmake --preset debug >/dev/null

$(RELEASE)/Makefile: CMakeLists.txt CMakePresets.json | deps-player
	@cmake --preset release >/dev/null

$(ASAN)/Makefile: CMakeLists.txt CMakePresets.json | deps-test
	@cmake --preset asan >/dev/null

$(TSAN)/Makefile: CMakeLists.txt CMakePresets.json | deps-test
	@cmake --preset tsan >/dev/null

$(FUZZ)/Makefile: CMakeLists.txt CMakePresets.json fuzz/CMakeLists.txt | deps-test
	@cmake --preset fuzz >/dev/null

run: $(RELEASE)/Makefile
	@cmake --build $(RELEASE) -j $(JOBS) --target downtown
	@$(RELEASE)/downtown $(ARGS)

# Every test in a process of its own, JOBS at once, the long ones (tests/long-tests.txt)
# started first; a failing test prints its failures, the rest one line each. CTEST_ARGS
# go to ctest: CTEST_ARGS="-LE long" is the quick tier, "-L long" the long one.
CTEST = GTEST_BRIEF=1 ctest --output-on-failure --progress --timeout $(TEST_TIMEOUT) -j $(JOBS)
TEST_TIMEOUT ?= 900
CTEST_ARGS ?=

# A build tree configured for a player has no suite yet: configure again once GoogleTest is in.
test: deps-test $(DEBUG)/Makefile
	@cmake --preset debug >/dev/null
	@cmake --build $(DEBUG) -j $(JOBS) --target downtown downtown_tests
	@cd $(DEBUG) && $(CTEST) $(CTEST_ARGS)

asan-test: $(ASAN)/Makefile
	@cmake --build $(ASAN) -j $(JOBS) --target downtown downtown_tests
	@cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  $(CTEST) $(CTEST_ARGS)

# Every level played headless by the sanitizer build for SOAK_FRAMES frames of scripted
# input, SOAK_JOBS levels at a time; fails on any sanitizer report.
SOAK_FRAMES ?= 20000
SOAK_JOBS ?= 2
soak: $(ASAN)/Makefile
	@cmake --build $(ASAN) -j $(JOBS) --target downtown
	@tests/hardening/soak.sh $(ASAN)/downtown $(SOAK_FRAMES) $(SOAK_JOBS)

# The suites that run threads (background scene loads, the log, the settings store) under
# ThreadSanitizer; TSAN_FILTER=* runs them all. setarch -R: the sanitizer's fixed memory
# layout does not survive the kernel's full address randomisation.
TSAN_FILTER ?= $(shell paste -sd: tests/tsan-suites.txt)
tsan-test: $(TSAN)/Makefile
	@cmake --build $(TSAN) -j $(JOBS) --target downtown downtown_tests
	@TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" setarch -R $(TSAN)/downtown_tests --gtest_brief=1 --gtest_filter='$(TSAN_FILTER)'

# The libFuzzer targets (clang), each then run once over its corpus.
fuzz: $(FUZZ)/Makefile
	@cmake --build $(FUZZ) -j $(JOBS) --target SceneLoaderFuzz LevelFileFuzz InputScriptFuzz ImageLoaderFuzz \
	    OggLoaderFuzz ManifestFuzz ModelLoaderFuzz NavMeshLoaderFuzz FontLoaderFuzz TrackFileFuzz SettingsFuzz
	@$(FUZZ)/fuzz/SceneLoaderFuzz -runs=0 fuzz/corpus/scene data/scenes 2>&1 | tail -1
	@$(FUZZ)/fuzz/LevelFileFuzz -runs=0 fuzz/corpus/level data/levels 2>&1 | tail -1
	@$(FUZZ)/fuzz/InputScriptFuzz -runs=0 fuzz/corpus/input-script 2>&1 | tail -1
	@$(FUZZ)/fuzz/ImageLoaderFuzz -runs=0 fuzz/corpus/image 2>&1 | tail -1
	@$(FUZZ)/fuzz/OggLoaderFuzz -runs=0 fuzz/corpus/ogg 2>&1 | tail -1
	@$(FUZZ)/fuzz/ManifestFuzz -runs=0 fuzz/corpus/manifest 2>&1 | tail -1
	@$(FUZZ)/fuzz/ModelLoaderFuzz -runs=0 fuzz/corpus/model 2>&1 | tail -1
	@$(FUZZ)/fuzz/NavMeshLoaderFuzz -runs=0 fuzz/corpus/navmesh data/nav 2>&1 | tail -1
	@$(FUZZ)/fuzz/FontLoaderFuzz -runs=0 fuzz/corpus/font 2>&1 | tail -1
	@$(FUZZ)/fuzz/TrackFileFuzz -runs=0 fuzz/corpus/track data/anims/weapons 2>&1 | tail -1
	@$(FUZZ)/fuzz/SettingsFuzz -runs=0 fuzz/corpus/settings data/settings 2>&1 | tail -1

# Engine workloads (W1-W3), then the game's own table: frame cost per level, scene loads,
# settings store writes; last the windowed frame rate of levels 5 and 10 (median and 99th
# percentile frame time) at two window sizes. ARGS go to `downtown --bench` (e.g.
# ARGS="--level 3 --frames 600").
bench: deps-test $(RELEASE)/Makefile
	@cmake --preset release >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS) --target engine_bench downtown
	@$(RELEASE)/engine_bench
	@echo
	@$(RELEASE)/downtown --bench $(ARGS)
	@echo
	@for level in 5 10; do for size in 1280x720 1920x1080; do \
	  go=$$(mktemp); echo '{"events": [{"frame": 5, "click": "briefing'$$level'Go"}]}' > $$go; \
	  $(WINDOWED) $(RELEASE)/downtown --level $$level --frames 600 --window $$size --script $$go \
	    --data-dir $$(mktemp -d) 2>&1 | grep -E 'frames per second|frame time' | sed "s/^/level $$level /"; \
	  rm -f $$go; \
	done; done

# The windowed frame rate is measured under Xvfb when there is no display.
WINDOWED = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1920x1080x24")

# Re-imports the curated art, sound and music from Debian packages (needs apt-get and the
# network; the results are committed, so a fresh clone never needs this).
assets: deps-assets $(RELEASE)/Makefile
	@cmake --build $(RELEASE) -j $(JOBS) --target asset_texconv
	@python3 tools/assets/import.py --texconv $(RELEASE)/asset_texconv

# Regenerates the scene data from tools/scenegen (scenes, level files, templates, sprites)
# and bakes the navigation meshes into data/nav. Commit what changes.
SCENEGEN = player_rig frontend sprites gameplay
scenes: deps-scenes $(DEBUG)/Makefile
	@for gen in $(SCENEGEN); do python3 tools/scenegen/$$gen.py || exit 1; done
	@cmake --build $(DEBUG) -j $(JOBS) --target navbake
	@$(DEBUG)/navbake --data-root $(CURDIR)/data

FORMATTED = $(shell find src tests bench fuzz tools \( -name '*.h' -o -name '*.cpp' \))
format:
	@clang-format -i $(FORMATTED)

format-check:
	@clang-format --dry-run -Werror $(FORMATTED)

# The engine never includes a header of the layers above it, nor do they form cycles.
check-layers:
	@python3 scripts/check-includes.py

clean:
	@rm -rf build
