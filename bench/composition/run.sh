#!/usr/bin/env bash
# Compositions of one OR group against their rows searched alone, joined and term by term,
# on register 15 of an edition; the commit and the machine's load are printed with them.
#
#   bench/composition/run.sh [build folder] [edition folder] [composition_bench options...]
#
# Defaults: build/bench and <build>/edition/large (written with vtedition --size large
# --seed 1 when missing). One run of each search by default: term by term takes minutes.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
edition=${2:-$build/edition/large}
shift $(( $# < 2 ? $# : 2 ))
bench=$build/bench/composition/composition_bench
[[ -x $bench ]] || { echo "build composition_bench first (cmake --build --preset bench --target composition_bench vtedition)" >&2; exit 1; }
if [[ ! -f $edition/IDX15W.HVX ]]; then
  "$build/tools/editionmaker/vtedition" --out "$edition" --size large --seed 1
fi

changed=$(git -C "$root" status --porcelain -- search common platform 2>/dev/null | wc -l)
echo "commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)$([[ $changed -gt 0 ]] && echo ", $changed files of the search changed")"
echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" --edition "$edition" "$@"
