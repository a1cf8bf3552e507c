#!/usr/bin/env bash
# Regenerates the scene data and the navigation bake into the tree (`make scenes`) and fails
# when the committed files under data/ differ from what the generators make now.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory scenes JOBS="${JOBS:-4}"
if ! git diff --exit-code --stat -- data || [ -n "$(git ls-files --others --exclude-standard -- data)" ]; then
  git ls-files --others --exclude-standard -- data
  echo "check-generated: data/ differs from the generators' output; run 'make scenes' and commit the result" >&2
  exit 1
fi
echo "check-generated: data/ matches the generators and the navigation bake is current"
