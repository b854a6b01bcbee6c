#!/bin/sh
# Times the import of 1000 electronic invoices in one zip bundle into the
# benchmarks' year of 100000 cards (finorda-cli importa, a whole process:
# one scan for the invoices already there, the attached files written and
# synced together, one append), against parsing the same invoices with
# `xmllint --noout` plus the plain scan of the year. Before each import the
# year is cut back to its 100000 cards and the attachments are removed, so
# every run imports the same cards. Best of RUNS, alternating.
#
#   bench/tempi-fatture.sh [BUILD_DIR] [RUNS]
set -eu

build=${1:-build}
giri=${2:-7}
cli="$build/finorda-cli"
genera="$build/bench_genera"
fatture="$build/bench_fatture"
for p in "$cli" "$genera" "$fatture"; do
    [ -x "$p" ] || { echo "manca $p: compilare prima (cmake --build $build)" >&2; exit 2; }
done
command -v xmllint >/dev/null || { echo "manca xmllint (libxml2-utils)" >&2; exit 2; }

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
archivio=$("$fatture" "$cartella")
dimensione=$(stat -c %s "$archivio")

risultati=$(
    i=0
    while [ "$i" -lt "$giri" ]; do
        truncate -s "$dimensione" "$archivio"
        rm -rf "$cartella/Documenti_Allegati"
        sync
        echo "op $("$genera" --tempo "$cli" --cartella "$cartella" importa "$cartella/fatture.zip")"
        x=$("$genera" --tempo sh -c "xmllint --noout \"$cartella\"/xml/*.xml")
        s=$("$genera" --tempo "$genera" --scansione "$archivio")
        echo "base $x $s"
        i=$((i + 1))
    done
)
echo "archivio: $dimensione byte ($((dimensione / 3414)) schede), 1000 fatture"
echo "$risultati" | awk '
    BEGIN { om = 1e9; oc = 1e9; bm = 1e9; bc = 1e9 }
    $1 == "op"   { if ($2 < om) om = $2; if ($3 < oc) oc = $3 }
    $1 == "base" { m = $2 + $4; c = $3 + $5; if (m < bm) bm = m; if (c < bc) bc = c }
    END {
        printf "importa 1000 fatture   %7.1f ms (cpu %6.1f)   xmllint + scansione %6.1f ms (cpu %5.1f)   rapporto %.2f (cpu %.2f)   obiettivo <= 2\n",
            om, oc, bm, bc, om / bm, oc / bc
    }'
