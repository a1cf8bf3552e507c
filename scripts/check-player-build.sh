#!/usr/bin/env bash
# A player's build needs only the player's packages: `install-deps.sh player` names no test
# tool, and the release preset configures, builds and installs the game with GoogleTest,
# Google Benchmark and clang out of sight (the packages' CMake files disabled, no clang or
# clang-format on the PATH). Usage: check-player-build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/player-check}
jobs=${JOBS:-4}

test_only='^(libgtest-dev|libgmock-dev|googletest|libbenchmark-dev|clang.*|libclang.*|llvm.*|xvfb|xauth|appstream|desktop-file-utils|groff-base)$'
if found=$(scripts/install-deps.sh --list player | grep -E "$test_only"); then
  echo "check-player-build: install-deps.sh player names test tools: $(tr "\n" " " <<<"$found")" >&2
  exit 1
fi

# A PATH that has every program this machine has but clang's.
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
IFS=: read -r -a dirs <<<"$PATH"
for d in "${dirs[@]}"; do
  for f in "$d"/*; do
    name=${f##*/}
    case "$name" in clang* | llvm-* | *-clang* | lld* | ld.lld) continue ;; esac
    [ -x "$f" ] && [ ! -e "$bin/$name" ] && ln -s "$f" "$bin/$name"
  done
done
export PATH=$bin
command -v clang clang++ clang-format >/dev/null 2>&1 && { echo "check-player-build: clang still on the PATH" >&2; exit 1; }

rm -rf "$build"
cmake --preset release -B "$build" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build.log" 2>&1 ||
  { cat "$build.log" >&2; echo "check-player-build: the release preset does not configure" >&2; exit 1; }
if grep -qiE '^(GTest|benchmark)_DIR:PATH=/' "$build/CMakeCache.txt" ||
   grep -qi 'clang' <(grep -E '^CMAKE_(C|CXX)_COMPILER:' "$build/CMakeCache.txt"); then
  echo "check-player-build: the configured build still found a test tool" >&2
  exit 1
fi
cmake --build "$build" -j "$jobs" --target all >>"$build.log" 2>&1 ||
  { tail -40 "$build.log" >&2; echo "check-player-build: the game does not build" >&2; exit 1; }
for t in downtown_tests engine_bench; do
  [ ! -e "$build/$t" ] || { echo "check-player-build: $t was built without its packages" >&2; exit 1; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$bin" "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >>"$build.log"
"$prefix/bin/downtown" --version
echo "check-player-build: the release build and install need only the player's packages"
