#!/usr/bin/env bash
# Similarity search benchmark: the program's default path on the large edition against
# PostgreSQL's pg_trgm over the same distinct words, in a throwaway cluster on loopback.
#
#   bench/simsearch/run.sh [build folder] [edition folder]
#
# Defaults: build/bench and <build>/edition/large (written with vtedition --size large
# when missing). Needs postgresql and postgresql-contrib (scripts/install-deps).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
edition=${2:-$build/edition/large}
bench=$build/bench/simsearch/simsearch_bench
[[ -x $bench ]] || { echo "build simsearch_bench first (cmake --build --preset bench --target simsearch_bench vtedition)" >&2; exit 1; }
if [[ ! -f $edition/IDX15W.HVX ]]; then
  "$build/tools/editionmaker/vtedition" --out "$edition" --size large --seed 1
fi

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -x $pgbin/initdb ]] || { echo "PostgreSQL not installed (scripts/install-deps)" >&2; exit 1; }

# PostgreSQL refuses to run as root: the cluster belongs to an unprivileged user then.
as=()
pguser=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
  pguser=nobody
  as=(runuser -u nobody --)
fi

tmp=$(mktemp -d /tmp/vantrel-pg.XXXXXX)
chmod 0755 "$tmp"
[[ $(id -u) -eq 0 ]] && chown nobody "$tmp"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
cleanup() {
  "${as[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT

"${as[@]}" "$pgbin/initdb" -D "$tmp/data" -U "$pguser" -A trust --no-sync >/dev/null
"${as[@]}" "$pgbin/pg_ctl" -D "$tmp/data" -l "$tmp/log" -w \
  -o "-k $tmp -h 127.0.0.1 -p $port -c shared_buffers=256MB -c fsync=off" start >/dev/null

"$bench" --edition "$edition" --words 10 --runs 3 --pg-host 127.0.0.1 --pg-port "$port" --pg-user "$pguser"
