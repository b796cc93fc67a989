#!/usr/bin/env bash
# Sets everything up, checks the tree's formatting, and runs every test twice: on the release
# build and on a build with AddressSanitizer and UndefinedBehaviorSanitizer, so memory errors
# fail the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --with-sanitizers
jobs=$(nproc)
status=0
echo "== format"
scripts/check-format.sh || status=1
echo "== release build"
ctest --test-dir build/release --output-on-failure -j "$jobs" || status=1
echo "== sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" || status=1
exit $status
