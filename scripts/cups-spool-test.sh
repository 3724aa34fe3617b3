#!/usr/bin/env bash
# The spooler driver end to end with a real print server: starts a CUPS server of its own
# (its own configuration, spool and socket in a temporary folder) with the cups-pdf printer,
# prints a page through the engine's KDSPOOL driver (which runs lp), and reads the PDF the
# server wrote. Where no server can start here, it says so and exits 77 (skipped).
# Usage: scripts/cups-spool-test.sh BUILD_DIR
set -uo pipefail
build=${1:-build-test}
skip() { echo "cups-spool-test: SKIPPED: $*"; exit 77; }

command -v cupsd >/dev/null || skip "cupsd is not installed (Debian: cups)"
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed (printer-driver-cups-pdf)"
command -v pdftotext >/dev/null || skip "pdftotext is not installed (poppler-utils)"
[ "$(id -u)" -eq 0 ] || skip "the cups-pdf backend runs only under a server started as root"
test_binary="$build/tests/platform/user/test_platform_user"
[ -x "$test_binary" ] || { echo "cups-spool-test: no $test_binary (build first)"; exit 1; }

root=$(mktemp -d /tmp/kordin-cups.XXXXXX)
# cups-pdf writes where its system settings say (/etc/cups/cups-pdf.conf: ${HOME}/PDF of the
# user who printed, the home of the account, not of the environment, which the test suite
# points elsewhere); the test looks there for the document it printed.
out="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
mkdir -p "$root/etc" "$root/spool" "$root/cache" "$root/log" "$root/run"
chmod 755 "$root"
socket="$root/run/cups.sock"
cat >"$root/etc/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$root/etc/cups-files.conf" <<CONF
ServerRoot $root/etc
RequestRoot $root/spool
CacheDir $root/cache
StateDir $root/run
TempDir $root/spool
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
CONF

cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" &
server=$!
cleanup() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$root"; }
trap cleanup EXIT
export CUPS_SERVER="$socket"
for _ in $(seq 50); do [ -S "$socket" ] && lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
lpstat -r >/dev/null 2>&1 || skip "the CUPS server did not start ($(tail -3 "$root/log/error_log" 2>/dev/null))"
lpadmin -p KordinPDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ||
  skip "the cups-pdf printer could not be added"
cupsenable KordinPDF 2>/dev/null; cupsaccept KordinPDF 2>/dev/null

KORDIN_CUPS_QUEUE=KordinPDF KORDIN_CUPS_OUT="$out" "$test_binary" --gtest_filter='Printers.SpoolerHandsThePdfToTheServer' \
  --gtest_also_run_disabled_tests
status=$?
[ $status -eq 0 ] && echo "cups-spool-test: passed"
exit $status
