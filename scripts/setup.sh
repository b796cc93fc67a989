#!/usr/bin/env bash
# Installs what the build and the tests need (only what is missing), then configures and
# builds the release tree. Safe to run again: a second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

# chromium is the browser of the consumer tests.
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev googletest
          libcurl4-openssl-dev ca-certificates openssl python3 clang-format chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js and npm run the consumer tests' tools: the machine's own when it has them, else Debian's.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# The consumer tests' tools, at the versions their lock file pins; installed again only when
# that file has changed since the last install.
consumers=tests/consumers
if ! cmp -s "$consumers/package-lock.json" "$consumers/node_modules/.installed-lock.json"; then
  echo "setup: installing the consumer tests' npm packages" >&2
  (cd "$consumers" && npm ci --no-audit --no-fund >&2)
  cp "$consumers/package-lock.json" "$consumers/node_modules/.installed-lock.json"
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
