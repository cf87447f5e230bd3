#!/usr/bin/env bash
# Checks the desktop entry and the metainfo under PREFIX/share: both pass their validators
# with nothing to report, and both name the program, its icon and each other by the one
# application id, so that a desktop shell can match the running window to its entry.
#
#     check-desktop-files.sh PREFIX APP_ID VERSION
set -euo pipefail

prefix=$1 id=$2 version=$3
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
status=0

fail() {
    echo "FAIL: $*" >&2
    status=1
}

# desktop-file-validate exits 0 on warnings and hints; it must have nothing to say.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[[ -z $report ]] || fail "desktop-file-validate reports: $report"

# Both exit non-zero on any warning or error; infos (such as an unknown top-level
# domain in the id) are allowed.
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
# The tree check also finds the desktop entry that the metainfo launches.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree failed"

key() {
    sed -n "s/^$1=//p" "$desktop"
}
[[ $(key Name) == "Velmora SMS" ]] || fail "Name is '$(key Name)'"
[[ $(key Exec) == velmora-sms ]] || fail "Exec is '$(key Exec)', not the bare program name"
[[ $(key Icon) == "$id" ]] || fail "Icon is '$(key Icon)', not the application id"
[[ $(key Categories) == *"Utility;"* ]] || fail "Categories '$(key Categories)' lack Utility"

grep -Fq "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -Fq "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "metainfo does not launch $id.desktop"
grep -Eq "<release version=\"${version//./\\.}\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" "$metainfo" \
    || fail "metainfo has no dated release $version"

exit $status
