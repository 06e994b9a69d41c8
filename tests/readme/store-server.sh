#!/usr/bin/env bash
# Runs the commands of the README's section "A store with several terminals"
# against the tests' own PostgreSQL (QUORIN_PG_*), so the README cannot
# drift from what PostgreSQL, quorin-db and the program do.
#   store-server.sh README BIN_DIR
# The section's sh blocks run in order, each in a shell of its own, with the
# example's machine-specific values turned into the test's (server address
# and port, program folder, build folder); `sudo -u postgres` reaches the
# test server as its administrator. A block after "readme-test: skip"
# changes the machine itself and is only checked for its syntax; one after
# "readme-test: start" starts a terminal, which must reach its login on the
# store server. Exit 77 (skipped) without a test server.
set -euo pipefail
readme=$1
bin=$(cd "$2" && pwd)
if [[ -z "${QUORIN_PG_PORT:-}" ]]; then
  echo "QUORIN_PG_* not set: start scripts/services/postgres.sh and source its postgres.env"
  exit 77
fi

work=$(mktemp -d)
admin() {
  local db=$1
  shift
  PGPASSWORD=$QUORIN_PG_PASSWORD psql -h "$QUORIN_PG_HOST" -p "$QUORIN_PG_PORT" \
    -U "$QUORIN_PG_USER" -d "$db" -qAt -v ON_ERROR_STOP=1 "$@"
}
forget_store() {
  admin postgres -c "DROP DATABASE IF EXISTS kaldra" -c "DROP ROLE IF EXISTS kaldra" >/dev/null
}
cleanup() {
  forget_store || true
  rm -rf "$work"
}
trap cleanup EXIT
forget_store

# The section's blocks: kind ("run", "skip" or "start") and text.
awk -v out="$work/block" '
  /^## / { inside = ($0 == "## A store with several terminals"); next }
  !inside { next }
  /^<!-- readme-test: / { kind = $3; next }
  /^```sh$/ { n++; file = out "-" n; print (kind ? kind : "run") > (file ".kind"); block = 1; next }
  /^```$/ && block { block = 0; kind = ""; close(file); next }
  block { print > file }
' "$readme"
blocks=$(ls "$work"/block-*.kind 2>/dev/null | wc -l)
if ((blocks < 5)); then
  echo "the README section has $blocks command blocks; expected the whole set-up" >&2
  exit 1
fi

home="$work/opt-quorin"
subst=(-e "s#192\\.168\\.0\\.10#$QUORIN_PG_HOST#g" -e "s#5432#$QUORIN_PG_PORT#g"
  -e "s#/opt/quorin#$home#g" -e "s#build-run/bin/#$bin/#g")
# Without openssl the test server offers no encryption.
[[ "${QUORIN_PG_SSL:-0}" == 1 ]] || subst+=(-e "s#DBSSLMode=require#DBSSLMode=prefer#")

shim='sudo() {
  if [[ "$1" == -u && "$2" == postgres ]]; then
    shift 2
    PGHOST="$QUORIN_PG_HOST" PGPORT="$QUORIN_PG_PORT" PGUSER="$QUORIN_PG_USER" \
      PGPASSWORD="$QUORIN_PG_PASSWORD" PGDATABASE=postgres "$@"
  else
    "$@"
  fi
}'

starts=0
for ((n = 1; n <= blocks; n++)); do
  kind=$(cat "$work/block-$n.kind")
  script=$(sed "${subst[@]}" "$work/block-$n")
  echo "--- block $n ($kind)"
  echo "$script"
  case "$kind" in
    skip) bash -n <<<"$script" ;;
    run) bash -euo pipefail -c "$shim"$'\n'"$script" ;;
    start)
      # The demo store fetches its campaign from a VAN host at start; the
      # tests have none.
      admin kaldra -c "UPDATE W_ENV SET ENVNAME = '0' WHERE ENVCODE = 'QZ'" >/dev/null
      QUORIN_EXIT_AT_LOGIN=1 QT_QPA_PLATFORM=offscreen QUORIN_NO_WEBENGINE=1 \
        QUORIN_LOCK_DIR="$work" timeout 90 bash -euo pipefail -c "$shim"$'\n'"$script"
      starts=$((starts + 1))
      ;;
    *) echo "unknown block kind $kind" >&2; exit 1 ;;
  esac
done

# Each start reached the login on the store server: the terminal's business
# day is there, and the login file was taken as the README writes it.
terminals=$(admin kaldra -c "SELECT string_agg(PosNo, ',' ORDER BY PosNo) FROM W_TimeOrigin")
echo "terminals on the store server: $terminals"
[[ "$terminals" == "01,02" && $starts -eq 2 ]] || { echo "expected terminals 01 and 02" >&2; exit 1; }
[[ $(stat -c %a "$home/config/dblogin") == 600 ]] || { echo "config/dblogin is not owner-only" >&2; exit 1; }
version=$(admin kaldra -c "SELECT MAX(VERSION) FROM SCHEMA_VERSION WHERE KIND = 'schema'")
echo "schema version $version"
