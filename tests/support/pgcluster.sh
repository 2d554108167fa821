#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests of the database server code.
#
#   pgcluster.sh start STATE_DIR   initdb + pg_ctl start on a free loopback port
#   pgcluster.sh stop  STATE_DIR   stop the cluster and remove its files
#
# STATE_DIR/cluster.env tells the tests how to connect (see tests/support/PgTestCluster.h):
# host, port, user and a random password. The cluster lives in a fresh folder below the
# system temp folder, listens on 127.0.0.1 only (no Unix socket) and asks for the password
# on every TCP connection. PostgreSQL refuses to run as root, so under root the cluster
# belongs to the unprivileged user "nobody".
set -euo pipefail

action=${1:?start or stop}
state=${2:?state folder}
envfile="$state/cluster.env"

bindir=${VANTREL_PG_BINDIR:-}
if [[ -z $bindir ]]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
fi
if [[ -z $bindir || ! -x $bindir/initdb ]]; then
  echo "pgcluster: no PostgreSQL server binaries (install postgresql: scripts/install-deps)" >&2
  exit 1
fi

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    (cd / && runuser -u nobody -- "$@")
  else
    (cd / && "$@")
  fi
}

stop_cluster() {
  [[ -f $envfile ]] || return 0
  local data
  data=$(sed -n 's/^PGDATA=//p' "$envfile")
  if [[ -n $data && -d $data ]]; then
    as_owner "$bindir/pg_ctl" -D "$data/db" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf -- "$data"
  fi
  rm -f -- "$envfile"
}

case $action in
stop)
  stop_cluster
  ;;
start)
  stop_cluster # a cluster left behind by an interrupted run
  mkdir -p "$state"
  data=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-pg.XXXXXXXX")
  chmod 0700 "$data"
  [[ $(id -u) -eq 0 ]] && chown nobody "$data"
  user=vantrel_test
  password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  (umask 077 && printf '%s\n' "$password" >"$data/pwfile")
  [[ $(id -u) -eq 0 ]] && chown nobody "$data/pwfile"
  as_owner "$bindir/initdb" -D "$data/db" -U "$user" --pwfile="$data/pwfile" -E UTF8 --locale=C.UTF-8 --no-sync \
    --auth-local=trust --auth-host=scram-sha-256 >"$data/initdb.log" 2>&1 || {
    cat "$data/initdb.log" >&2
    rm -rf -- "$data"
    exit 1
  }
  rm -f -- "$data/pwfile"
  started=
  for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 30000))
    # Something answers on the port: take another.
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
    if as_owner "$bindir/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 60 \
      -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" \
      start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [[ -z $started ]]; then
    cat "$data/server.log" >&2 || true
    rm -rf -- "$data"
    echo "pgcluster: the server did not start" >&2
    exit 1
  fi
  (umask 077 && cat >"$envfile" <<EOF
PGHOST=127.0.0.1
PGPORT=$port
PGUSER=$user
PGPASSWORD=$password
PGDATABASE=postgres
PGDATA=$data
EOF
  )
  echo "pgcluster: PostgreSQL ($bindir) on 127.0.0.1:$port, files in $data"
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
  ;;
esac
