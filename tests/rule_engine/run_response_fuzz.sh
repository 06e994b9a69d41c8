#!/usr/bin/env bash
# Builds the loyalty response fuzzer with clang's libFuzzer and runs it briefly.
# usage: run_response_fuzz.sh SOURCE_DIR WORK_DIR [SECONDS]
set -euo pipefail
src=$1
work=$2
seconds=${3:-${QUORIN_FUZZ_SECONDS:-10}}
mkdir -p "$work/corpus"
sources=()
for f in "$src"/rule_engine/*.cpp "$src"/text/*.cpp; do sources+=("$f"); done
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$src/tests/rule_engine/ResponseFuzz.cpp" "${sources[@]}" -ldl -o "$work/response_fuzz"
# Seeds: a response naming rules of each type, one with a coupon block and
# card coupons, and the three coupon answers.
blank=$(printf '%11s' '')
printf '00%s00%s' "$blank" '005' > "$work/corpus/offers"
printf '1R0000000002R0000000021234567890' >> "$work/corpus/offers"
printf '8R000000004000000100003' >> "$work/corpus/offers"
printf '9R0000000036R0000000021234567890' >> "$work/corpus/offers"
printf '30%s07%s' "$blank" '313' > "$work/corpus/block"
printf 'ABC1234567          1' >> "$work/corpus/block"
printf '123456789032000BB810090110123109183E001388' >> "$work/corpus/block"
printf '6R0000000021234567890' >> "$work/corpus/block"
printf '5000%s' "$(printf 'A%.0s' $(seq 184))" > "$work/corpus/list50"
printf '6000ABC1234567          3' > "$work/corpus/use60"
printf '5100%s' "$(printf '1%.0s' $(seq 156))" > "$work/corpus/list51"
exec "$work/response_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 "$work/corpus"
