#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, checks its control fields
# and its file list, unpacks it into a scratch root, starts the unpacked program headless
# and on a virtual X display, and validates the unpacked desktop entry and metainfo.
#
#     package-test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail

build=$1 id=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
status=0

fail() {
    echo "FAIL: $*" >&2
    status=1
}

# CPack runs the install rules, which rewrite the build tree's install manifest; a source
# install's manifest is what uninstalling it needs, so it is put back afterwards.
manifest=$build/install_manifest.txt
[[ -e $manifest ]] && cp -p "$manifest" "$work/saved_manifest"
cleanup() {
    if [[ -e $work/saved_manifest ]]; then
        cp -p "$work/saved_manifest" "$manifest"
    else
        rm -f "$manifest"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
deb=$work/out/velmora-sms_${version}_${arch}.deb
if [[ ! -f $deb ]]; then
    ls -l "$work/out" >&2
    echo "FAIL: no $(basename "$deb")" >&2
    exit 1
fi

# Control fields.
field() {
    dpkg-deb -f "$deb" "$1"
}
expect() {
    local got
    got=$(field "$1")
    [[ $got == "$2" ]] || fail "$1 is '$got', expected '$2'"
}
expect Package velmora-sms
expect Version "$version"
expect Architecture "$arch"
expect Section utils
expect Recommends "qt6-translations-l10n, qt6-wayland, hunspell-it"
[[ $(field Maintainer) =~ ^[^\<\>]+\ \<[^\<\>@\ ]+@[^\<\>\ ]+\>$ ]] \
    || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
for lib in libc6 libqt6core6 libqt6widgets6; do
    [[ ", $depends" == *", $lib ("* ]] || fail "Depends lacks a versioned $lib: $depends"
done
# Every dependency names a package that this machine has, so apt-get can satisfy it.
while read -r name; do
    dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names '$name', which is not installed"
done < <(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/')

# File list: exactly these files, owned by root, the program executable and the rest not.
expected=(./usr/bin/velmora-sms
          "./usr/share/applications/$id.desktop"
          "./usr/share/metainfo/$id.metainfo.xml"
          ./usr/share/doc/velmora-sms/copyright)
for size in 16 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
listing=$(dpkg-deb -c "$deb")
if ! diff <(printf '%s\n' "${expected[@]}" | sort) \
          <(awk '$1 ~ /^-/ { print $6 }' <<<"$listing" | sort) >&2; then
    fail "the package's files differ from the expected list (< expected, > packaged)"
fi
while read -r mode owner _ _ _ path; do
    want=-rw-r--r--
    [[ $path == ./usr/bin/* ]] && want=-rwxr-xr-x
    [[ $mode == "$want" && $owner == root/root ]] || fail "$path is $mode $owner"
done < <(awk '$1 ~ /^-/' <<<"$listing")
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print "FAIL: directory " $6 " is " $1; bad = 1 }
     END { exit bad }' <<<"$listing" >&2 || status=1

# The unpacked program starts without a display and keeps running until it is stopped:
# timeout's 124 says it was still alive after two seconds.
root=$work/root
dpkg-deb -x "$deb" "$root"
rc=0
QT_QPA_PLATFORM=offscreen timeout -k 5 2 "$root/usr/bin/velmora-sms" >"$work/run.log" 2>&1 || rc=$?
if [[ $rc -ne 124 ]]; then
    cat "$work/run.log" >&2
    fail "the unpacked program ended with status $rc within two seconds of starting"
fi

# On X11 a desktop shell links a window to its entry through WM_CLASS, so the unpacked
# program's window must carry the entry's StartupWMClass.
entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
if window_class=$("$here/../../scripts/with-xvfb" 1280x1024x24 bash "$here/wm-class.sh" "$root/usr/bin/velmora-sms"); then
    [[ -n $entry_class && $window_class == "$entry_class "* ]] \
        || fail "the window's WM_CLASS is '$window_class', the entry's StartupWMClass '$entry_class'"
else
    fail "could not read the window's WM_CLASS under Xvfb"
fi

# The unpacked desktop files validate and are the ones the build tree holds.
"$here/check-desktop-files.sh" "$root/usr" "$id" "$version" || fail "unpacked desktop files"
for path in "${expected[@]}"; do
    case $path in
        ./usr/bin/*) continue ;;
        ./usr/share/doc/*) origin=$here/../../LICENSE ;;
        *) origin=$build/${path#./usr/} ;;
    esac
    cmp -s "$root/${path#./}" "$origin" || fail "$path differs from $origin"
done

[[ $status -eq 0 ]] && echo "velmora-sms_${version}_${arch}.deb: all checks passed"
exit $status
