#!/bin/sh
# Times the reconciliation of a camt.053 statement of 10000 lines against the
# benchmarks' year of 100000 cards (finorda-cli estratto, a whole process:
# the statement read, the year scanned once for its open cards and the keys
# already there, the lines matched, the settled cards read again and written
# over with the new cards appended in one change), against `xmllint --noout`
# on the statement plus the plain scan of the year. Before each run the year
# is put back as generated, so every run settles and appends the same cards;
# the day's automatic copy is made by the first run only. Best of RUNS.
#
#   bench/tempi-estratto.sh [BUILD_DIR] [RUNS]
set -eu

build=${1:-build}
giri=${2:-5}
cli="$build/finorda-cli"
genera="$build/bench_genera"
estratto="$build/bench_estratto"
for p in "$cli" "$genera" "$estratto"; do
    [ -x "$p" ] || { echo "manca $p: compilare prima (cmake --build $build --target bench)" >&2; exit 2; }
done
command -v xmllint >/dev/null || { echo "manca xmllint (libxml2-utils)" >&2; exit 2; }

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
archivio=$("$estratto" "$cartella")
cp "$archivio" "$cartella/originale"
dimensione=$(stat -c %s "$archivio")

risultati=$(
    i=0
    while [ "$i" -lt "$giri" ]; do
        cp "$cartella/originale" "$archivio"
        sync
        echo "op $("$genera" --tempo "$cli" --cartella "$cartella" estratto "$cartella/estratto.xml")"
        x=$("$genera" --tempo xmllint --noout "$cartella/estratto.xml")
        s=$("$genera" --tempo "$genera" --scansione "$archivio")
        echo "base $x $s"
        i=$((i + 1))
    done
)
echo "archivio: $dimensione byte ($((dimensione / 3414)) schede), estratto di 10000 righe"
cp "$cartella/originale" "$archivio"
"$cli" --cartella "$cartella" estratto "$cartella/estratto.xml" --anteprima | cut -f1 | sort | uniq -c
echo "$risultati" | awk '
    BEGIN { om = 1e9; oc = 1e9; bm = 1e9; bc = 1e9 }
    $1 == "op"   { if ($2 < om) om = $2; if ($3 < oc) oc = $3 }
    $1 == "base" { m = $2 + $4; c = $3 + $5; if (m < bm) bm = m; if (c < bc) bc = c }
    END {
        printf "estratto 10000 righe   %7.1f ms (cpu %6.1f)   xmllint + scansione %6.1f ms (cpu %5.1f)   rapporto %.2f (cpu %.2f)   obiettivo <= 2\n",
            om, oc, bm, bc, om / bm, oc / bc
    }'
