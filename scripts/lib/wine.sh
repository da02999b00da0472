# A Wine prefix of the run's own, made fresh and removed afterwards, for running the Windows builds
# as an ordinary user, as players do: root would write to read-only files, and Wine would let a
# test do the same. Sets WINEPREFIX, `wine` (Debian's wine64 package keeps its loader out of the
# PATH) and `as_user`, the command prefix that runs a program as that user.
#   source scripts/lib/wine.sh; make_wine_prefix [fonts]; "${as_user[@]}" "$wine" program.exe
make_wine_prefix() {
    export WINEPREFIX WINEDEBUG=-all
    WINEPREFIX=$(mktemp -d)
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
    trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
    as_user=(env)
    if [[ $(id -u) -eq 0 ]]; then
        chown nobody:nogroup "$WINEPREFIX"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$WINEPREFIX")
    fi
    if [[ ${1:-} == fonts ]]; then
        # Windows keeps Tahoma and its other interface fonts in C:\Windows\Fonts. This Wine does
        # not load its own copies, and Qt would otherwise take the first font fontconfig has.
        "${as_user[@]}" WINEPREFIX="$WINEPREFIX" "$wine" wineboot -i >/dev/null 2>&1
        # Made without a display: the next program must start a Wine server of its own, which
        # then finds the X server.
        "${as_user[@]}" WINEPREFIX="$WINEPREFIX" /usr/lib/wine/wineserver64 -w
        "${as_user[@]}" cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
}
