#!/usr/bin/env bash
# What our three programs import when Windows loads them, read from their import tables with
# mingw's objdump: kernel32, msvcrt and ntdll only, which Windows maps from the system folder
# whatever stands beside a program. Every other system DLL must be delay-loaded through
# platform/windows/SystemDllsOnly.cpp, which takes it from the system folder; a DLL named here
# would be looked for in the program's own folder first. (Under Wine the DLL search is narrowed
# either way, so the admin-rights test alone could not tell.) Needs no Wine.
set -euo pipefail
: "${SORNA_WINDOWS_BUILD_DIR:?}" "${SORNA_INSTALLER_EXE:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
allowed=" kernel32.dll msvcrt.dll ntdll.dll "

for program in "$SORNA_INSTALLER_EXE" "$SORNA_WINDOWS_BUILD_DIR/Uninstall.exe" "$SORNA_WINDOWS_BUILD_DIR/demo/Sorna.exe"; do
    name=$(basename "$program")
    table=$(i686-w64-mingw32-objdump -p "$program") || fail "objdump cannot read $name"
    dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$table" | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort -u | tr '\n' ' ')
    # Every program imports kernel32: a table read as empty would prove nothing.
    [[ " $dlls" == *" kernel32.dll "* ]] || fail "$name's import table names no kernel32.dll: '$dlls'"
    for dll in $dlls; do
        [[ $allowed == *" $dll "* ]] || fail "$name imports $dll when it is loaded (only$allowed)"
    done
    echo "$name imports: $dlls"
done
echo "imports: the three programs import kernel32, msvcrt and ntdll only when they are loaded"
