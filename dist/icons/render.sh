#!/usr/bin/env bash
# Renders the icon's PNG sizes from downtown.svg (needs rsvg-convert, Debian's
# librsvg2-bin). Commit what changes: the game's build does not need the tool.
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "render.sh: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" downtown.svg -o "downtown-$size.png"
done
