# kx_add_test: FOCUS SHARDS 2
"""A column-list request of the new-report wizard through kxdevhost's --wizard from-columns: the
painter opened in the wizard's mode builds the report of the request's columns shaped by the
style's default clauses (the view's copy of the request keeps its column list, which --wizard
record shows with the rest of the record), and its source, written with --write-source,
compiles in gvtool; the IDE's report-writer variant (--mode 2) takes the style's report-writer
form. An empty or broken list gives the message "Cannot create Gridvale." and an
empty painter; names at and over the list's 259-character fields give a report or that
message, never a crash."""
import os
import random
import re

from kxcheck import Checks, run, run_share, temp_dir, windows_path

checks = Checks()


def source_of(path):
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        return f.read().decode("utf-16").replace("\r\n", "\n")


# The wizard request's fields in the record's order.
FIELDS = ["syntax", "style", "source_text", "style_options", "crosstab_rows", "crosstab_values", "crosstab_columns",
          "crosstab_static", "arguments_from_procedure", "result_set_description", "nested_report_names",
          "nested_report_count", "graph_category", "graph_values", "graph_series", "graph_title", "graph_type",
          "ole_target", "ole_group_by", "column_list", "parsed_column_list", "extra_text", "web_service_description"]
INI = "[Gridvale]\r\nnew_tabular_column_border=3D Lowered\r\nnew_grid_text_color=255\r\n"


def write_ini(folder):
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write(INI)
    return ini


def built_reports():
    with temp_dir() as folder:
        ini = write_ini(folder)
        cases = [("tabular", 11, "emp_id:number,last_name:string:30,salary:decimal:2,hire_date:date"),
                 ("grid, report-writer", -5, "emp_id:number,last_name"),
                 ("form", 3, "dept_id:number,dept_name:string:40")]
        args, saved = ["--ini", ini], []
        for number, (_, style, columns) in enumerate(cases):
            path = os.path.join(folder, "case%d.srd" % number)
            saved.append(path)
            args += ["--wizard", "from-columns", str(style), columns, "--write-source", path]
            args += ["--wizard", "record", "--close"] if number == 0 else ["--close"]
        empty = os.path.join(folder, "empty.srd")
        args += ["--wizard", "from-columns", "11", "-", "--write-source", empty, "--close"]
        # The report-writer variant of the IDE takes the style's report-writer form.
        writer = os.path.join(folder, "writer.srd")
        args += ["--mode", "2", "--wizard", "from-columns", "11", "emp_id:number", "--write-source", writer]
        _, out = run("kxdevhost", *args)
        lines = out.splitlines()
        checks.equal("every painter opened", lines.count("opened"), len(cases) + 2)
        checks.equal("the empty list refused", [l for l in lines if l.startswith("box Gridvale|Cannot")],
                     ["box Gridvale|Cannot create Gridvale.\\r\\n\\r\\n''"])
        record = [l for l in lines if re.match(r"\w+=", l)]
        checks.equal("the view's request: its fields in order", [l.split("=")[0] for l in record], FIELDS)
        checks.equal("the view's request keeps the column list and its parse", [
            l for l in record if l.split("=")[0] in ("style", "column_list", "parsed_column_list")
        ], ["style=11", "column_list=emp_id,number,\\tlast_name,string,30,\\tsalary,decimal,2,\\thire_date,date,\\t",
            "parsed_column_list=4"])
        for (label, style, columns), path in zip(cases, saved):
            text = source_of(path)
            names = [c.split(":")[0] for c in columns.split(",")]
            table = re.findall(r"column=\(type=\S+ .*?name=(\w+) dbname=", text)
            checks.equal(label + ": the table's columns", table, names)
            controls = re.findall(r"^column\(band=detail .*?name=(\w+) ", text, re.M)
            checks.equal(label + ": a column control each", sorted(controls), sorted(names))
            if style == 11:
                checks.true(label + ": the column border of the settings",
                            all('border="5"' in l for l in text.splitlines() if l.startswith("column(band=detail")))
            if style == -5:
                checks.true(label + ": the grid style", "processing=1" in text)
                checks.true(label + ": the text colour of the settings",
                            all('color="255"' in l for l in text.splitlines() if l.startswith("text(band=header")))
            code, _ = run("gvtool", windows_path(path), "-d", "gridvale.table.columns", check=False)
            checks.equal(label + ": gvtool compiles the source", code, 0)
        checks.true("the empty list: no columns", "column(band=detail" not in source_of(empty))
        plain, written = source_of(saved[0]), source_of(writer)
        checks.true("tabular: report units, no preview buttons",
                    "gridvale(units=0 " in plain and "print.preview.buttons=no" in plain)
        checks.true("report-writer variant: locale units and preview buttons",
                    "gridvale(units=2 " in written and "print.preview.buttons=yes" in written)


def random_lists():
    with temp_dir() as folder:
        ini = write_ini(folder)
        # Names at and over the fields of the list, types unknown, the list's ends broken.
        rng = random.Random(883)
        args = ["--ini", ini]
        count = 0
        for size in (1, 40, 258, 259, 260, 511, 512, 700):
            name = "c" + "".join(rng.choice("abcdefghij_0123456789") for _ in range(size - 1))
            args += ["--wizard", "from-columns", str(rng.choice([11, 5, 3, -11, 7])), name + ":string:" + str(size),
                     "--close"]
            count += 1
        for _ in range(6):
            text = "".join(rng.choice("ab:,\\t9-x") for _ in range(rng.randint(1, 60)))
            args += ["--wizard", "from-columns", str(rng.randint(-12, 12)), text, "--close"]
            count += 1
        code, out = run("kxdevhost", *args, check=False)
        checks.equal("random lists: no crash", code, 0)
        checks.equal("random lists: a painter each", out.splitlines().count("opened"), count)


run_share(built_reports, random_lists)
checks.done()
