#!/usr/bin/env bash
# The large-result benchmark: save and load, spreadsheet export (beside openpyxl) and the
# result browser (beside bare Qt widgets) on a result of about 100,000 marks made from the
# large edition.
#
#   bench/largeresult/run.sh [build folder] [edition folder] [rounds]
#
# Defaults: build/bench, <build>/edition/large (written with vtedition --size large when
# missing), 5 rounds. The openpyxl side needs python3-openpyxl.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
edition=${2:-$build/edition/large}
rounds=${3:-5}
bench=$build/bench/largeresult/largeresult_bench
[[ -x $bench ]] || { echo "build largeresult_bench first (cmake --build --preset bench --target largeresult_bench vtedition)" >&2; exit 1; }
if [[ ! -f $edition/IDX15W.HVX ]]; then
  "$build/tools/editionmaker/vtedition" --out "$edition" --size large --seed 1
fi
out=$(mktemp -d /tmp/vantrel-largeresult.XXXXXX)
trap 'rm -rf "$out"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" --edition "$edition" --rounds "$rounds" --out "$out"
# Debian's interpreter, which python3-openpyxl installs into (a python3 earlier on PATH
# may lack it); PYTHON chooses another.
"${PYTHON:-/usr/bin/python3}" "$root/bench/largeresult/openpyxl_side.py" "$out" "$rounds"
