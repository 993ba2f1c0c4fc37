#!/usr/bin/env bash
# An update over an earlier installation keeps the user's work and leaves nothing stale. Install
# with one plug-in folder; change a factory preset and add a preset of one's own; install again
# with another plug-in folder: both presets stay byte for byte, the report names the changed one,
# and the first folder's plug-in goes. The silent removal then leaves only the user's two presets
# and the folders that hold them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
trap 'wine_cleanup "$BASH_COMMAND"' EXIT
wine_env_setup reinstall

program='C:\Program Files (x86)\Kestrune\Sorna'
first='C:\Plug-ins A'
second='C:\Plug-ins B'
presets=$(wine_unix_path "$(probe folder personal)\\Kestrune\\Sorna\\presets")

# The file tree, the Windows folder aside, which the product leaves to the system.
tree() { find "$WINEPREFIX/drive_c" "$HOME" \( -path "$WINEPREFIX/drive_c/windows" -o -path "$WINEPREFIX/drive_c/logs" \) -prune -o -printf '%y %P\n' | LC_ALL=C sort; }

# Installs silently into the plug-in folder $1, logging to $2; prints the exit code.
install_into() # plug-in folder, log
{
    exit_code_of "\"$SORNA_INSTALLER_EXE\" /VERYSILENT /DIR=\"$program\" /PLUGIN=vst32,\"$1\" /LOG=\"$(install_log "$2")\""
    wineserver -w
}

install_log first.log >/dev/null
wineserver -w
tree > "$WINE_ROOT/before.tree"

expect_equal "exit code of the first installation" "$(install_into "$first" first.log)" 0
[ -f "$(wine_unix_path "$first\\Sorna.dll")" ] || fail "no plug-in in $first"

changed=$(find "$presets" -maxdepth 1 -name '*.srn' | LC_ALL=C sort | sed -n 1p)
[ -n "$changed" ] || fail "no factory preset was installed"
echo "the user's own sound" > "$changed"
own="$presets/My own pad.srn"
echo "my pad" > "$own"
md5sum "$changed" "$own" > "$WINE_ROOT/presets.md5"

expect_equal "exit code of the second installation" "$(install_into "$second" second.log)" 0
md5sum -c --quiet "$WINE_ROOT/presets.md5" >&2 || fail "the second installation changed the user's presets"
[ ! -e "$(wine_unix_path "$first")" ] || fail "the first plug-in folder stayed: $(ls -A "$(wine_unix_path "$first")")"
cmp -s <(unzip -p "$SORNA_PAYLOAD_ZIP" Sorna.dll) "$(wine_unix_path "$second\\Sorna.dll")" || fail "no plug-in in $second"
for name in Sorna.exe ipp_srn.dll Uninstall.exe; do
    cmp -s <(unzip -p "$SORNA_PAYLOAD_ZIP" "$name") "$(wine_unix_path "$program\\$name")" || fail "$name is not installed intact"
done
changed_windows="$(probe folder personal)\\Kestrune\\Sorna\\presets\\$(basename "$changed")"
expect_equal "the second installation's report" "$(log_report "$(log_file second.log)")" \
    "$(completion_report)
These files you changed were kept as they are:
$changed_windows"

# The removal as the programs list runs it silently.
quiet=$(value "$uninstall_entry\\QuietUninstallString")
[ -n "$quiet" ] || fail "no QuietUninstallString"
code=$(exit_code_of "$quiet /LOG=\"$(install_log removal.log)\"")
wineserver -w
expect_equal "exit code of the removal" "$code" 0
expect_equal "the removal's report" "$(log_report "$(log_file removal.log)")" \
    "Report: Sorna was removed
These stayed:
$changed_windows (kept: changed since it was installed)
$(probe folder personal)\\Kestrune\\Sorna\\presets\\$(basename "$own") (kept: not placed by the installer)"
md5sum -c --quiet "$WINE_ROOT/presets.md5" >&2 || fail "the removal changed the user's presets"

# As before, but for the two presets and the folders that hold them.
documents=$(realpath "$presets/../../..")
tree | grep -v '^. Kestrune\(/\|$\)' | diff "$WINE_ROOT/before.tree" - >&2 || fail "the removal left more than the user's presets, or took more"
expect_equal "what stayed of the content" "$(cd "$documents" && find Kestrune | LC_ALL=C sort)" \
    "$(printf '%s\n' Kestrune Kestrune/Sorna Kestrune/Sorna/presets "Kestrune/Sorna/presets/$(basename "$changed")" \
              "Kestrune/Sorna/presets/$(basename "$own")" | LC_ALL=C sort)"
echo "reinstall: the user's presets stayed, the first folder's plug-in went, and the removal left only the user's presets"
