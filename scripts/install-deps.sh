#!/usr/bin/env bash
# Installs the Debian packages Downtown needs for what is asked: `install-deps.sh player`
# (build and run the game: `make run`, `cmake --install`), `test` (the suites, the bench,
# the sanitizer and fuzzer builds, the checks), `scenes` (`make scenes`), `assets`
# (`make assets`); several may be named, and no name means all of them. Idempotent; silent
# when all packages are already present. `--list SET...` prints the packages a set installs
# and installs nothing.
set -euo pipefail
list=0
[ "${1:-}" = "--list" ] && { list=1; shift; }
player=(build-essential cmake pkg-config
  libsdl2-dev libglew-dev libgl-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libstb-dev libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libfontconfig-dev fonts-dejavu-core)
test=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  clang libclang-rt-dev clang-format python3
  appstream desktop-file-utils groff-base)
scenes=(python3)
assets=(python3 dpkg-dev)
[ $# -eq 0 ] && set -- player test scenes assets
pkgs=()
for want in "$@"; do
  case "$want" in
    player) pkgs+=("${player[@]}") ;;
    test) pkgs+=("${player[@]}" "${test[@]}") ;;
    scenes) pkgs+=("${player[@]}" "${scenes[@]}") ;;
    # npm from Debian, unless some other node install already brings the command.
    assets) pkgs+=("${player[@]}" "${assets[@]}")
      command -v npm >/dev/null || pkgs+=(npm) ;;
    *) echo "install-deps.sh: unknown set '$want' (player, test, scenes or assets)" >&2; exit 2 ;;
  esac
done
if [ $list -eq 1 ]; then
  printf '%s\n' "${pkgs[@]}" | sort -u
  exit 0
fi
missing=()
for p in $(printf '%s\n' "${pkgs[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
