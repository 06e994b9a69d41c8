#!/usr/bin/env bash
# Builds the reply fuzzer with clang's libFuzzer and runs it briefly.
# usage: run_reply_fuzz.sh SOURCE_DIR WORK_DIR [SECONDS]
set -euo pipefail
src=$1
work=$2
seconds=${3:-${QUORIN_FUZZ_SECONDS:-10}}
mkdir -p "$work/corpus"
al=$src/approval_link
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$src/tests/approval_link/ReplyFuzz.cpp" \
  "$al/Exchange.cpp" "$al/CancelRequests.cpp" "$al/VanLog.cpp" \
  -o "$work/reply_fuzz"
# Seeds: an approved reply, one in the counted form, and a rejected one.
reply() { printf '%s' "$1"; head -c "$2" /dev/zero | tr '\0' ' '; printf 'CTEOT\r'; }
{ printf '\x00A1CCD1R'; head -c 54 /dev/zero | tr '\0' ' '; printf '0000'; head -c 301 /dev/zero | tr '\0' ' '; printf 'CTEOT\r'; } > "$work/corpus/approved"
{ printf '\x01A1CCD1R'; head -c 108 /dev/zero | tr '\0' ' '; printf '0001'; head -c 256 /dev/zero | tr '\0' ' '; printf 'CTEOT\r'; } > "$work/corpus/counted"
reply $'\x00A1CCD1S' 400 > "$work/corpus/rejected"
exec "$work/reply_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 "$work/corpus"
