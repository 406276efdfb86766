#!/usr/bin/env bash
# Builds the Debian package from a configured build tree and checks it the way
# a desktop will meet it: unpacked into a temporary root, every installed file
# in place, the desktop entry and the metainfo through their validators, the
# man page rendered without a warning, and the installed program started from
# that root (offscreen, against the installed demonstration device) until its
# window is grabbed. Nothing of the build tree may be used by what runs.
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
root=$work/root
dpkg -x "$deb" "$root"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
diff <(cd "$root/usr" && find . -type f | sort) <(cd "$work/prefix" && find . -type f | sort) >&2 \
    && pass "cmake --install and the package install the same files" \
    || fail "cmake --install and the package differ"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ $(field Version) == "$version" || $(field Version) == "$version"-* ]] \
    && pass "version $(field Version)" || fail "version $(field Version), the program's is $version"
depends=$(field Depends)
for needed in iputils-ping fonts-liberation2 fonts-wqy-zenhei libqt6widgets6 libhidapi-hidraw0 libudev1 libc6; do
    [[ ",$depends," == *[\ ,]"$needed"[\ ,\(]* ]] || fail "Depends lacks $needed: $depends"
done
[[ -n $(field Section) ]] || fail "no Section"
(($(field Description | wc -l) >= 3)) || fail "the description has no long part"
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
    [[ -x $work/control/$script ]] && grep -q 'udevadm control --reload-rules' "$work/control/$script" \
        || fail "the $script script does not reload the udev rules"
done
pass "control: Section $(field Section), Depends $depends"

# Every file in its place.
for file in usr/bin/quorix usr/bin/quorix-sim "usr/share/applications/$id.desktop" \
    "usr/share/metainfo/$id.metainfo.xml" usr/share/man/man1/quorix.1 usr/lib/udev/rules.d/70-quorix.rules; do
    [[ -s $root/$file ]] || fail "missing /$file"
done
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    file -b "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" \
        || fail "icon ${size}x${size}: $(file -b "$icon" 2>&1)"
done
pass "installed files"

# The validators: hints are advice; warnings and errors fail.
out=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1)
status=$?
echo "$out" | grep -v ': hint: ' | grep -q . && status=1
((status == 0)) && pass "desktop-file-validate" || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
    && pass "appstreamcli validate" || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/quorix.1" 2>&1 >/dev/null)
[[ -z $warnings ]] && pass "man page renders without a warning" || fail "man page: $warnings"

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
