#!/usr/bin/env bash
# Draws the program's pictures into a folder (default: <build>/bin/image).
# Usage: image/make-images.sh [build dir] [target folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${QUORIN_BUILD_DIR:-$root/build}}
out=${2:-$build/bin/image}
"$build/bin/quorin-images" "$out"
