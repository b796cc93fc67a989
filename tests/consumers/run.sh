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
# In place of this shell: the steps of one run find their folder by the process that started
# them (consumers.mjs), ctest or the user's shell, which must be node's parent.
exec node "$here/consumers.mjs" "$@"
