#!/usr/bin/env bash
# A program folder whose path is longer than MAX_PATH (260 characters), remembered from an
# earlier installation: the installer must not crash or hang, and installs into it completely.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
trap 'wine_cleanup "$BASH_COMMAND"' EXIT
wine_env_setup long-path

program='C:'
for i in $(seq -w 1 9); do program+="\\A rather long folder name, number $i"; done
program+='\'
[ ${#program} -gt 260 ] || fail "the test folder is only ${#program} characters long"
reg_set 'HKCU\Software\Kestrune\Sorna' InstallDir "$program"
wineserver -w

start_installer
accept_and_complete "$window" "$installer"

# Wine takes paths this long: the installation is complete, reported without a failure, and
# every program is in place.
expect_equal "exit code" "$(log_exit_code "$(log_file install.log)")" 0
expect_report "$(log_file install.log)" "$(completion_report)"
expect_programs_intact "$(wine_unix_path "$program")"
[ -z "$(job_folders)" ] || fail "the job kept its temporary folder"
echo "long-path: ${#program} characters, installed completely"
