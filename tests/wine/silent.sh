#!/usr/bin/env bash
# The installer unattended, as an administrator deploys it: the real program, started with a
# command line as Windows hands it over, into folders with non-ASCII names and blanks. A command
# line or a log it cannot use ends it before anything is installed. /SILENT shows the progress
# window and nothing else, /VERYSILENT nothing at all; both install what the command line says
# and log the report. The uninstall entry names its silent form, which then runs as given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
trap 'wine_cleanup "$BASH_COMMAND"' EXIT
wine_env_setup silent

# Given without their closing backslashes: before a closing quote, Windows reads \" as a quote.
program='C:\Программы José\Kestrune Sorna'
plugins='C:\Plug-ins Ñandú\VST 64'
installer='C:\Downloads\SornaInstaller.exe'
mkdir -p "$(wine_unix_path 'C:\Downloads')"
cp "$SORNA_INSTALLER_EXE" "$(wine_unix_path "$installer")"
log=$(install_log silent.log)
options="/DIR=\"$program\" /plugin=VST64,\"$plugins\" /NoShortcut /LOG=\"$log\""
wineserver -w

# Runs the command line $1 as the programs list runs one and prints its exit code; the titles
# of the windows that showed meanwhile go to the file $2 ("(no title)" for a window without one).
run_watched()
{
    local before runner id
    before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
    wine "$SORNA_WINE_PROBE" run "$1" > "$WINE_ROOT/run.out" 2>/dev/null &
    runner=$!
    : > "$2"
    while kill -0 "$runner" 2>/dev/null; do
        for id in $(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '' 2>/dev/null | sort)); do
            { xdotool getwindowname "$id" 2>/dev/null || true; } | sed 's/^$/(no title)/' >> "$2"
        done
        sleep 0.1
    done
    wait "$runner" || true
    wineserver -w
    sort -u -o "$2" "$2"
    tr -d '\r' < "$WINE_ROOT/run.out" | sed -n 's/^exit=//p'
}

# Refused before anything is installed: an option it does not know (the log says so), and a
# log reached through a link, which is not even created.
expect_equal "exit code with an unknown option" "$(run_watched "\"$installer\" /VERYSILENT /QUIET /LOG=\"$log\"" "$WINE_ROOT/shown-0.txt")" 5
expect_equal "the log of the unknown option" "$(tr -d '\r' < "$(log_file silent.log)" | sed -n '4,$p')" \
    "Bad command line: /QUIET is not an option of the installer
Exit code: 5 (bad command line)"
ln -s "$WINEPREFIX/drive_c/logs" "$WINEPREFIX/drive_c/linked"
expect_equal "exit code with a log through a link" \
    "$(run_watched "\"$installer\" /VERYSILENT /LOG=C:\\linked\\link.log" "$WINE_ROOT/shown-0.txt")" 5
[ ! -e "$(log_file link.log)" ] || fail "the log was created through the link"
[ ! -e "$(wine_unix_path "$program")" ] && [ ! -e "$(wine_unix_path "$plugins")" ] || fail "a refused run installed something"

# Silent: only the progress window shows (with the windows without a title that draw its shadow).
expect_equal "exit code of the silent installation" "$(run_watched "\"$installer\" /SILENT $options" "$WINE_ROOT/shown-silent.txt")" 0
expect_equal "windows of the silent installation" "$(grep -vx '(no title)' "$WINE_ROOT/shown-silent.txt")" "Installation Progress"

# Very silent: nothing shows.
expect_equal "exit code of the very silent installation" "$(run_watched "\"$installer\" /VERYSILENT $options" "$WINE_ROOT/shown-verysilent.txt")" 0
expect_equal "windows of the very silent installation" "$(cat "$WINE_ROOT/shown-verysilent.txt")" ""

expect_programs_intact "$(wine_unix_path "$program")"
cmp -s <(unzip -p "$SORNA_PAYLOAD_ZIP" Sorna64.dll) "$(wine_unix_path "$plugins\\Sorna64.dll")" || fail "Sorna64.dll is not installed intact"
[ ! -e "$(wine_unix_path "$(probe folder desktop)\\Sorna.lnk")" ] || fail "a desktop shortcut was made"
[ ! -e "$(wine_unix_path 'C:\Program Files (x86)\VstPlugins')" ] || fail "the default plug-in folder was used"

log_text=$(tr -d '\r' < "$(log_file silent.log)")
expect_equal "the options as understood" "$(grep '^Options: ' <<< "$log_text" | sed -n '$p')" \
    "Options: /VERYSILENT /DIR=\"$program\" /PLUGIN=vst64,\"$plugins\" /NOSHORTCUT /LOG=\"$log\""
expect_equal "the exit codes logged" "$(grep '^Exit code: ' <<< "$log_text")" \
    "Exit code: 5 (bad command line)
Exit code: 0 (installed)
Exit code: 0 (installed)"
expect_report "$(log_file silent.log)" "$(completion_report)"

# The uninstall entry: its silent form, and the day in the form Programs and Features reads.
quiet=$(value "$uninstall_entry\\QuietUninstallString")
expect_equal "QuietUninstallString" "$quiet" "\"$program\\Uninstall.exe\" /S"
expect_equal "InstallLocation" "$(value "$uninstall_entry\\InstallLocation")" "$program\\"
date=$(value "$uninstall_entry\\InstallDate")
[[ $date =~ ^[0-9]{8}$ ]] && [ "$date" -le "$(date +%Y%m%d)" ] && [ "$date" -ge "$(date -d yesterday +%Y%m%d)" ] \
    || fail "InstallDate $date is not today as YYYYMMDD"

# The silent uninstall as the entry gives it, with a log: nothing shows, and everything goes.
expect_equal "exit code of the quiet uninstall" \
    "$(run_watched "$quiet /LOG=\"$(install_log uninstall.log)\"" "$WINE_ROOT/shown-uninstall.txt")" 0
expect_equal "windows of the quiet uninstall" "$(cat "$WINE_ROOT/shown-uninstall.txt")" ""
expect_report "$(log_file uninstall.log)" "Report: Sorna was removed"
expect_equal "the uninstaller's exit code logged" "$(log_exit_code "$(log_file uninstall.log)")" 0
[ ! -e "$(wine_unix_path "$program")" ] || fail "the programs folder is still there"
! wine reg query "$uninstall_entry" /reg:32 >/dev/null 2>&1 || fail "the uninstall entry is still there"
echo "silent: refused what it could not use; /SILENT showed only its progress window, /VERYSILENT nothing; the quiet uninstall removed it all"
