#!/usr/bin/env bash
# Lays out the program folder: the executables and the user guide are refreshed
# on every run; the first password file is written only when none exists.
# Archives, attachments and the password are never touched.
set -euo pipefail
build=${1:?build folder}
cartella=${2:?program folder}
radice=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$cartella"
for f in finorda finorda-cli finorda-cli-stampa Guida.pdf; do
  if [[ -f $build/$f ]]; then
    install -m 0755 "$build/$f" "$cartella/$f.nuovo"
    mv -f "$cartella/$f.nuovo" "$cartella/$f"
  fi
done
chmod 0644 "$cartella/Guida.pdf" 2>/dev/null || true
if [[ ! -e $cartella/unins000.dll ]]; then
  install -m 0600 "$radice/resources/unins000.dll" "$cartella/unins000.dll"
fi
# The password file is its owner's alone, also when laid out by an older version.
if [[ -f $cartella/unins000.dll && ! -L $cartella/unins000.dll ]]; then
  chmod 0600 "$cartella/unins000.dll"
fi
