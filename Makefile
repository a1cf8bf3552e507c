# Thin wrapper over the CMake presets. `make run` and `make test` do all set-up.
JOBS ?= $(shell nproc)
DEBUG := build/debug
RELEASE := build/release
ASAN := build/asan

.PHONY: deps run test asan-test bench format clean assets scenes

deps:
	@scripts/install-deps.sh

$(DEBUG)/Makefile: CMakeLists.txt CMakePresets.json | deps
	@cmake --preset debug >/dev/null

$(RELEASE)/Makefile: CMakeLists.txt CMakePresets.json | deps
	@cmake --preset release >/dev/null

$(ASAN)/Makefile: CMakeLists.txt CMakePresets.json | deps
	@cmake --preset asan >/dev/null

run: $(RELEASE)/Makefile
	@cmake --build $(RELEASE) -j $(JOBS) --target downtown
	@$(RELEASE)/downtown $(ARGS)

test: $(DEBUG)/Makefile
	@cmake --build $(DEBUG) -j $(JOBS) --target downtown downtown_tests
	@$(DEBUG)/downtown_tests --gtest_brief=1

asan-test: $(ASAN)/Makefile
	@cmake --build $(ASAN) -j $(JOBS) --target downtown downtown_tests
	@ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(ASAN)/downtown_tests --gtest_brief=1

# Engine workloads (W1-W3), then the game's own table: frame cost per level, scene loads,
# settings store writes. ARGS go to `downtown --bench` (e.g. ARGS="--level 3 --frames 600").
bench: $(RELEASE)/Makefile
	@cmake --build $(RELEASE) -j $(JOBS) --target engine_bench downtown
	@$(RELEASE)/engine_bench
	@echo
	@$(RELEASE)/downtown --bench $(ARGS)
	@echo
	@for size in 1280x720 1920x1080; do \
	  $(WINDOWED) $(RELEASE)/downtown --level 1 --frames 1200 --window $$size --data-dir $$(mktemp -d) 2>&1 | grep 'frames per second'; \
	done

# The windowed frame rate is measured under Xvfb when there is no display.
WINDOWED = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1920x1080x24")

# Re-imports the curated art, sound and music from Debian packages (needs apt-get and the
# network; the results are committed, so a fresh clone never needs this).
assets: $(RELEASE)/Makefile
	@cmake --build $(RELEASE) -j $(JOBS) --target asset_texconv
	@python3 tools/assets/import.py --texconv $(RELEASE)/asset_texconv

# Regenerates the scene data from tools/scenegen (scenes, level files, templates, sprites)
# and bakes the navigation meshes into data/nav. Commit what changes.
SCENEGEN = player_rig frontend sprites gameplay
scenes: $(DEBUG)/Makefile
	@for gen in $(SCENEGEN); do python3 tools/scenegen/$$gen.py || exit 1; done
	@cmake --build $(DEBUG) -j $(JOBS) --target navbake
	@$(DEBUG)/navbake --data-root $(CURDIR)/data

format:
	@find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
