#!/usr/bin/env bash
# One server order against register 15 of an edition loaded into a throwaway PostgreSQL
# cluster: wall time and the order process's peak memory (/usr/bin/time -v), for one or
# more builds of the order driver side by side, run alternately.
#
#   bench/servercap/run.sh EDITION ROUNDS VTORDERNET [VTORDERNET...]
#
# EXPRESSION (environment) is the order's expression; by default a composed group whose
# alternatives each reach the result cap. Loading the large edition's register takes a
# quarter of an hour: with CLUSTER=<folder> the cluster is started there and kept running
# (a later run with the same CLUSTER searches it again without loading; stop it with
# tests/support/pgcluster.sh stop <folder>); without, it lives in a temporary folder and is
# stopped and removed when the script ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
edition=${1:?edition folder}
rounds=${2:?rounds}
shift 2
(( $# > 0 )) || { echo "name at least one vtordernet" >&2; exit 2; }
expression=${EXPRESSION:-"(STS = '20' OR STS = '10') AND (MAR = 'A*' OR MAR = 'B*')"}
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

if [[ -n ${CLUSTER:-} ]]; then
  state=$CLUSTER
  work=$(mktemp -d "${TMPDIR:-/tmp}/servercap.XXXXXXXX")
  trap 'rm -rf -- "$work"' EXIT
else
  state=$(mktemp -d "${TMPDIR:-/tmp}/servercap.XXXXXXXX")
  work=$state
  trap '"$root/tests/support/pgcluster.sh" stop "$state" >/dev/null 2>&1; rm -rf -- "$state"' EXIT
fi
loaded=
if [[ -n ${CLUSTER:-} && -f $state/cluster.env && -f $state/loaded ]]; then
  loaded=1
else
  "$root/tests/support/pgcluster.sh" start "$state" >/dev/null
fi
set -a
# shellcheck disable=SC1091
source "$state/cluster.env"
set +a
server="$PGHOST:$PGPORT/$PGDATABASE"
export VANTREL_INDEX_PASSWORD=$PGPASSWORD

# Load the register once (with a search that finds nothing), and the result tables.
if [[ -z $loaded ]]; then
  started=$(date +%s)
  "$1" --index-server "$server" --index-user "$PGUSER" --result-database bench --create-result-tables \
    --load-edition --edition "$edition" --registers 15 --order LOAD --list --expression "MAR = 'QQQQXQ'" >/dev/null 2>&1
  touch "$state/loaded"
  echo "register 15 loaded in $(( $(date +%s) - started )) s"
fi
echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "expression: $expression"

n=0
for round in $(seq 1 "$rounds"); do
  for driver in "$@"; do
    n=$((n + 1))
    status=0
    /usr/bin/time -v -o "$work/time" "$driver" --index-server "$server" --index-user "$PGUSER" --result-database bench \
      --edition "$edition" --registers 15 --order "RUN-$$-$n" --list --expression "$expression" \
      >"$work/out" 2>"$work/err" || status=$?
    wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time")
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
    stored=$(grep -o '[0-9]* marks stored' "$work/err" | head -n 1 || true)
    printf 'round %s  %-60s  exit %s  wall %s  peak %s MB  %s\n' "$round" "$driver" "$status" "$wall" \
      "$(( peak / 1024 ))" "${stored:-$(tail -n 1 "$work/out")}"
  done
done

# The marks each run stored, as a count and a digest of their ids: equal digests, equal lists.
psql=$(command -v psql || ls -d /usr/lib/postgresql/*/bin/psql 2>/dev/null | sort -V | tail -n 1)
"$psql" -X -q -A -t -F ' ' -c "SELECT auftragsnr, count(*), md5(string_agg(id, ',' ORDER BY id)) FROM bench.t_result_trademarks_short
  WHERE auftragsnr LIKE 'RUN-$$-%' GROUP BY auftragsnr ORDER BY length(auftragsnr), auftragsnr"
