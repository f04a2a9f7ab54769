#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into an empty prefix and checks what lands there: exactly the programs, the manual
# pages, the licence and changelog, the CMake package and, with the window, its manual page, desktop
# file, icon and metainfo; that the desktop file and the metainfo pass their validators and point at
# files that were installed; that the compressed files hold no name or time of their own and the
# licence's text is LICENSE's; and that the manual pages format without a warning and the command
# line's holds the installed command line's --help, every command's whole.
#
# Usage: install_test.sh CMAKE BUILD_DIR WINDOW(ON|OFF) DESKTOP_FILE_VALIDATE APPSTREAMCLI GROFF LICENSE
set -euo pipefail
cmake=$1 build=$2 window=$3 desktop_file_validate=$4 appstreamcli=$5 groff=$6 licence=$7

root=$(mktemp -d "${TMPDIR:-/tmp}/digitstrip-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

id=io.github.digitstrip.digitstrip
expected=(bin/digitstrip-cli share/man/man1/digitstrip-cli.1.gz share/doc/digitstrip/copyright
          share/doc/digitstrip/changelog.gz share/cmake/digitstrip/digitstripConfig.cmake
          share/cmake/digitstrip/digitstripConfigVersion.cmake share/cmake/digitstrip/digitstrip_add_font.cmake
          share/cmake/digitstrip/digitstrip_formats.cmake)
if [ "$window" = ON ]; then
    expected+=(bin/digitstrip share/man/man1/digitstrip.1.gz share/applications/$id.desktop
               share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/digitstrip.svg)
fi
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort); then
    fail "the installed files are not the expected ones (<: expected only, >: installed only)"
fi

if [ "$window" = ON ]; then
    desktop=$prefix/share/applications/$id.desktop
    report=$("$desktop_file_validate" "$desktop" 2>&1) && [ -z "$report" ] ||
        fail "desktop-file-validate $desktop: $report"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not an installed icon"
    # The whole tree: the metainfo's own checks, and that the desktop file it launches is there.
    report=$("$appstreamcli" validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $report"
fi

# The same bytes from every build of the same text: gzip's header with no file name (flags 0) and no time.
for file in $(cd "$prefix" && find . -name '*.gz' | sed 's|^\./||'); do
    header=$(od -An -tx1 -N8 "$prefix/$file" | tr -d ' \n')
    [ "$header" = 1f8b080000000000 ] || fail "$file is not gzip -n output (its header: $header)"
done

# The licence paragraph is LICENSE from its permission on, one space in, a blank line as " ."
sed -n '/^License: Expat$/,$p' "$prefix/share/doc/digitstrip/copyright" | tail -n +2 |
    sed 's/^ \.$//; s/^ //' >"$root/terms"
sed -n '/^Permission is hereby granted/,$p' "$licence" | diff - "$root/terms" >&2 ||
    fail "the copyright file's Expat text is not LICENSE's (<: LICENSE, >: copyright)"

for name in digitstrip-cli $([ "$window" = ON ] && echo digitstrip); do
    gzip -dc "$prefix/share/man/man1/$name.1.gz" >"$root/$name.1"
    report=$("$groff" -man -Tutf8 -ww -z "$root/$name.1" 2>&1) && [ -z "$report" ] ||
        fail "groff warns about $name.1: $report"
done
page=$root/digitstrip-cli.1

# Text as words separated by single spaces, with the hyphen and minus sign a groff may set for '-' and
# '\-' as the ASCII hyphen.
words() { sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g' | tr -s ' \t\n' '   ' | sed 's/^ //; s/ $//'; }
# One line per paragraph (a line length no paragraph reaches), no bold or underline.
manual=$("$groff" -man -Tutf8 -rLL=5000n -P-cbou "$page" 2>/dev/null | words)

cli=$prefix/bin/digitstrip-cli
tool_help=$("$cli" --help)
# The tool's help: every line, less a heading ("Options:") or a heading that starts it ("Usage: ").
while IFS= read -r line; do
    line=$(sed -E 's/^[A-Z][a-z]+( [a-z]+)?:( |$)//' <<<"$line" | words)
    [ -z "$line" ] || [[ "$manual" == *"$line"* ]] || fail "the manual page lacks this line of --help: $line"
done <<<"$tool_help"
# Every command the tool's help lists: its whole help, from its usage line on.
verbs=$(sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$tool_help")
[ -n "$verbs" ] || fail "the tool's --help lists no commands"
for verb in $verbs; do
    help=$("$cli" "$verb" --help | sed '1s/^Usage: //' | words)
    [[ "$manual" == *"$help"* ]] || fail "the manual page lacks the help of '$verb', or has it changed: $help"
done

[ "$failures" -eq 0 ] || exit 1
echo "Installed as expected: ${#expected[@]} files, $(wc -w <<<"$verbs") commands in the manual page."
