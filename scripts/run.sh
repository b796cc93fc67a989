#!/usr/bin/env bash
# Sets everything up, then runs tessaril with the given arguments in the current folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
exec "$here/build/release/tessaril" "$@"
