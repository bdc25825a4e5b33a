#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz and runs each for a short time
# (FUZZ_SECONDS, default 20) on a copy of its seed corpus, so the committed corpus never grows.
# Exits non-zero when a target crashes, leaks, hangs or runs out of memory; the input that did it
# is kept in build-fuzz/artifacts/<target>/ and shown in the log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
jobs=$(nproc)
targets=(fuzz_ini_entries fuzz_text_imports fuzz_old_data fuzz_vcard
         fuzz_language fuzz_update_answer fuzz_gift_tips fuzz_archive fuzz_dav_answers)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAGWACHT_FUZZ=ON -DTAGWACHT_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target tagwacht_fuzzers

# The targets write their files into a folder of their own under TMPDIR; in memory the renames
# and deletions of every input do not wait for the disk.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/tagwacht-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== fuzzing, ${seconds} s per target =="
failed=()
for target in "${targets[@]}"; do
    corpus="$work/corpus/$target"
    artifacts="build-fuzz/artifacts/$target"
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$work/tmp/$target" "$artifacts"
    cp fuzz/corpus/"$target"/* "$corpus"/
    log="build-fuzz/artifacts/$target.log"
    if TMPDIR="$work/tmp/$target" "build-fuzz/bin/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${runs:-?} runs, no crash"
    else
        echo "$target: FAILED"
        grep -A40 -m1 -E '^==[0-9]+==ERROR|deadly signal|^ALARM|out-of-memory|runtime error' "$log" || tail -40 "$log"
        for input in "$artifacts"/*; do
            [ -f "$input" ] || continue
            echo "input $input (base64):"
            base64 "$input" | head -c 4000
            echo
        done
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]}"
    exit 1
fi
