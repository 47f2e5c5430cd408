#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on loopback for the database tests, run from the Linux
# side (a Windows program under Wine cannot start Linux tools).
#
#   pgtest.sh start DIR   initdb into a temporary folder as an unprivileged user, start the
#                         server on a free loopback port, write DIR/connect.txt
#   pgtest.sh stop DIR    stop the server and remove its folder and DIR/connect.txt
#
# connect.txt has three lines: connect=<ODBC connection string without credentials>,
# user=<login>, password=<password>. "start" always exits 0: when no server can be
# started it writes the reason to DIR/skip.txt instead, and the tests skip with it.
set -u
cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: pgtest.sh start|stop DIR" >&2
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

skip() {
  echo "$*" >"$dir/skip.txt"
  echo "pgtest: $*" >&2
  exit 0
}

# Runs a command as the cluster's owner: root may not own a cluster.
as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

pick_owner() {
  owner=$(id -un)
  if [ "$(id -u)" = 0 ]; then
    if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
  fi
}

stop_cluster() {
  [ -f "$dir/datadir.txt" ] || return 0
  local base
  base=$(cat "$dir/datadir.txt")
  pick_owner
  if [ -n "$base" ] && [ -d "$base/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$base/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true
  fi
  case "$base" in /tmp/kxpg.*) rm -rf "$base" ;; esac
  rm -f "$dir/datadir.txt" "$dir/connect.txt"
}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)

case "$cmd" in
  start)
    rm -f "$dir/skip.txt" "$dir/connect.txt"
    stop_cluster
    [ -n "$bindir" ] && [ -x "$bindir/initdb" ] && [ -x "$bindir/pg_ctl" ] ||
      skip "PostgreSQL server programs (initdb, pg_ctl) are not installed"
    grep -q '^\[PostgreSQL Unicode\]' /etc/odbcinst.ini 2>/dev/null ||
      skip "the \"PostgreSQL Unicode\" ODBC driver (odbc-postgresql:i386) is not installed"
    command -v python3 >/dev/null || skip "python3 is needed to find a free port"
    pick_owner
    base=$(mktemp -d /tmp/kxpg.XXXXXX) || skip "no temporary folder"
    echo "$base" >"$dir/datadir.txt"
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    printf '%s\n' "$password" >"$base/pw"
    chown -R "$owner" "$base" 2>/dev/null || true
    chmod 700 "$base"
    if ! as_owner "$bindir/initdb" -D "$base/data" -U kxtest --auth=scram-sha-256 \
        --pwfile="$base/pw" -E UTF8 --no-locale >"$base/initdb.log" 2>&1; then
      stop_cluster
      skip "initdb failed"
    fi
    rm -f "$base/pw"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    if ! as_owner "$bindir/pg_ctl" -D "$base/data" -l "$base/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $base -c fsync=off" start >/dev/null 2>&1; then
      stop_cluster
      skip "the PostgreSQL server did not start"
    fi
    {
      echo "connect=DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=$port;Database=postgres"
      echo "user=kxtest"
      echo "password=$password"
    } >"$dir/connect.txt"
    echo "pgtest: server on 127.0.0.1:$port" >&2
    ;;
  stop)
    stop_cluster
    rm -f "$dir/skip.txt"
    ;;
  *)
    echo "usage: pgtest.sh start|stop DIR" >&2
    exit 2
    ;;
esac
exit 0
