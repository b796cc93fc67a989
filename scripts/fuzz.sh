#!/usr/bin/env bash
# Builds the libFuzzer targets of the JSON reader, the record readers and the colour parser with
# clang and runs each for a while (default 60 seconds each). An input that takes more than 10
# seconds counts as a hang. Not part of the test run: fuzzing is open-ended.
#   scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
scripts/setup.sh  # the rest of the toolchain and libraries

targets=(json_fuzz_value json_fuzz_record record_fuzz_config record_fuzz_registry record_fuzz_lock
         record_fuzz_tsconfig color_fuzz_css)
# Dictionaries and read-only seed folders of the targets that have them.
declare -A dictionary=([json_fuzz_value]=json/fuzz/json.dict [json_fuzz_record]=json/fuzz/json.dict
                       [color_fuzz_css]=color/fuzz/css.dict)
declare -A seeds=([color_fuzz_css]=color/fuzz/seeds)
if [ ! -f build/fuzz/build.ninja ]; then
  # TESSARIL_FUZZ instruments every library for the fuzzer and the sanitizers; no tests here.
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTESSARIL_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build build/fuzz --target "${targets[@]}"
# Each run's whole output goes to build/fuzz/logs/<target>.log; a crash, leak or time-out shows its
# whole report here, and its input lands in build/fuzz/artifacts/<target>/.
status=0
for t in "${targets[@]}"; do
  exe=$(find build/fuzz -type f -name "$t" -perm -u+x | head -n 1)
  corpus="build/fuzz/corpus/$t"
  artifacts="build/fuzz/artifacts/$t"
  log="build/fuzz/logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/")
  if [ -n "${dictionary[$t]:-}" ]; then options+=(-dict="${dictionary[$t]}"); fi
  folders=("$corpus")
  if [ -n "${seeds[$t]:-}" ]; then folders+=("${seeds[$t]}"); fi
  echo "== $t ($seconds s)"
  if "$exe" "${options[@]}" "${folders[@]}" >"$log" 2>&1; then
    tail -n 3 "$log"
  else
    cat "$log"
    echo "fuzz: $t failed; its input is in $artifacts/" >&2
    status=1
  fi
done
exit $status
