#!/usr/bin/env bash
# A running earlier version keeps "Sorna.exe" open in the program folder (no sharing) while the
# job moves the new one there: the move fails and is reported, the open file is left alone, and
# the job goes on with everything else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
trap 'wine_cleanup "$BASH_COMMAND"' EXIT
wine_env_setup held-file

program='C:\Program Files (x86)\Kestrune\Sorna\'
held=$(wine_unix_path "${program}Sorna.exe")
mkdir -p "$(dirname "$held")"
echo "the running earlier version" > "$held"

wine "$SORNA_WINE_PROBE" hold "${program}Sorna.exe" 600 > "$WINE_ROOT/hold.out" 2>/dev/null &
for _ in $(seq 100); do grep -q held "$WINE_ROOT/hold.out" 2>/dev/null && break; sleep 0.2; done
grep -q held "$WINE_ROOT/hold.out" || fail "the helper could not hold the file open"

install_to_report

# The open file is untouched, the new executable is still in the temporary folder (kept because
# the report has a failure), and the steps after the move were done.
echo "the running earlier version" | cmp -s - "$held" || fail "the held file was replaced or changed"
unpacked=$(job_folders)
[ "$(wc -l <<< "$unpacked")" = 1 ] && [ -f "$(wine_unix_path "$unpacked\\Sorna.exe")" ] \
    || fail "the executable left the temporary folder"
for name in ipp_srn.dll ipp_srn64.dll Uninstall.exe; do
    [ -f "$(wine_unix_path "$program$name")" ] || fail "$name was not installed after the failed move"
done

# The report names the failed move, with the job's own folder, and nothing else.
expect_equal "exit code" "$(log_exit_code "$(log_file install.log)")" 1
expect_report "$(log_file install.log)" "$(completion_report "Failed to move executable from $unpacked\\Sorna.exe to ${program}Sorna.exe.")"
echo "held-file: the move failed and was reported; the held file is intact; the job went on"
