#!/bin/sh
# Times a full copy (finorda-cli copia, checked after writing) of a folder
# holding the generated year of 100000 cards and the password file, against
# tar compressing the same files with zstd at level 3. Each runs several
# times, alternating; the best wall time and the best processor time (user +
# system, every thread and child included) of each are kept and their ratio
# printed. On a busy machine the processor-time ratio is the steadier one.
#
#   bench/tempi-copie.sh [BUILD_DIR] [RUNS]
set -eu

build=${1:-build}
giri=${2:-7}
cli="$build/finorda-cli"
genera="$build/bench_genera"
for p in "$cli" "$genera"; do
    [ -x "$p" ] || { echo "manca $p: compilare prima (cmake --build $build)" >&2; exit 2; }
done
command -v zstd >/dev/null || { echo "manca zstd" >&2; exit 2; }
sorgenti=$(cd "$(dirname "$0")/.." && pwd)

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
archivio=$("$genera" "$cartella")
cp "$sorgenti/resources/unins000.dll" "$cartella/"
mkdir "$cartella/fuori"
echo "archivio: $archivio ($(($(stat -c %s "$archivio") / 3414)) schede, $(stat -c %s "$archivio") byte)"

risultati=$(
    i=0
    while [ "$i" -lt "$giri" ]; do
        echo "copia $("$genera" --tempo "$cli" --cartella "$cartella" copia --in "$cartella/fuori")"
        rm -f "$cartella"/fuori/*
        echo "tar $("$genera" --tempo sh -c "cd '$cartella' && tar -I 'zstd -3' -cf fuori/prova.tar.zst $(basename "$archivio") unins000.dll")"
        rm -f "$cartella"/fuori/*
        i=$((i + 1))
    done
)
echo "$risultati" | awk '
    BEGIN { om = 1e9; oc = 1e9; bm = 1e9; bc = 1e9 }
    $1 == "copia" { if ($2 < om) om = $2; if ($3 < oc) oc = $3 }
    $1 == "tar"   { if ($2 < bm) bm = $2; if ($3 < bc) bc = $3 }
    END {
        printf "copia completa %7.1f ms (cpu %6.1f)   tar -I \"zstd -3\" %7.1f ms (cpu %6.1f)   rapporto %.2f (cpu %.2f)   obiettivo <= 1.5\n",
            om, oc, bm, bc, om / bm, oc / bc
    }'
