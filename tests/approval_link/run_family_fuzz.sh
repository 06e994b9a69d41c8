#!/usr/bin/env bash
# Builds the download and partner fuzzer with clang's libFuzzer and runs it
# briefly. usage: run_family_fuzz.sh SOURCE_DIR WORK_DIR [SECONDS]
set -euo pipefail
src=$1
work=$2
seconds=${3:-${QUORIN_FUZZ_SECONDS:-10}}
mkdir -p "$work/corpus"
al=$src/approval_link
sources=$(ls "$al"/*.cpp "$al"/families/*.cpp | grep -v '/Exports.cpp$')
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$src/tests/approval_link/FamilyFuzz.cpp" $sources -lz -ldl \
  -o "$work/family_fuzz"
# Seeds: a rule part with a gzip payload, and a partner request of each kind.
part() {
  printf '\x05'
  head -c 61 /dev/zero | tr '\0' ' '; printf '0000'; head -c 10 /dev/zero | tr '\0' ' '
  printf '0101'; head -c 10 /dev/zero | tr '\0' ' '; printf '%-30s' 'A.vtf'
  head -c 16 /dev/zero | tr '\0' ' '; printf 'Y   '
  printf 'H4sIAAAAAAAAAwtydnUMUUjLL8pVKMnIzEsHAJM2Og0QAAAA'
  head -c 1393 /dev/zero | tr '\0' ' '; printf '1\r'
}
part > "$work/corpus/rule"
lib=$(head -c 367 /dev/zero | tr '\0' ' ')
printf '\x00%sQVAUTH00000D100000000\x1c1234567890\x1cA9410\x1c00\x1c5000\x03' "$lib" > "$work/corpus/qvx"
printf '\x04%sISO-HEADER-01234560200100654321@  9410123412345678=2912                  0300005000' "$lib" > "$work/corpus/iso"
exec "$work/family_fuzz" -artifact_prefix="$work/" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 "$work/corpus"
