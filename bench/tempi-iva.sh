#!/bin/sh
# Times the quarter's VAT registers and settlement (finorda-cli iva, a whole
# process: the year's cards scanned, each invoice's file read once on two
# threads, the year settled) over a year of 5000 imported invoices, against
# parsing the same 5000 files with `xmllint --noout`. The invoices are
# imported once before the runs. Best of RUNS, alternating.
#
#   bench/tempi-iva.sh [BUILD_DIR] [RUNS]
set -eu

build=${1:-build}
giri=${2:-7}
cli="$build/finorda-cli"
genera="$build/bench_genera"
iva="$build/bench_iva"
for p in "$cli" "$genera" "$iva"; do
    [ -x "$p" ] || { echo "manca $p: compilare prima (cmake --build $build --target bench)" >&2; exit 2; }
done
command -v xmllint >/dev/null || { echo "manca xmllint (libxml2-utils)" >&2; exit 2; }

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
"$iva" "$cartella" >/dev/null
"$cli" --cartella "$cartella" importa "$cartella/xml" >/dev/null
sync

risultati=$(
    i=0
    while [ "$i" -lt "$giri" ]; do
        echo "op $("$genera" --tempo "$cli" --cartella "$cartella" iva 2026 --trimestre 2)"
        echo "base $("$genera" --tempo sh -c "xmllint --noout \"$cartella\"/xml/*.xml")"
        i=$((i + 1))
    done
)
echo "$("$cli" --cartella "$cartella" conta 2026) schede da 5000 fatture"
echo "$risultati" | awk '
    BEGIN { om = 1e9; oc = 1e9; bm = 1e9; bc = 1e9 }
    $1 == "op"   { if ($2 < om) om = $2; if ($3 < oc) oc = $3 }
    $1 == "base" { if ($2 < bm) bm = $2; if ($3 < bc) bc = $3 }
    END {
        printf "iva 2026 --trimestre 2   %7.1f ms (cpu %6.1f)   xmllint %6.1f ms (cpu %5.1f)   rapporto %.2f (cpu %.2f)   obiettivo <= 2\n",
            om, oc, bm, bc, om / bm, oc / bc
    }'
