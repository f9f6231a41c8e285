#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS, default 30)
# from the seed corpus in fuzz/corpus. Any finding fails the run and leaves its input in the log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${FUZZ_SECONDS:-30}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLET_FUZZ=ON -DQUILLET_BENCH=OFF >/dev/null
targets=(fuzzSplitText fuzzPathSplitting fuzzToInteger fuzzEncoding)
cmake --build build-fuzz --target "${targets[@]}"
for target in "${targets[@]}"; do
    work=$(mktemp -d)
    cp fuzz/corpus/"$target"/* "$work"/
    echo "fuzzing $target for ${seconds}s"
    (cd "$work" && "$OLDPWD/build-fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=0 "$work" \
        > "$work.log" 2>&1) || { tail -n 30 "$work.log"; echo "$target found a fault" >&2; exit 1; }
    tail -n 1 "$work.log"
    rm -rf "$work" "$work.log"
done
