#!/bin/sh
# Times `finorda-cli copie` on a copies folder holding 35 copies of the
# generated year of 100000 cards (the automatic copies the rotation keeps of
# a year used every day: 14 days, 8 weeks, 12 months and one more), named as
# the day's automatic copies are. The first list reads and checks every copy
# whole and records the verdicts; then the list answers from the records:
# best wall and processor time of several runs. Last, `copie --verifica`
# reads every copy anew, once.
#
#   bench/tempi-elenco-copie.sh [BUILD_DIR] [RUNS]
set -eu

build=${1:-build}
giri=${2:-9}
cli="$build/finorda-cli"
genera="$build/bench_genera"
for p in "$cli" "$genera"; do
    [ -x "$p" ] || { echo "manca $p: compilare prima (cmake --build $build)" >&2; exit 2; }
done
sorgenti=$(cd "$(dirname "$0")/.." && pwd)

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
"$genera" "$cartella" >/dev/null
cp "$sorgenti/resources/unins000.dll" "$cartella/"
copia=$("$cli" --cartella "$cartella" copia | tail -n 1)
echo "copia: $(stat -c %s "$copia") byte, dell'anno di $(($(stat -c %s "$cartella/2025.eur") / 3414)) schede"
# 35 days of the past year and a half, each with its automatic copy.
i=0
while [ "$i" -lt 35 ]; do
    giorno=$(date -d "2025-12-31 - $((i * 13)) days" +%Y%m%d)
    cp "$copia" "$cartella/Copie/Finorda-$giorno-080000-automatica-2025.tar.zst"
    i=$((i + 1))
done
rm -f "$copia" "$cartella/Copie/.Finorda-verifiche"
echo "copie nella cartella: $(ls "$cartella/Copie" | wc -l)"

echo "primo elenco (ogni copia letta e controllata): $("$genera" --tempo "$cli" --cartella "$cartella" copie)"
[ "$("$cli" --cartella "$cartella" copie | grep -c '	integra$')" -eq 35 ] || { echo "copie non integre" >&2; exit 1; }
risultati=$(
    i=0
    while [ "$i" -lt "$giri" ]; do
        echo "elenco $("$genera" --tempo "$cli" --cartella "$cartella" copie)"
        i=$((i + 1))
    done
)
echo "$risultati" | awk '
    BEGIN { m = 1e9; c = 1e9 }
    $1 == "elenco" { if ($2 < m) m = $2; if ($3 < c) c = $3 }
    END { printf "finorda-cli copie, 35 copie registrate: %7.1f ms (cpu %6.1f)   obiettivo < 1000 ms\n", m, c }'
echo "copie --verifica (ogni copia riletta): $("$genera" --tempo "$cli" --cartella "$cartella" copie --verifica)"
