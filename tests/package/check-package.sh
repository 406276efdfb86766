#!/usr/bin/env bash
# Builds the Debian package from a configured build tree and checks it the way
# Debian's checker and a desktop will meet it: lintian without an error or a
# warning, the same bytes from a clone in any folder (every time in it the
# commit's, no folder of the clone in a compile) and under any umask (every
# mode in it set: the same build packed once more under another umask gives
# the same bytes), unpacked into a temporary
# root, every installed file in place, the programs hardened, the desktop entry
# and the metainfo through their validators without a hint, the man pages
# rendered without a warning, both programs' --version and --help answered
# without a display, and the installed
# program started from that root (offscreen, against the installed
# demonstration device) until its window is grabbed. Nothing of the build tree
# may be used by what runs.
#
#   tests/package/check-package.sh BUILD_DIR
#
# BUILD_DIR is configured without the tests (only the program, quorix-sim and
# the icon are built). Exits 0 when every check passes, else 1 after saying
# which failed.
set -uo pipefail

if (($# != 1)); then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
id=org.quorix.Quorix
work=$(mktemp -d)
sim_pid=
cleanup() {
    if [[ -n $sim_pid ]]; then
        kill -TERM "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "check-package: FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "check-package: ok: $*"; }

# The package, and the same tree through cmake --install: both put the same files.
rm -rf "$build/package"
if ! cpack --config "$build/CPackConfig.cmake" -B "$build/package" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "check-package: FAIL: cpack" >&2
    exit 1
fi
debs=("$build"/package/quorix_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "check-package: FAIL: no package in $build/package" >&2; exit 1; }
pass "built $(basename "$deb")"

# The same package from a clone of the same commit in any folder. Its times:
# every member of the archive, and every file and folder in its two tar
# archives, carries SOURCE_DATE_EPOCH, the caller's or else the last commit's
# (cmake/QxPackageTime.cmake).
source=$(sed -n 's/^Quorix_SOURCE_DIR:STATIC=//p' "$build/CMakeCache.txt")
binary=$(sed -n 's/^Quorix_BINARY_DIR:STATIC=//p' "$build/CMakeCache.txt")
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null)}
ar_members() { # name, time and mode of each member of the ar archive $1
    local file=$1 size offset=8 header length
    size=$(stat -c %s "$file")
    while ((offset < size)); do
        header=$(tail -c +$((offset + 1)) "$file" | head -c 60)
        if [[ ${header:58:1} != '`' || ! ${header:48:10} =~ ^[0-9]+\ *$ || ! ${header:16:12} =~ ^[0-9]+\ *$ ]]; then
            echo "(no member header at byte $offset) - -"
            return
        fi
        length=$((${header:48:10}))
        echo "${header:0:16} $((${header:16:12})) ${header:40:8}"
        offset=$((offset + 60 + length + length % 2))
    done
}
if [[ $epoch =~ ^[0-9]+$ ]]; then
    stamp=$(date -u -d "@$epoch" '+%F %T')
    ar_members "$deb" >"$work/ar.txt"
    wrong=$(awk -v t="$epoch" '$2 != t' "$work/ar.txt")
    [[ -s $work/ar.txt && -z $wrong ]] || fail "archive members not at $epoch: ${wrong:-none read}"
    for part in ctrl fsys; do
        dpkg-deb --$part-tarfile "$deb" | TZ=UTC tar -tv --full-time >"$work/$part.txt"
        wrong=$(awk -v t="$stamp" '$4 " " $5 != t' "$work/$part.txt")
        [[ -s $work/$part.txt && -z $wrong ]] \
            || fail "$(wc -l <<<"$wrong") files of the $part archive not at $stamp, as $(head -n 1 <<<"$wrong")"
    done
    pass "every time in the package is $stamp ($epoch)"
else
    fail "no SOURCE_DATE_EPOCH and no commit time in $source"
fi
# No umask: every folder in the package is 0755, every program 0755, every
# other file 0644, and each archive member 100644, as dpkg-deb makes them
# (cmake/QxPackageModes.cmake); the same build packed again under another
# umask (002, or 027 when the caller's is 002) is the same package, byte for byte.
ar_members "$deb" >"$work/ar-modes.txt"
wrong=$(awk '$3 != "100644"' "$work/ar-modes.txt")
[[ -s $work/ar-modes.txt && -z $wrong ]] || fail "archive members whose mode is not 100644: ${wrong:-none read}"
dpkg-deb --fsys-tarfile "$deb" | tar -tv >"$work/fsys-modes.txt"
wrong=$(awk '!($1 == "drwxr-xr-x" || ($1 == "-rw-r--r--" && $6 !~ /^\.\/usr\/bin\//) \
    || ($1 == "-rwxr-xr-x" && $6 ~ /^\.\/usr\/bin\/[^\/]+$/))' "$work/fsys-modes.txt")
[[ -s $work/fsys-modes.txt && -z $wrong ]] \
    || fail "$(wc -l <<<"$wrong") files or folders of the package not 0755 (folders, programs) or 0644, as" \
        "$(head -n 1 <<<"$wrong")"
dpkg-deb --ctrl-tarfile "$deb" | tar -tv >"$work/ctrl-modes.txt"
wrong=$(awk '!($1 == "-rw-r--r--" || ($1 == "-rwxr-xr-x" && $6 ~ /^\.\/(postinst|postrm)$/))' "$work/ctrl-modes.txt")
[[ -s $work/ctrl-modes.txt && -z $wrong ]] || fail "control files not 0644 (scripts 0755): $wrong"
other_umask=002
[[ $(umask) == 0002 ]] && other_umask=027
if ! (umask "$other_umask" && cpack --config "$build/CPackConfig.cmake" -B "$work/umask-package") \
    >"$work/cpack-umask.log" 2>&1; then
    cat "$work/cpack-umask.log" >&2
    fail "cpack under umask $other_umask"
elif cmp "$deb" "$work/umask-package/$(basename "$deb")" >&2; then
    pass "every mode set: the package under umask $other_umask is the same bytes as under $(umask)"
else
    fail "the package under umask $other_umask differs from the one under $(umask)"
fi
rm -rf "$work/umask-package"

# No folder: every compile of the tree maps the clone's folder and the build
# tree's away (top CMakeLists.txt), so neither reaches the debug information
# nor the build-id computed over it before the package strips it.
commands=$(grep -c '"command":' "$build/compile_commands.json" 2>/dev/null)
mapped=$(grep '"command":' "$build/compile_commands.json" 2>/dev/null | grep -F -- "-ffile-prefix-map=$source/=" \
    | grep -F -- "-ffile-prefix-map=$binary=. " | grep -cF -- "-ffile-prefix-map=$binary/= ")
((commands > 0 && mapped == commands)) \
    && pass "all $commands compiles map the clone's and the build tree's folders away" \
    || fail "$((commands - mapped)) of ${commands:-0} compiles in $build/compile_commands.json lack one of" \
        "-ffile-prefix-map=$source/=..., -ffile-prefix-map=$binary=. and -ffile-prefix-map=$binary/="
for program in app/quorix tests/sim/quorix-sim; do
    if strings -a "$build/$program" | grep -qF -e "$source" -e "$binary"; then
        fail "$program names the clone's folder before it is stripped"
    fi
done
root=$work/root
dpkg -x "$deb" "$root"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
diff <(cd "$root/usr" && find . -type f | sort) <(cd "$work/prefix" && find . -type f | sort) >&2 \
    && pass "cmake --install and the package install the same files" \
    || fail "cmake --install and the package differ"

# Debian's own checker: any error or warning fails, and so does an
# informational tag unless it is accepted here with its reason (none is at
# present). What lintian is told to accept inside the package, the Debian bug
# a first upload would close, is in platform/linux/deb/lintian-overrides with
# its reason.
accepted_info=()
if lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
    lintian_status=0
else
    lintian_status=$?
fi
unexplained=$(grep '^I: ' "$work/lintian.log")
for tag in "${accepted_info[@]}"; do
    unexplained=$(grep -vF ": $tag" <<<"$unexplained")
done
if grep -q '^[EW]: ' "$work/lintian.log" || [[ -n $unexplained ]] || ((lintian_status != 0)); then
    cat "$work/lintian.log" >&2
    fail "lintian (status $lintian_status)"
else
    pass "lintian: no error, no warning, no unexplained information"
fi

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ $(field Version) == "$version" || $(field Version) == "$version"-* ]] \
    && pass "version $(field Version)" || fail "version $(field Version), the program's is $version"
depends=$(field Depends)
for needed in iputils-ping fonts-liberation2 fonts-wqy-zenhei qt6-translations-l10n libqt6widgets6 libhidapi-hidraw0 \
    libudev1 libc6; do
    [[ ",$depends," == *[\ ,]"$needed"[\ ,\(]* ]] || fail "Depends lacks $needed: $depends"
done
[[ -n $(field Section) ]] || fail "no Section"
(($(field Description | wc -l) >= 3)) || fail "the description has no long part"
# The summary once: the long part does not begin with it again.
summary=$(field Description | head -n 1)
field Description | sed -n '2p' | grep -qiF "${summary# }" && fail "the description repeats its summary"
dpkg-deb -e "$deb" "$work/control"
# A udevadm that fails as the real one does where udev does not run.
mkdir -p "$work/fake-bin"
printf '#!/bin/sh\necho "Failed to send reload request: No such file or directory" >&2\nexit 1\n' \
    >"$work/fake-bin/udevadm"
chmod +x "$work/fake-bin/udevadm"
for script in postinst postrm; do
    [[ -x $work/control/$script ]] && grep -q 'udevadm control --reload-rules' "$work/control/$script" \
        || fail "the $script script does not reload the udev rules"
    # Where udev does not run (a container, a chroot) the script says nothing.
    [[ -e /run/udev/control ]] && continue
    for action in configure remove; do
        out=$(PATH="$work/fake-bin:$PATH" sh "$work/control/$script" "$action" 2>&1)
        [[ -z $out ]] || fail "the $script script, udev not running, said: $out"
    done
done
pass "control: Section $(field Section), Depends $depends"

# Every file in its place.
doc=usr/share/doc/quorix
for file in usr/bin/quorix usr/bin/quorix-sim "usr/share/applications/$id.desktop" \
    "usr/share/metainfo/$id.metainfo.xml" usr/share/man/man1/quorix.1.gz usr/share/man/man1/quorix-sim.1.gz \
    "$doc/copyright" "$doc/changelog.Debian.gz" usr/lib/udev/rules.d/70-quorix.rules; do
    [[ -s $root/$file ]] || fail "missing /$file"
done
# Compressed as Debian does (best, no name or time: the same bytes each build).
for file in usr/share/man/man1/quorix.1.gz usr/share/man/man1/quorix-sim.1.gz "$doc/changelog.Debian.gz"; do
    [[ -s $root/$file ]] && ! cmp -s "$root/$file" <(gzip -dc "$root/$file" | gzip -9n) \
        && fail "/$file is not compressed with gzip -9n"
done
# This version's entry heads the changelog.
gzip -dc "$root/$doc/changelog.Debian.gz" >"$work/changelog" 2>/dev/null
[[ $(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1) == "$(field Version)" ]] \
    || fail "the changelog's version is not the package's"
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    file -b "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" \
        || fail "icon ${size}x${size}: $(file -b "$icon" 2>&1)"
done
pass "installed files"

# The validators: any hint, warning or error fails.
out=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1)
status=$?
[[ -n $out ]] && status=1
((status == 0)) && pass "desktop-file-validate" || fail "desktop-file-validate: $out"
# The metainfo's categories are the desktop entry's, in its order.
entry_categories=$(sed -n 's/^Categories=//p' "$root/usr/share/applications/$id.desktop")
metainfo_categories=$(sed -n 's:.*<category>\(.*\)</category>.*:\1;:p' "$root/usr/share/metainfo/$id.metainfo.xml" \
    | tr -d '\n')
[[ -n $entry_categories && $entry_categories == "$metainfo_categories" ]] \
    && pass "the metainfo's categories are the desktop entry's: $entry_categories" \
    || fail "categories: the desktop entry's $entry_categories, the metainfo's $metainfo_categories"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
    && pass "appstreamcli validate" || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
for page in quorix quorix-sim; do
    warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] && pass "man page $page.1 renders without a warning" || fail "man page $page.1: $warnings"
done

# Hardened as Debian's own packages: bound at start with a read-only
# relocation table, a stack protector, and the C library's checked calls.
for program in quorix quorix-sim; do
    binary=$root/usr/bin/$program
    readelf -d "$binary" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "$program is not bound at start"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
    symbols=$(readelf --dyn-syms -W "$binary")
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
    grep -Eq ' __[a-z_0-9]+_chk(@|$)' <<<"$symbols" || fail "$program calls none of the checked C library functions"
done
pass "quorix and quorix-sim hardened"

# The installed program links nothing of the build tree.
for program in quorix quorix-sim; do
    libs=$(env -u LD_LIBRARY_PATH ldd "$root/usr/bin/$program")
    if grep -qF -e "$build" -e "not found" <<<"$libs"; then fail "$program: $libs"; fi
    if strings "$root/usr/bin/$program" | grep -qF "$build"; then fail "$program names the build tree"; fi
done

# Started from the root, in another folder, with a clean environment: the
# installed demonstration device on the loopback, the installed program
# against it until its state is read, then the grab.
mkdir -p "$work/run/home" "$work/run/settings"
cd "$work/run" || exit 1
clean_env=(env -i PATH=/usr/bin:/bin HOME="$work/run/home" QT_QPA_PLATFORM=offscreen)
# Both programs tell the package's version (without its Debian revision) and
# their usage, with no display at all.
for program in quorix quorix-sim; do
    out=$(env -i PATH=/usr/bin:/bin HOME="$work/run/home" "$root/usr/bin/$program" --version 2>&1)
    status=$?
    [[ $status == 0 && $out == "$program $(field Version | sed 's/-[^-]*$//')" ]] \
        || fail "$program --version: status $status, $out"
    out=$(env -i PATH=/usr/bin:/bin HOME="$work/run/home" "$root/usr/bin/$program" --help 2>&1)
    status=$?
    [[ $status == 0 && $out == "usage: $program "* ]] || fail "$program --help: status $status, $out"
done
pass "quorix and quorix-sim answer --version ($(field Version | sed 's/-[^-]*$//')) and --help without a display"
coproc SIM { exec "${clean_env[@]}" "$root/usr/bin/quorix-sim"; }
sim_pid=$SIM_PID
line=
if read -r -t 10 line <&"${SIM[0]}" && [[ $line == "listening 127.0.0.1:"* ]]; then
    "${clean_env[@]}" QUORIX_NO_USB=1 QUORIX_LOOPBACK_ONLY=1 QUORIX_SETTINGS_DIR="$work/run/settings" \
        QUORIX_DEVICE="127.0.0.1:${line##*:}" "$root/usr/bin/quorix" --exit-after-read 60000 \
        --grab "$work/run/grab.png" >"$work/run.log" 2>&1
    status=$?
    if ((status == 0)) && file -b "$work/run/grab.png" | grep -q "PNG image data, 1250 x 705"; then
        pass "the installed program read the device and grabbed its window"
    else
        cat "$work/run.log" >&2
        fail "the installed program: status $status, grab $(file -b "$work/run/grab.png" 2>&1)"
    fi
else
    fail "the installed quorix-sim did not start listening"
fi

if ((failures)); then
    echo "check-package: $failures checks failed" >&2
    exit 1
fi
echo "check-package: all checks passed"
