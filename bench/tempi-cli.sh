#!/bin/sh
# Times the command-line tool's lists, export and primanota on the generated
# year of 100000 cards, each beside the plain scan of the same file (a
# megabyte per read, causale and payer folded and searched), as whole
# processes. Each command runs several times, alternating with the scan; the
# best wall time and the best processor time (user + system) of each are
# kept, and their ratios to the scan's printed. On a busy machine the
# processor-time ratio is the steadier of the two.
#
#   bench/tempi-cli.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR holds finorda-cli and bench_genera (default: build).
set -eu

build=${1:-build}
giri=${2:-9}
cli="$build/finorda-cli"
genera="$build/bench_genera"
for p in "$cli" "$genera"; do
    [ -x "$p" ] || { echo "manca $p: compilare prima (cmake --build $build)" >&2; exit 2; }
done

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
archivio=$("$genera" "$cartella")
anno=$(basename "$archivio" .eur)

# The base each command is set against: the plain scan, or (for the export
# into a file) a shell command given in $base.
base=""
riga() { # name, target, command...
    nome=$1
    obiettivo=$2
    shift 2
    risultati=$(
        i=0
        while [ "$i" -lt "$giri" ]; do
            echo "op $("$genera" --tempo "$@")"
            if [ -n "$base" ]; then
                echo "base $("$genera" --tempo sh -c "$base")"
            else
                echo "base $("$genera" --tempo "$genera" --scansione "$archivio")"
            fi
            i=$((i + 1))
        done
    )
    echo "$risultati" | awk -v nome="$nome" -v obiettivo="$obiettivo" '
        BEGIN { om = 1e9; oc = 1e9; bm = 1e9; bc = 1e9 }
        $1 == "op"   { if ($2 < om) om = $2; if ($3 < oc) oc = $3 }
        $1 == "base" { if ($2 < bm) bm = $2; if ($3 < bc) bc = $3 }
        END {
            printf "%-26s %7.1f ms (cpu %6.1f)   scansione %6.1f ms (cpu %5.1f)   rapporto %.2f (cpu %.2f)   obiettivo <= %s\n",
                nome, om, oc, bm, bc, om / bm, oc / bc, obiettivo
        }'
}

echo "archivio: $archivio ($(($(stat -c %s "$archivio") / 3414)) schede)"
riga "scadenze" 1.3 "$cli" --cartella "$cartella" scadenze "$anno" --oggi 15/06/"$anno"
riga "trova (due filtri)" 1.5 "$cli" --cartella "$cartella" trova "$anno" --causale affitto --pagatore rossi
riga "trova (nessun filtro)" 3 "$cli" --cartella "$cartella" trova "$anno"
riga "esporta (standard output)" 2.5 "$cli" --cartella "$cartella" esporta "$anno" -
riga "esporta (file)" 2.5 "$cli" --cartella "$cartella" esporta "$anno" "$cartella/Movimenti.xls"
# The export into a file beside what any program pays for the same work: the
# year read (cat) and a file of the export's size written and synced (dd).
base="cat '$archivio' >/dev/null && dd if='$cartella/Movimenti.xls' of='$cartella/copia.xls' bs=1M conv=fsync status=none"
riga "esporta (file, vs copia)" 1.5 "$cli" --cartella "$cartella" esporta "$anno" "$cartella/Movimenti.xls"
base=""
riga "primanota (tre mesi)" 1.5 "$cli" --cartella "$cartella" primanota "$anno" --dal 01/03/"$anno" --al 31/05/"$anno"
riga "andamento (anno)" 1.5 "$cli" --cartella "$cartella" andamento "$anno"
riga "avvisi (ogni anno)" 1.5 "$cli" --cartella "$cartella" avvisi --oggi 15/06/"$anno"
riga "budget (anno)" 1.5 "$cli" --cartella "$cartella" budget "$anno"
# A series of twelve monthly copies of card 1, then the series listed: the
# whole year read for its marks.
"$cli" --cartella "$cartella" ripeti "$anno" 1 --ogni 1 --volte 12 >/dev/null
riga "serie (dodici schede)" 1.5 "$cli" --cartella "$cartella" serie "$anno" 1
