#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the database tests.
#   postgres.sh start DIR   starts it on a free local port and writes
#                           DIR/postgres.env with QUORIN_PG_HOST, _PORT,
#                           _USER, _PASSWORD and _DB for the tests, and
#                           QUORIN_PG_SSL: 1 when it offers encryption (a
#                           certificate of its own, made with openssl)
#   postgres.sh stop DIR    stops it and removes everything it made
# The cluster lives in a temporary folder owned by the server's user (the
# user postgres when run as root, as CI does); it listens on 127.0.0.1 only.
set -euo pipefail
cmd=${1:-}
dir=${2:-}
[[ -n "$cmd" && -n "$dir" ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
state="$dir/postgres.state"
envfile="$dir/postgres.env"

as_server() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

bindir() {
  local d
  for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
    [[ -x "$d/initdb" ]] && { echo "$d"; return 0; }
  done
  command -v initdb >/dev/null 2>&1 && { dirname "$(command -v initdb)"; return 0; }
  return 1
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

stop() {
  [[ -f "$state" ]] || { rm -f "$envfile"; return 0; }
  local bin cluster
  bin=$(sed -n 's/^bin=//p' "$state")
  cluster=$(sed -n 's/^cluster=//p' "$state")
  if [[ -n "$cluster" && -d "$cluster/data" ]]; then
    as_server "$bin/pg_ctl" -D "$cluster/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  [[ -n "$cluster" && "$cluster" == /tmp/quorin-pg.* ]] && rm -rf "$cluster"
  rm -f "$state" "$envfile"
}

start() {
  stop
  local bin
  if ! bin=$(bindir); then
    echo "postgres.sh: PostgreSQL is not installed; the pg tests will be skipped" >&2
    return 0
  fi
  local cluster port password
  cluster=$(mktemp -d /tmp/quorin-pg.XXXXXX)
  chmod 700 "$cluster"
  [[ $(id -u) -eq 0 ]] && chown postgres: "$cluster"
  printf 'bin=%s\ncluster=%s\n' "$bin" "$cluster" > "$state"

  port=55432
  while port_in_use "$port"; do port=$((port + 1)); done
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  as_server bash -c "umask 077; printf '%s\n' '$password' > '$cluster/pwfile'"

  as_server "$bin/initdb" -D "$cluster/data" -U quorin --pwfile="$cluster/pwfile" \
    --auth-local=scram-sha-256 --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 ||
    as_server "$bin/initdb" -D "$cluster/data" -U quorin --pwfile="$cluster/pwfile" \
      --auth-local=scram-sha-256 --auth-host=scram-sha-256 -E UTF8 --locale=C >"$cluster/initdb.log" 2>&1 || {
      cat "$cluster/initdb.log" >&2
      stop
      return 1
    }
  # Encrypted connections as a store server offers them, so the terminals'
  # sslmode is tried for real.
  local ssl_opts="" ssl=0
  if command -v openssl >/dev/null 2>&1 &&
    as_server bash -c "umask 077; openssl req -x509 -newkey rsa:2048 -nodes -days 7 \
      -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
      -keyout '$cluster/server.key' -out '$cluster/server.crt'" >/dev/null 2>&1; then
    ssl_opts="-c ssl=on -c ssl_cert_file=$cluster/server.crt -c ssl_key_file=$cluster/server.key"
    ssl=1
  fi
  mkdir -p "$cluster/socket"
  [[ $(id -u) -eq 0 ]] && chown postgres: "$cluster/socket"
  # A port that looked free can be taken before the server binds it (another
  # cluster starting at the same moment): try the next ones.
  local tries=0
  until as_server "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 start \
      -o "-p $port -k $cluster/socket -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=100 $ssl_opts" >/dev/null; do
    tries=$((tries + 1))
    if ((tries >= 5)) || ! grep -q 'could not bind\|could not create any TCP/IP sockets' "$cluster/server.log"; then
      cat "$cluster/server.log" >&2 || true
      stop
      return 1
    fi
    port=$((port + 1 + RANDOM % 20))
    while port_in_use "$port"; do port=$((port + 1)); done
  done
  PGPASSWORD="$password" "$bin/psql" -h 127.0.0.1 -p "$port" -U quorin -d postgres -qAt \
    -c "CREATE DATABASE quorin_test" >/dev/null

  (umask 077; cat > "$envfile" <<ENV
QUORIN_PG_HOST=127.0.0.1
QUORIN_PG_PORT=$port
QUORIN_PG_USER=quorin
QUORIN_PG_PASSWORD=$password
QUORIN_PG_DB=quorin_test
QUORIN_PG_SSL=$ssl
ENV
  )
  echo "postgres.sh: PostgreSQL on 127.0.0.1:$port"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
