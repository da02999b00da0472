#!/usr/bin/env bash
# The peak memory of `vandrel-pilot restore` over a damaged pilot of each size, against the same
# restore over a pilot cut short: the file as it was is kept in bounded memory, whatever its size
# (copied in parts, or renamed aside when far larger than any pilot). The large files are sparse,
# so they take no room on the disk. Prints one row per size and its ratio.
#   bash bench/restore_memory.sh build/bin/vandrel-pilot
set -euo pipefail
tool=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A pilot of zeros with a name: what the restore writes back.
head -c 152076 /dev/zero >copy.plt
printf 'Keyan' | dd of=copy.plt conv=notrunc status=none

peak() {  # the size the pilot is made before the restore; prints the peak in KiB
    rm -rf KEYAN.plt KEYAN.plt.kept* data
    truncate -s "$1" KEYAN.plt
    XDG_DATA_HOME="$work/data" /usr/bin/time -f %M -o rss.txt "$tool" restore KEYAN.plt copy.plt \
        >/dev/null
    cat rss.txt
}

base=$(peak 1000)
printf '%-28s %10s %6s\n' "damaged pilot of" "peak KiB" "ratio"
printf '%-28s %10s %6s\n' "1000 bytes (baseline)" "$base" "1.00"
for size in 60M 1G 100G; do
    kib=$(peak "$size")
    printf '%-28s %10s %6s\n' "$size" "$kib" "$(awk -v a="$kib" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
done
