#!/usr/bin/env bash
# Takes a store through the README's section "A store with several
# terminals" as an installer would, so the README cannot drift from what
# PostgreSQL, quorin-db and the program do:
#   store-server.sh README BIN_DIR CASHIER
# The store server is one of the test's own (scripts/services/postgres.sh)
# with the README's access rules: the store's login gets in over encrypted
# connections only, from the store's network only (here 127.0.0.1, where
# the terminals are). The section's sh blocks run in order, each in a shell
# of its own, with the example's machine-specific values turned into the
# test's (server address and port, store network, program folder, build
# folder, the store's user); `sudo -u postgres` reaches the server as its
# administrator. The store's user is the test's own user, or the user
# nobody when the test runs as root: the blocks run as the test's user (an
# administrator's for the other sudo commands), the terminals as the
# store's user. A block after "readme-test: skip" changes the machine
# itself: it is checked for its syntax and its pg_hba.conf lines become the
# test server's. A block after "readme-test: start" starts a terminal,
# which the cashier (tests/readme/Cashier.cpp) works: it must log in, open
# the day and sell for cash. Then terminals the server turns away, or whose
# login file they may not use, must say why and end with status 1 before
# the login. Exit 77 (skipped) without PostgreSQL or openssl.
set -euo pipefail
readme=$1
bin=$(cd "$2" && pwd)
cashier=$3
root=$(cd "$(dirname "$readme")" && pwd)

work=$(mktemp -d)
server="$work/server"
# What the store's user reaches: the program folders, the lock folder and
# the printer's file.
counter=$(mktemp -d)
cleanup() {
  bash "$root/scripts/services/postgres.sh" stop "$server" >/dev/null 2>&1 || true
  rm -rf "$work" "$counter"
}
trap cleanup EXIT
bash "$root/scripts/services/postgres.sh" start "$server" >/dev/null
if [[ ! -f "$server/postgres.env" ]]; then
  echo "PostgreSQL is not installed"
  exit 77
fi
set -a  # the blocks' shells reach the server through these
# shellcheck disable=SC1091
. "$server/postgres.env"
set +a
if [[ "$QUORIN_PG_SSL" != 1 ]]; then
  echo "the test server offers no encryption (openssl missing)"
  exit 77
fi
admin() {
  local db=$1
  shift
  PGPASSWORD=$QUORIN_PG_PASSWORD psql -h "$QUORIN_PG_HOST" -p "$QUORIN_PG_PORT" \
    -U "$QUORIN_PG_USER" -d "$db" -qAt -v ON_ERROR_STOP=1 "$@"
}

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

# The server's access rules: the test's administrator, then the README's
# lines with the store's network ($1) put in.
readme_rules=$(cat "$work"/block-* | sed -n 's/^echo "\(host[^"]*\)" | sudo tee -a .*pg_hba\.conf$/\1/p')
[[ -n "$readme_rules" ]] || { echo "the README gives the server no pg_hba.conf line" >&2; exit 1; }
store_network() {
  {
    printf 'host all %s 127.0.0.1/32 scram-sha-256\n' "$QUORIN_PG_USER"
    sed "s#192\\.168\\.0\\.0/24#$1#g" <<<"$readme_rules"
  } > "$(admin postgres -c 'SHOW hba_file')"
  admin postgres -c "SELECT pg_reload_conf()" >/dev/null
}
store_network 127.0.0.1/32

if [[ $(id -u) -eq 0 ]]; then
  store_user=nobody
  as_store_user=(runuser -u "$store_user" --)
else
  store_user=$(id -un)
  as_store_user=()
fi
chmod 755 "$counter"
mkdir "$counter/lock"
touch "$counter/lp0"
chown "$store_user:" "$counter/lock" "$counter/lp0"
home="$counter/opt-quorin"
subst=(-e "s#192\\.168\\.0\\.10#$QUORIN_PG_HOST#g" -e "s#5432#$QUORIN_PG_PORT#g"
  -e "s#/opt/quorin#$home#g" -e "s#build-run/bin/#$bin/#g" -e "s#$bin/Quorin\\b#$cashier#g"
  -e "s#\\bpos: #$store_user: #g")

shim='sudo() {
  if [[ "$1" == -u && "$2" == postgres ]]; then
    shift 2
    PGHOST="$QUORIN_PG_HOST" PGPORT="$QUORIN_PG_PORT" PGUSER="$QUORIN_PG_USER" \
      PGPASSWORD="$QUORIN_PG_PASSWORD" PGDATABASE=postgres "$@"
  else
    "$@"
  fi
}'

# Starts a terminal's script as the store's user with the cashier at its
# counter; its steps go to $2, and it must end with status $3 (default 0).
# Receipts go to a file in place of the printer.
work_counter() {
  local status=0
  "${as_store_user[@]}" env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen QUORIN_NO_WEBENGINE=1 \
    QUORIN_LOCK_DIR="$counter/lock" QUORIN_LPT_DEVICE="$counter/lp0" \
    timeout 180 bash -euo pipefail -c "$shim"$'\n'"$1" > "$2" 2>&1 || status=$?
  cat "$2"
  [[ $status -eq ${3:-0} ]] || { echo "the terminal ended with status $status, not ${3:-0}" >&2; exit 1; }
}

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
      starts=$((starts + 1))
      work_counter "$script" "$work/start-$starts.txt"
      for step in 'login picture' 'day opened' 'sold' 'ended 0'; do
        grep -q "^$step" "$work/start-$starts.txt" || { echo "no \"$step\" at start $starts" >&2; exit 1; }
      done
      ;;
    *) echo "unknown block kind $kind" >&2; exit 1 ;;
  esac
done

# Each terminal sold under its own number: bills, business days, receipts.
bills=$(admin kaldra -c "SELECT string_agg(POSNO || ':' || LEFT(BILLNO, 3), ',' ORDER BY POSNO)
                          FROM W_WHSALETOTAL")
terminals=$(admin kaldra -c "SELECT string_agg(PosNo, ',' ORDER BY PosNo) FROM W_TimeOrigin")
echo "bills on the store server: $bills; terminals: $terminals"
[[ "$bills" == "01:Z01,02:Z02" && $starts -eq 2 ]] || { echo "expected a bill of 01 and one of 02" >&2; exit 1; }
[[ "$terminals" == "01,02" ]] || { echo "expected the business days of 01 and 02" >&2; exit 1; }
grep -aq "Z01" "$counter/lp0" && grep -aq "Z02" "$counter/lp0" || { echo "a receipt was not printed" >&2; exit 1; }
# The demo store asks before each receipt (ReceiptPrn 1): a receipt printed
# on 확인 opens no drawer (no ESC p 0 in the printer's bytes), as the README
# says.
! od -An -tx1 -v "$counter/lp0" | tr -d ' \n' | grep -q 1b70000b0b ||
  { echo "a receipt asked for opened the drawer" >&2; exit 1; }
[[ $(stat -c %a "$home/config/dblogin") == 600 ]] || { echo "config/dblogin is not owner-only" >&2; exit 1; }
[[ $(stat -c %U "$home") == "$store_user" && $(stat -c %U "$home/config/dblogin") == "$store_user" ]] ||
  { echo "the program folder is not the store's user's" >&2; exit 1; }

# Turned away: each says why, and the start ends with status 1 before the
# login.
refused() {
  local what=$1 folder=$2 notice=$3
  echo "--- $what"
  work_counter "QUORIN_HOME=$folder $cashier" "$work/refused.txt" 1
  grep -qF "notice $notice" "$work/refused.txt" || { echo "$what: not told why" >&2; exit 1; }
  ! grep -q '^login' "$work/refused.txt" || { echo "$what: the login came up" >&2; exit 1; }
  grep -qx 'ended 1' "$work/refused.txt" || { echo "$what: no failure status" >&2; exit 1; }
}
# Copies of the folder keep their owner, the store's user.
cp -a "$home" "$counter/open-login"
chmod 644 "$counter/open-login/config/dblogin"
refused "a login file others can read" "$counter/open-login" \
  "데이타베이스 로그인 파일을 다른 사용자도 읽을 수 있어 사용하지 않습니다.|$counter/open-login/config/dblogin|"
if [[ $(id -u) -eq 0 ]]; then
  # The folder block run by root without giving the folder away.
  cp -a "$home" "$counter/root-login"
  chown root: "$counter/root-login/config/dblogin"
  refused "a login file the store's user cannot read" "$counter/root-login" \
    "데이타베이스 로그인 파일을 읽을 수 없습니다 (이 포스의 사용자: $store_user).|$counter/root-login/config/dblogin|"
fi
cp -a "$home" "$counter/in-the-clear"
"${as_store_user[@]}" sed -i 's/^DBSSLMode=.*/DBSSLMode=disable/' "$counter/in-the-clear/Quorin.ini"
refused "a terminal that does not encrypt" "$counter/in-the-clear" \
  "데이타베이스 접근할 수 없습니다.|매장 서버가 암호화 연결만 받습니다"
store_network 192.168.0.0/24
refused "a terminal outside the store's network" "$home" \
  "데이타베이스 접근할 수 없습니다.|매장 서버가 이 포스의 접속을 허용하지 않습니다"
