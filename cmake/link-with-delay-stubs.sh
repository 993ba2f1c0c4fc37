#!/usr/bin/env bash
# The linker launcher of the Windows build (cmake/JuceWindows.cmake): links a program whose system
# DLLs are delay-loaded, working around how ld treats import libraries (binutils bug 14339). ld
# keeps the code of an import library's member only when something names the member's function
# itself, not just its address slot (__imp_, which every dllimport call goes through): right for a
# plain import library, whose code is a jump nobody needs, but a delay-import library keeps there
# the stub that the slot starts out pointing at and that loads the DLL on the first call; dropped,
# the first call jumps into nothing. So the program is linked once, the link map says which
# delay-import members it pulled in for their slots, a small object names their stubs, and the
# program is linked again with it: it carries a stub for each delay-loaded function it uses, and
# for no other.
#   link-with-delay-stubs.sh ASSEMBLER LINK_COMMAND...
set -euo pipefail
assembler=$1
shift

output=
previous=
for argument in "$@"; do
    [ "$previous" = -o ] && output=$argument
    previous=$argument
done
[ -n "$output" ] || { echo "link-with-delay-stubs.sh: no -o in the link command" >&2; exit 1; }
work=$output.delay-stubs

"$@" -Wl,-Map="$work.map"

# The map's "Archive member included to satisfy reference by file (symbol)": a member's line
# ("lib<dll>-delay.a(member.o)"), then, on it or the next, the reference that pulled it in,
# "(_imp__Name@N)" for a slot.
{
    printf '    .section .rdata,"dr"\n'
    awk '/^Archive member included/ { inside = 1; next }
         /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { inside = 0 }
         ! inside { next }
         /^[^ \t]/ { member = $1 }
         member ~ /-delay\.a\(/ && $NF ~ /^\(_imp__.*\)$/ { print substr ($NF, 8, length ($NF) - 8) }' "$work.map" \
        | LC_ALL=C sort -u | sed 's/^/    .long _/'
} > "$work.s"
"$assembler" -c "$work.s" -o "$work.o"

"$@" "$work.o"
