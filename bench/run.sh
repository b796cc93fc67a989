#!/usr/bin/env bash
# Measures every command against a statically linked hello world, in one run, pinned to one core.
#   bash bench/run.sh [runs] [cpu|auto]
# Not part of the test command: timings belong to a quiet machine, not to CI.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
cpu=${2:-auto}
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build build/release --target tessaril >&2
mkdir -p build/bench
g++ -O2 -static -o build/bench/hello bench/hello.cpp
# Static and small, so that its own resident set (which the kernel also credits to every child)
# stays below what the children need.
g++ -O2 -std=c++20 -static -o build/bench/bench bench/bench.cpp
exe="$PWD/build/release/tessaril"

project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
cd "$project"
printf '{ "name": "bench", "private": true }\n' > package.json
"$exe" init --yes >/dev/null
mkdir -p src/styles
"$exe" add button switch --styles-only >/dev/null

# Each command writes over the same file on every run, as a user regenerating it would. The two
# "other bytes" rows take turns on one file, so that each of their runs really replaces it.
"$OLDPWD/build/bench/bench" --runs "$runs" --cpu "$cpu" \
  -- "static hello" "$OLDPWD/build/bench/hello" \
  -- "list" "$exe" list \
  -- "init --yes --force" "$exe" init --yes --force \
  -- "tokens css" "$exe" tokens --format css --out tokens.css \
  -- "tokens scss" "$exe" tokens --format scss --out tokens.scss \
  -- "tokens tailwind" "$exe" tokens --format tailwind --out tokens.tailwind.css \
  -- "tokens css, other bytes" "$exe" tokens --format css --out swap.css \
  -- "tokens scss, other bytes" "$exe" tokens --format scss --out swap.css \
  -- "theme" "$exe" theme --brand '#236ce1' --out theme.css \
  -- "add button --dry-run" "$exe" add button --dry-run \
  -- "add --styles-only (both)" "$exe" add button switch --styles-only
