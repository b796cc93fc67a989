#!/usr/bin/env bash
# Runs one step of the consumer tests (consumers.mjs); a missing or too old Node.js fails it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null; then
  echo "FAIL node is missing: run scripts/setup.sh"
  exit 1
fi
if [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 20 ]; then
  echo "FAIL the pinned consumer tools need Node.js 20 or newer, not $(node --version)"
  exit 1
fi
exec node "$here/consumers.mjs" "$@"
