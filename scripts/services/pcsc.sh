#!/usr/bin/env bash
# pcscd with the vpcd virtual readers for the chip-card device tests.
#   pcsc.sh start DIR   starts pcscd (or reuses a running one) and writes DIR/pcsc.env
#   pcsc.sh stop DIR    stops the pcscd this script started, by its process id
# When pcscd or the vpcd driver is missing, or pcscd does not come up, no
# env file is written and the device tests skip themselves with the reason.
set -uo pipefail
cmd=${1:-}
dir=${2:-}
[[ -n "$cmd" && -n "$dir" ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
work="$dir/pcsc"
pidfile="$work/pcscd.pid"
socket=/run/pcscd/pcscd.comm
driver=/usr/lib/pcsc/drivers/serial/libifdvpcd.so
port=${QUORIN_VPCD_PORT:-35963}

skip() {
  echo "pcsc: $1; chip-card device tests will be skipped" >&2
  printf 'QUORIN_PCSC_SKIP=%q\n' "$1" > "$dir/pcsc.env"
  exit 0
}

running_pid() {
  [[ -f "$1" ]] || return 1
  local pid
  pid=$(tr -dc '0-9' < "$1")
  [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null && echo "$pid"
}

start() {
  mkdir -p "$work"
  rm -f "$dir/pcsc.env"
  command -v pcscd >/dev/null 2>&1 || skip "pcscd is not installed"
  [[ -e "$driver" ]] || skip "the vpcd driver ($driver) is not installed"

  # One pcscd per machine owns the socket: keep ours from an earlier start,
  # or reuse a running (or socket-activated) one, whose vpcd readers listen
  # on the port of its reader.conf.
  local conf=/etc/reader.conf.d/vpcd
  if running_pid "$pidfile" >/dev/null && [[ -S "$socket" ]]; then
    conf="$work/reader.conf.d/vpcd"
  elif [[ -S "$socket" ]] && { running_pid /run/pcscd/pcscd.pid >/dev/null || [[ ! -e /run/pcscd/pcscd.pid ]]; }; then
    rm -f "$pidfile"  # never ours: stop must leave it running
  else
    conf=""
  fi
  if [[ -n "$conf" ]]; then
    local channel
    channel=$(awk '/^CHANNELID/ {print $2; exit}' "$conf" 2>/dev/null)
    [[ "$channel" =~ ^(0[xX][0-9a-fA-F]+|[0-9]+)$ ]] || skip "a running pcscd has no vpcd reader"
    port=$((channel))
    echo "pcsc: reusing the running pcscd" >&2
  else
    mkdir -p "$work/reader.conf.d"
    printf 'FRIENDLYNAME "Virtual PCD"\nDEVICENAME   /dev/null:%#x\nLIBPATH      %s\nCHANNELID    %#x\n' \
      "$port" "$driver" "$port" > "$work/reader.conf.d/vpcd"
    pcscd --foreground --config "$work/reader.conf.d" --info > "$work/pcscd.log" 2>&1 &
    echo $! > "$pidfile"
    local i
    for ((i = 0; i < 50; i++)); do
      [[ -S "$socket" ]] && running_pid "$pidfile" >/dev/null && break
      running_pid "$pidfile" >/dev/null || break
      sleep 0.1
    done
    if ! running_pid "$pidfile" >/dev/null || [[ ! -S "$socket" ]]; then
      stop
      skip "pcscd did not start (see $work/pcscd.log)"
    fi
  fi
  {
    echo "QUORIN_VPCD_HOST=127.0.0.1"
    echo "QUORIN_VPCD_PORT=$port"
  } > "$dir/pcsc.env"
}

stop() {
  local pid
  if pid=$(running_pid "$pidfile"); then
    kill "$pid" 2>/dev/null
    local i
    for ((i = 0; i < 30; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  fi
  rm -f "$pidfile"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
