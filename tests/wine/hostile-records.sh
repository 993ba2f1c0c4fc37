#!/usr/bin/env bash
# What a standard user's own programs can change steers nothing that the elevated installer and
# uninstaller do:
# 1. TEMP and TMP name a folder that is a link: the installer unpacks nothing below it (an
#    installation with a failure keeps what it unpacked, in the system's temporary folder).
# 2. After the installation, install.xml and the remembered choices in the user's registry name
#    a canary folder for the programs and every plug-in row, and the canary holds files of the
#    installed names; a folder above content files is now a link to a second canary that holds
#    the same files. The silent removal takes the real installation, and no canary file changes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
trap 'wine_cleanup "$BASH_COMMAND"' EXIT
wine_env_setup hostile-records

program='C:\Program Files (x86)\Kestrune\Sorna\'
plugins='C:\Program Files (x86)\VstPlugins\'
vst3='C:\Program Files (x86)\Common Files\VST3\'
documents=$(probe folder personal)
appdata=$(probe folder appdata)
content=$(wine_unix_path "$documents\\Kestrune\\Sorna")

# Every file below a folder with its checksum, so that a change to any byte shows.
contents() { (cd "$1" && find . -type f -exec md5sum {} + | LC_ALL=C sort); }

# 1. The user's TEMP and TMP lead through a link to a folder elsewhere.
linked_temp=$WINE_ROOT/linked-temp
mkdir -p "$linked_temp"
ln -s "$linked_temp" "$(wine_unix_path 'C:\UserTemp')"
reg_set 'HKCU\Environment' TEMP 'C:\UserTemp'
reg_set 'HKCU\Environment' TMP 'C:\UserTemp'
wineserver -w
expect_equal "the user's temporary folder" "$(probe folder temp)" 'C:\UserTemp\'

# A folder where the shortcut goes makes the job keep what it unpacked, for a look.
blocker=$(wine_unix_path "$(probe folder desktop)\\Sorna.lnk")
mkdir "$blocker"
install_to_report
rmdir "$blocker"
expect_report "$(log_file install.log)" "$(completion_report "Failed to save shell link.")"
expect_programs_intact "$(wine_unix_path "$program")"
[ -z "$(find "$linked_temp" -mindepth 1)" ] || fail "the installer wrote below the linked TEMP:
$(find "$linked_temp" -mindepth 1)"
[ "$(job_folders | wc -l)" = 1 ] || fail "the job did not keep its folder in the system's temporary folder"

# 2. A canary folder named by every remembered choice, with files of the installed names.
canary=$(wine_unix_path 'C:\canary')
mkdir -p "$canary"
for name in Sorna.dll Sorna64.vst3 Sorna.exe ipp_srn.dll Uninstall.exe; do
    echo "canary $name" > "$canary/$name"
done
settings=$(wine_unix_path "$appdata\\Kestrune\\Sorna\\install.xml")
[ -f "$settings" ] || fail "no install.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<SornaProperties InstalledVersion="1.8" InstallDir="C:\\canary\\" PluginInstallDir="C:\\canary\\" FormatA="vst32" PluginInstallDir2="C:\\canary\\" FormatB="vst3_64" PluginInstallDir3="C:\\canary\\" FormatC="vst3_32"/>\r\n' > "$settings"
for name in InstallDir PluginInstallDir PluginInstallDir2 PluginInstallDir3; do
    reg_set 'HKCU\Software\Kestrune\Sorna' "$name" 'C:\canary\'
done

# The factory presets' folder, moved aside for a link to a folder of the same files.
second_canary=$WINE_ROOT/second-canary
mv "$content/presets" "$WINE_ROOT/presets-aside"
cp -a "$WINE_ROOT/presets-aside" "$second_canary"
ln -s "$second_canary" "$content/presets"
contents "$canary" > "$WINE_ROOT/canary.before"
contents "$second_canary" > "$WINE_ROOT/second-canary.before"
[ -s "$WINE_ROOT/second-canary.before" ] || fail "no presets were installed"

command=$(value "$uninstall_entry\\UninstallString")
[ -n "$command" ] || fail "no uninstall entry"
code=$(exit_code_of "$command /S")
wineserver -w
expect_equal "exit code of the removal" "$code" 0

contents "$canary" | diff "$WINE_ROOT/canary.before" - >&2 || fail "the removal changed the canary folder"
contents "$second_canary" | diff "$WINE_ROOT/second-canary.before" - >&2 || fail "the removal changed the linked canary"

# The real installation is gone: but for the link and the folders that hold it, nothing is left.
for place in "$program" "${plugins}Sorna.dll" "${vst3}Sorna.vst3" "$(probe folder desktop)\\Sorna.lnk"; do
    [ ! -e "$(wine_unix_path "$place")" ] || fail "$place was not removed"
done
left=$(cd "$content" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
expect_equal "what stayed in the content folder" "$left" "./presets "
! wine reg query "$uninstall_entry" /reg:32 >/dev/null 2>&1 || fail "the uninstall entry stayed"
echo "hostile-records: nothing was unpacked through the linked TEMP; the removal took the installation and no canary"
