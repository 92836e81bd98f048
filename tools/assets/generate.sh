#!/usr/bin/env bash
# Regenerates everything under assets/ (see generate.py for the layout).
# Needs the Debian python with cairo and Pillow, lame, and the pack_sheet tool
# (built by any build directory: cmake --build build --target pack_sheet).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec /usr/bin/python3 "$here/generate.py" "$@"
