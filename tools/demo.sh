#!/usr/bin/env bash
# The demo: builds a sample database through the ODBC driver from the Windows side, shows
# rows coming back, then lets the engine retrieve every example report from it, and writes
# what the engine makes of each report into build/demo/ (tools/demo_files.py: the control
# painted, the printed pages, the engine's PDF, the web page, XML with its XSD, CSV and XLS,
# each read back by its reader), with a stand-alone graph. The painted grouped report is
# kept as docs/images/demo-department_salaries.png. Called by ./kx demo after the build,
# with KX_BUILD_DIR exported and the build's wineserver up.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KX_BUILD_DIR:?KX_BUILD_DIR must name the build directory}
probe=$build/bin/odbcprobe.exe
[ -f "$probe" ] || { echo "demo: $probe is missing; build first" >&2; exit 1; }

demo=$build/demo
db=$demo/sample.db
mkdir -p "$demo"
rm -f "$db" "$db-journal"

# Windows programs take Windows paths; the SQLite driver, a Unix library under Wine,
# opens its Database path itself and so takes the Unix one.
script=$(WINEPREFIX=$build/wine WINEDEBUG=-all winepath -w "$top/examples/sample_db.sql" | tr -d '\r')
conn="DRIVER=SQLite3;Database=$db"

echo "== loading examples/sample_db.sql into $db through ODBC"
"$top/tools/wine-run" "$probe" "$conn" -f "$script"

echo "== headcount and average salary per department"
rows=$("$top/tools/wine-run" "$probe" "$conn" "
  SELECT d.dept_name AS department, d.location,
         COUNT(e.emp_id) AS headcount,
         ROUND(AVG(e.salary), 2) AS average_salary
  FROM department d LEFT JOIN employee e ON e.dept_id = d.dept_id
  GROUP BY d.dept_id, d.dept_name, d.location
  ORDER BY headcount DESC, d.dept_name")
if command -v column >/dev/null; then  # align the columns; the "N rows" line stays as is
  LC_ALL=C.UTF-8 column -t -s $'\t' <<<"$(sed '$d' <<<"$rows")"
  tail -n 1 <<<"$rows"
else
  printf '%s\n' "$rows"
fi

gvtool=$build/bin/gvtool.exe
[ -f "$gvtool" ] || { echo "demo: $gvtool is missing; build first" >&2; exit 1; }
# Every example report is compiled by the engine, retrieves its rows from the sample
# database through its own connection, and prints them (one row a line, tab-separated).
status=0
for source in "$top"/examples/reports/*.srd; do
  report=$(WINEPREFIX=$build/wine WINEDEBUG=-all winepath -w "$source" | tr -d '\r')
  echo "== ${source#"$top"/}: compiled, retrieved and its rows"
  if ! out=$("$top/tools/wine-run" "$gvtool" "$report" --preview --db ODBC "$conn" -r -d gridvale.data); then
    printf '%s\n' "$out"
    status=1
    continue
  fi
  printf '%s\n' "$out" | head -n 40
  # A retrieve that brought nothing prints a negative result and its reason.
  if printf '%s\n' "$out" | grep -qE '^-[0-9]+$'; then status=1; fi
  lines=$(printf '%s\n' "$out" | wc -l)
  [ "$lines" -le 40 ] || echo "... ($((lines - 40)) more lines)"
done

# Every file of every example report, read back on the Linux side by the system's Python,
# which has the readers' packages.
echo "== the files the engine writes, each read back by its reader"
(cd "$top" && /usr/bin/python3 tools/demo_files.py "$build" "$demo" "$db") || status=1
if [ -f "$demo/department_salaries.png" ]; then
  mkdir -p "$top/docs/images"
  cp "$demo/department_salaries.png" "$top/docs/images/demo-department_salaries.png"
fi
exit $status
