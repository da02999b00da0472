# Builds, once, what the Windows build of the editor needs and Debian does not ship for mingw-w64:
# Qt 6 (Core, Gui, Widgets and the Windows platform plug-in) and libjpeg, both from Debian's own
# source packages, fetched with apt from a sources list of this script's own (the system's sources
# stay as they are). The results are kept in a cache folder and reused when complete: a step
# that fails returns 1 and leaves no folder marked complete, with or without `set -e`.
# The header-only library, nlohmann/json, is Debian's own, its headers staged for each
# build (stage_mingw_headers).
#   source scripts/lib/mingw-deps.sh; build_mingw_qt; build_mingw_jpeg; stage_mingw_headers DIR
: "${VANDREL_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/vandrel}"
MINGW_QT="$VANDREL_CACHE/qt-6.4.2-mingw-w64"
MINGW_JPEG="$VANDREL_CACHE/libjpeg-turbo-mingw-w64"

# fetch_source PACKAGE DIR: unpacks Debian bookworm's source package PACKAGE into DIR.
fetch_source() {
    local package=$1 dir=$2 apt_dir
    apt_dir=$(mktemp -d)
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
    cat >"$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
SOURCES
    local options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -q)
    apt-get "${options[@]}" update >/dev/null || return 1
    mkdir -p "$dir"
    (cd "$dir" && apt-get "${options[@]}" source --download-only "$package" >/dev/null) || return 1
    rm -rf "$apt_dir"
}

build_mingw_qt() {
    [[ -f $MINGW_QT/.complete ]] && return 0
    install_missing qt6-base-dev-tools g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev
    local work
    work=$(mktemp -d)
    fetch_source qt6-base "$work" || return 1
    (cd "$work" && tar xf qt6-base_6.4.2+dfsg.orig.tar.xz) || return 1
    local src
    src=$(find "$work" -maxdepth 1 -type d -name 'qtbase-*' | head -1)
    # Without OpenGL, this version's Windows plug-in still asks for the dynamic-GL check.
    sed -i 's/#if QT_CONFIG(dynamicgl)/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
        "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
    # No image-format plug-ins: the About picture has its own decoder. (Direct2D stays: without it
    # this version's Windows plug-in fails to link.)
    local off=(sql network opengl dbus printsupport concurrent xml vulkan freetype fontconfig
        icu tabletevent jpeg gif ico)
    local features=()
    for f in "${off[@]}"; do features+=("-DFEATURE_$f=OFF"); done
    rm -rf "$MINGW_QT"
    cmake -S "$src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-dlls.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$MINGW_QT" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        "${features[@]}" >"$work/configure.log" || return 1
    cmake --build "$work/build" --parallel "$(nproc)" || return 1
    cmake --install "$work/build" >/dev/null || return 1
    touch "$MINGW_QT/.complete"
    rm -rf "$work"
}

build_mingw_jpeg() {
    [[ -f $MINGW_JPEG/.complete ]] && return 0
    install_missing g++-mingw-w64-x86-64-posix cmake ninja-build nasm dpkg-dev
    local work src
    work=$(mktemp -d)
    fetch_source libjpeg-turbo "$work" || return 1
    (cd "$work" && tar xf libjpeg-turbo_*.orig.tar.gz) || return 1
    src=$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)
    rm -rf "$MINGW_JPEG"
    cmake -S "$src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-dlls.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$MINGW_JPEG" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF >"$work/configure.log" || return 1
    cmake --build "$work/build" --parallel "$(nproc)" || return 1
    cmake --install "$work/build" >/dev/null || return 1
    touch "$MINGW_JPEG/.complete"
    rm -rf "$work"
}

# stage_mingw_headers DIR: nlohmann/json, header-only, copied from Debian's packages
# with their CMake package files into DIR, a folder of the build's own. A cross build then finds
# them there (CMAKE_FIND_ROOT_PATH) without ever seeing the host's whole /usr/include, whose
# other headers are the host's and not the target's.
stage_mingw_headers() {
    local dir=$1
    install_missing nlohmann-json3-dev
    rm -rf "$dir"
    mkdir -p "$dir/include" "$dir/share/cmake" || return 1
    cp -r /usr/include/nlohmann "$dir/include/" || return 1
    cp -r /usr/share/cmake/nlohmann_json "$dir/share/cmake/" || return 1
}
