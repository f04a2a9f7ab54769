#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into an empty prefix and builds tests/install/sample against it as a firmware
# project would: the C tables' bytes must be the command line's own, the files must be made again only
# when the font file or the options change (with Ninja where it is, and with Makefiles), and, where
# avr-gcc is, the same library must build for an ATmega328P with its tables in program memory.
#
# Usage: package_test.sh CMAKE BUILD_DIR SAMPLE_DIR FONT [AVR_GCC]
set -euo pipefail
cmake=$1 build=$2 sample=$3 font=$4 avr=${5:-}

root=$(mktemp -d "${TMPDIR:-/tmp}/digitstrip-package.XXXXXX")
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
cp "$font" "$root/face.ttf"
host=$root/host
configure() { "$cmake" -S "$sample" -B "$host" "${generator[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
    -DSAMPLE_FONT="$root/face.ttf" "$@" >"$root/configure.log" 2>&1 || { cat "$root/configure.log" >&2; exit 1; }; }
# Builds and tells whether the font's files were made.
made() { "$cmake" --build "$host" >"$root/build.log" 2>&1 || { cat "$root/build.log" >&2; exit 1; }
    grep -q "making the font files of clock-font" "$root/build.log"; }
# The bytes the command line itself writes for the characters.
expected() { "$prefix/bin/digitstrip-cli" export --font-file "$root/face.ttf" --size 16 --chars "$1" --form none \
    --bin - | od -An -v -tx1 | tr -d ' \n'; }

configure
made || fail "the first build made no font files"
shown=$("$host/show")
[ "$(head -1 <<<"$shown")" = "$(expected "0123456789:")" ] || fail "the C tables differ from the command line's bytes"
[ "$(tail -1 <<<"$shown")" = 11 ] || fail "the u8g2 font counts $(tail -1 <<<"$shown") glyphs, not 11"
[ -s "$host/digitstrip/clock-font/clock_font.bin" ] || fail "the raw bytes were not made"

! made || fail "a build with nothing changed made the font files again"
configure
! made || fail "configuring again with the same options made the font files again"
touch "$root/face.ttf"
made || fail "a changed font file did not make the font files again"
# A character given twice is drawn once: the repeated ":" does not fail the build.
configure -DSAMPLE_CHARS="0123456789:.:"
made || fail "changed characters did not make the font files again"
[ "$(head -1 <<<"$("$host/show")")" = "$(expected "0123456789:.")" ] || fail "the new characters' tables differ"
# The face's own advances: the command line's table, read from its C source.
configure -DSAMPLE_ADVANCE=glyph
made || fail "a changed advance did not make the font files again"
advances=$("$prefix/bin/digitstrip-cli" export --font-file "$root/face.ttf" --size 16 --chars "0123456789:." \
    --advance glyph --form none --name clock_font --c-source - |
    sed -n '/clock_font_advances\[12\] = {/,/}/p' | tr -d '\n' | sed 's/.*{ *//; s/, *}.*//; s/, */ /g')
[ "$(sed -n 3p <<<"$("$host/show")")" = "$advances" ] || fail "the advances differ from the command line's: $advances"

# The Makefile generator, for which a step whose files keep their times when their bytes stay the same
# looks out of date until its stamp says that it ran: a touched font file makes the files once, leaves
# their times alone, and the next build makes nothing.
makefiles=$root/makefiles
"$cmake" -S "$sample" -B "$makefiles" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$prefix" \
    -DSAMPLE_FONT="$root/face.ttf" >"$root/configure.log" 2>&1 || { cat "$root/configure.log" >&2; exit 1; }
# Builds and prints how often the font's files were made.
runs() { "$cmake" --build "$makefiles" >"$root/build.log" 2>&1 || { cat "$root/build.log" >&2; exit 1; }
    grep -c "making the font files of clock-font" "$root/build.log" || true; }
[ "$(runs)" = 1 ] || fail "with Makefiles, the first build did not make the font files once"
source_time=$(stat -c %y "$makefiles/digitstrip/clock-font/clock_font.c")
touch "$root/face.ttf"
n=$(runs)
[ "$n" = 1 ] || fail "with Makefiles, a changed font file made the font files $n times, not once"
[ "$(stat -c %y "$makefiles/digitstrip/clock-font/clock_font.c")" = "$source_time" ] ||
    fail "with Makefiles, a font file made again with the same bytes got a new time"
n=$(runs)
[ "$n" = 0 ] || fail "with Makefiles, a build after the font file changed made the font files again ($n times)"

if [ -n "$avr" ]; then
    "$cmake" -S "$sample" -B "$root/avr" "${generator[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
        -DSAMPLE_FONT="$root/face.ttf" -DSAMPLE_PROGMEM=ON -DCMAKE_SYSTEM_NAME=Generic \
        -DCMAKE_C_COMPILER="$avr" -DCMAKE_C_FLAGS="-mmcu=atmega328p -Os" \
        -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY >"$root/avr.log" 2>&1 &&
        "$cmake" --build "$root/avr" >>"$root/avr.log" 2>&1 || { cat "$root/avr.log" >&2; fail "the AVR build failed"; }
    library=$root/avr/libclock-font.a
    nm=${avr%gcc}nm
    if [ -f "$library" ]; then
        symbols=$("$nm" "$library")
        for symbol in clock_font_glyphs clock_font_u8g2_font; do
            grep -q " [TtRrDd] $symbol\$" <<<"$symbols" || fail "the AVR library lacks $symbol"
        done
        # Nothing of the tables in RAM: no .data or .rodata in the objects.
        size=${avr%gcc}size
        ram=$("$size" -A "$library" | awk '$1 == ".data" || $1 == ".rodata" { s += $2 } END { print s + 0 }')
        [ "$ram" = 0 ] || fail "the AVR library puts $ram bytes of tables in RAM"
    else
        fail "the AVR build made no $library"
    fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "The sample project builds against the installed package${avr:+, for the host and an ATmega328P}."
