#!/usr/bin/env bash
# Draws the program's pictures into a folder (default: <build>/bin/image).
# Usage: image/make-images.sh [build dir] [target folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${QUORIN_BUILD_DIR:-$root/build}}
out=${2:-$build/bin/image}
# Qt wants a private runtime folder and says so on the terminal without one.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
"$build/bin/quorin-images" "$out"
