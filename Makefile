# Thin wrapper over the CMake presets. `make run` and `make test` do all set-up.
JOBS ?= $(shell nproc)
DEBUG := build/debug
RELEASE := build/release
ASAN := build/asan

.PHONY: deps run test asan-test bench format clean assets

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
# settings store writes; last the windowed frame rate of levels 5 and 10 (median and 99th
# percentile frame time) at two window sizes. ARGS go to `downtown --bench` (e.g.
# ARGS="--level 3 --frames 600").
bench: $(RELEASE)/Makefile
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
assets: $(RELEASE)/Makefile
	@cmake --build $(RELEASE) -j $(JOBS) --target asset_texconv
	@python3 tools/assets/import.py --texconv $(RELEASE)/asset_texconv

format:
	@find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
