#!/usr/bin/env bash
# Installs what the build and the tests need (only what is missing), then configures and
# builds the release tree. Safe to run again: a second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev googletest
          libcurl4-openssl-dev ca-certificates openssl python3 clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

configure_and_build() {
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >&2
  fi
  cmake --build "$dir" >&2
}

configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" = "--with-sanitizers" ]; then
  configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DTESSARIL_SANITIZE=ON
fi
