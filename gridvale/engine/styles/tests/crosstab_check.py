"""A crosstab report over a SQLite table (gvtool --crosstab-def): it retrieves its source
rows, computes the cells (sums, nulls where a row key has no row for a column value),
makes one data column per distinct column value, and warns once when the column values
do not fit 300 columns. The definition's lists read back through external slot 111
(gvtool --crosstab-lists). A new definition given at run time (gvtool --crosstab-define)
rebuilds the same report in place by it, static in static mode and dynamic otherwise:
its columns and cells read back. Source names name the source columns on every
retrieve. A generated crosstab
retrieves again from its source (kept, or made from its SELECT when it was read from its
syntax, also in the generator's form without crosstabdata texts), with its retrieval
arguments bound as values."""
import os
import re

import kxcheck

REPORT = """release 17;
gridvale(units=0 processing=4)
header(height=24)
summary(height=0)
footer(height=0)
detail(height=20)
table(column=(type=char(10) name=region dbname="region")
 column=(type=long name=year dbname="year")
 column=(type=number name=amount dbname="amount")
 retrieve="select region, year, amount from sales")
{crosstab}
"""
CROSSTAB = 'crosstab(band=foreground columns="year" rows="region" values="{values}" crosstabonly=yes)'

# A report of its own rows (two countries over two years) with a crosstab definition.
GRAND_TOTAL_ROW = """release 17;
gridvale(units=0 processing=0)
header(height=72)
detail(height=72)
table(column=(type=char(40) name=country dbname="country")
 column=(type=long name=yr dbname="yr")
 column=(type=decimal(2) name=amount dbname="amount"))
column(band=detail id=1 x="9" y="4" height="60" width="600" name=country)
crosstab(band=foreground columns="yr" rows="country" values="sum(amount for crosstab)" sourcenames="country, yr, amount")
data("Brazil", 2024, 0.10, "Brazil", 2024, 0.20, "Brazil", 2025, 1.00, "Chile", 2024, 2.00, "Chile", 2025, 3.00)
"""


# A dynamic crosstab in the form the generator writes over the sales table: its row
# column and one data column as the template of each year's column, no crosstabdata
# texts. Its definition names source columns the report does not have.
GENERATED_FORM = """release 17;
gridvale(units=0 processing=4 crosstab.dynamic=yes)
header[1](height=24)
header[2](height=24)
summary(height=24)
detail(height=20)
table(column=(type=char(10) name=region dbname="region")
 column=(type=number name=amount dbname="amount")
 {crosstabdata}retrieve="select region, year, amount from sales" sort="region A")
text(name=region_t band=header[2] x="9" y="4" height="16" width="100" text="Region")
text(name=amount_t band=header[2] x="118" y="4" height="16" width="80" text="@year")
column(name=region band=detail id=1 x="9" y="4" height="16" width="100")
column(name=amount band=detail id=2 x="118" y="4" height="16" width="80")
compute(name=grand_sum_amount band=detail x="207" y="4" height="16" width="80" expression="crosstabsum(1)")
crosstab(band=foreground columns="year" rows="region" values="sum(amount for crosstab)" sourcenames="region, year, amount" crosstabonly=yes)
"""


def load(connect, folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    kxcheck.run("odbcprobe", connect, "-f", kxcheck.windows_path(path), "select 1")


def gvtool(folder, name, connect, values, *operations, crosstab=CROSSTAB, report=REPORT):
    path = os.path.join(folder, name + ".srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write(report.replace("{crosstab}", crosstab).replace("{values}", values))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), "--db", "ODBC", connect, "-r", *operations)
    return out.splitlines()


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        connect = "DRIVER=SQLite3;Database=" + os.path.join(folder, "sales.db")
        rows = [("east", 2000, 1), ("east", 2000, 2), ("east", 2001, 5), ("west", 2002, 7), ("a_b", 2000, 10)]
        load(connect, folder, "sales.sql",
             "create table sales (region varchar(10), year integer, amount double precision);\n" +
             "".join(f"insert into sales values ('{r}', {y}, {a});\n" for r, y, a in rows))
        out = gvtool(folder, "dynamic", connect, "sum(amount for crosstab)", "--crosstab-def", "dynamic",
                     "-d", "gridvale.column.count", "-d", "#1.name #2.name #3.name #4.name",
                     "-d", "gridvale.table.crosstabdata", "-d", "gridvale.crosstab.columns",
                     "-d", "evaluate('region', 2) evaluate('amount', 2) evaluate('amount_1', 2)",
                     "-d", "evaluate('isnull(amount_2)', 2) evaluate('amount_2', 3)",
                     "-d", "grand_sum_amount.expression grand_sum_amount_t.text evaluate('grand_sum_amount', 2)")
        checks.equal("the retrieve, the generated crosstab and its columns",
                     out[:7], ["5", "1", "4", "region", "amount", "amount_1", "amount_2"])
        checks.equal("its crosstabdata and definition", out[7:9], ["2000\t2001\t2002", "year"])
        checks.equal("its cells", out[9:14], ["east", "3", "5", "true", "7"])
        checks.equal("its grand total", out[14:], ["crosstabsum(1)", "Grand Total ", "8"])

        # A generated crosstab retrieves from the database whether or not its table holds
        # crosstabdata texts: it is known as one before its first retrieve (it takes
        # crosstab.staticmode), computes from its SELECT and grows a column per year.
        for texts in ("", 'crosstabdata="2000" '):
            path = os.path.join(folder, "generated_form.srd")
            with open(path, "w", encoding="utf-8") as f:
                f.write(GENERATED_FORM.replace("{crosstabdata}", texts))
            out = kxcheck.run("gvtool", kxcheck.windows_path(path), "--db", "ODBC", connect, "--messages",
                              "-d", "gridvale.crosstab.staticmode", "-r", "-m", "gridvale.crosstab.staticmode=yes",
                              "-d", "gridvale.column.count #4.name gridvale.table.crosstabdata amount_2_t.text",
                              "-d", "evaluate('region', 2) evaluate('amount', 2) evaluate('amount_1', 2)",
                              "-d", "evaluate('isnull(amount_2)', 2) evaluate('grand_sum_amount', 2)")[1]
            checks.equal(f"a generated crosstab retrieved, {texts or 'no crosstabdata'}", out.splitlines(),
                         ["no", "3", "", "4", "amount_2", "2000\t2001\t2002", "2002", "east", "3", "5", "true", "8"])

        # A new definition keeps the look of what it matches: the row column by its name,
        # each data column by its value's expression.
        out = gvtool(folder, "look", connect, "sum(amount for crosstab)", "--crosstab-def", "dynamic",
                     "-m", "amount.color=255 region.font.weight=700",
                     "--crosstab-define", "year", "region", "sum(amount for crosstab), count(amount for crosstab)",
                     "-d", "amount.color amount_1.color amount_2.color region.font.weight")
        checks.equal("the look a new definition keeps", out, ["5", "1", "", "0", "255", "0", "255", "700"])

        # Two column levels: the value header and the column expressions' names in the
        # top header band, each year above the run of its quarters (as wide as the run and
        # a pixel), a label above each subtotal; the generator's blank subtotal headings
        # in the last band are gone.
        two = ('crosstab(band=foreground columns="year, amount" rows="region" '
               'values="count(amount for crosstab)" crosstabonly=yes)')
        out = gvtool(folder, "levels", connect, "", "--crosstab-def", "static",
                     "-d", "gridvale.table.crosstabdata(1)",
                     "-d", "obj_1.text obj_1.band obj_2.text obj_3.text obj_3.band",
                     "-d", "obj_4.text obj_4.band obj_4.x amount.x amount_2.x amount_2.width obj_4.width",
                     "-d", "obj_5.text obj_5.width amount_3.width",
                     "-d", "obj_7.text obj_7.band obj_7.x count_amount.x obj_7.width count_amount.width",
                     "-d", "grand_count_amount_t.text count_amount_t.text", crosstab=two)
        checks.equal("the level texts of a static crosstab", out[:10],
                     ["5", "1", "2000 3\t2001 1\t2002 1", "Count Of Amount", "header[1]", "Year", "Amount",
                      "header[1]", "2000", "header[2]"])
        x, left, run_x, run_width, width = (int(v) for v in out[10:15])
        checks.equal("2000 stands above its three columns, as wide as they are and a pixel",
                     [x, width], [left, run_x + run_width - left + 5])
        checks.equal("2001 above its one column", out[15:17], ["2001", out[17]])
        checks.equal("a subtotal's label", out[18:24],
                     ["2000 Count Of Amount", "header[2]", out[21], out[21], out[23], out[23]])
        checks.equal("blank subtotal headings removed", out[24:], ["Grand Total !"])

        # A row expression and a value that are no names: row_column and val, and a grand
        # total for the aggregate value only.
        unnamed = ('crosstab(band=foreground columns="year" rows="upper(region)" '
                   'values="sum(amount for crosstab), amount * 2" crosstabonly=yes)')
        out = gvtool(folder, "unnamed", connect, "", "--crosstab-def", "dynamic", "-d", "gridvale.column.count",
                     "-d", "#1.name #2.name #3.name row_column_t.text grand_sum_amount.expression",
                     "-d", "evaluate('row_column', 2) evaluate('grand_sum_amount', 2) evaluate('val_2', 3)",
                     "-d", "grand_sum_val.x", crosstab=unnamed)
        checks.equal("generated names", out, ["5", "1", "7", "row_column", "amount", "val", "upper(region)",
                                              "crosstabsum(1)", "EAST", "8", "14", "!"])

        # A new definition swaps the roles: one data column per region, a row per year.
        out = gvtool(folder, "define", connect, "sum(amount for crosstab)",
                     "--crosstab-define", "region", "year", "count(amount for crosstab)",
                     "-d", "gridvale.column.count", "-d", "#1.name #2.name #3.name #4.name",
                     "-d", "gridvale.table.crosstabdata",
                     "-d", "gridvale.crosstab.columns gridvale.crosstab.rows gridvale.crosstab.values",
                     "-d", "evaluate('year', 1) evaluate('amount', 1) evaluate('amount_1', 1)",
                     "-d", "evaluate('isnull(amount_2)', 1)",
                     "-d", "evaluate('isnull(amount_1)', 3) evaluate('amount_2', 3)")
        checks.equal("the rebuilt crosstab's columns", out[:8],
                     ["5", "0", "4", "year", "amount", "amount_1", "amount_2", "a_b\teast\twest"])
        checks.equal("its definition", out[8:11], ["region", "year", "count(amount for crosstab)"])
        checks.equal("its cells", out[11:], ["2000", "1", "2", "true", "true", "1"])
        # The generated crosstab keeps the rows it was computed from: a new definition
        # given to it computes from them.
        out = gvtool(folder, "again", connect, "sum(amount for crosstab)", "--crosstab-def", "dynamic",
                     "--crosstab-define", "region", "year", "count(amount for crosstab)",
                     "-d", "gridvale.column.count", "-d", "#1.name #2.name #3.name #4.name",
                     "-d", "gridvale.table.crosstabdata", "-d", "gridvale.crosstab.columns",
                     "-d", "evaluate('year', 1) evaluate('amount', 1) evaluate('amount_1', 1)",
                     "--crosstab-define", "year", "region", "sum(amount for crosstab)",
                     "-d", "#1.name #2.name evaluate('amount', 2) evaluate('amount_1', 2)")
        checks.equal("a generated crosstab computed again by a new definition", out,
                     ["5", "1", "0", "4", "year", "amount", "amount_1", "amount_2", "a_b\teast\twest", "region",
                      "2000", "1", "2", "0", "region", "amount", "3", "5"])
        # A report file keeps the source rows: loaded without a database, a new definition
        # computes its crosstab from them.
        qfr = os.path.join(folder, "kept.qfr")
        out = gvtool(folder, "kept", connect, "sum(amount for crosstab)", "--save-qfr", kxcheck.windows_path(qfr))
        checks.equal("the retrieve and the report file saved with its rows", out, ["5", "5"])
        _, loaded = kxcheck.run("gvtool", kxcheck.windows_path(os.path.join(folder, "kept.srd")),
                                "--load-qfr", kxcheck.windows_path(qfr),
                                "--crosstab-define", "region", "year", "count(amount for crosstab)",
                                "-d", "gridvale.column.count", "-d", "#1.name #2.name #3.name #4.name",
                                "-d", "gridvale.table.crosstabdata",
                                "-d", "evaluate('year', 1) evaluate('amount', 1) evaluate('amount_1', 1)")
        checks.equal("a definition changed after loading the report file", loaded.splitlines()[1:],
                     ["0", "4", "year", "amount", "amount_1", "amount_2", "a_b\teast\twest", "2000", "1", "2"])
        # So does the generated crosstab's own report file: it keeps the source rows the
        # crosstab was computed from.
        made = os.path.join(folder, "made.qfr")
        out = gvtool(folder, "made", connect, "sum(amount for crosstab)", "--crosstab-def", "dynamic",
                     "--save-qfr", kxcheck.windows_path(made))
        checks.equal("the generated crosstab saved with its three rows", out, ["5", "1", "3"])
        _, loaded = kxcheck.run("gvtool", kxcheck.windows_path(os.path.join(folder, "made.srd")),
                                "--load-qfr", kxcheck.windows_path(made),
                                "-d", "gridvale.column.count evaluate('amount_1', 2)",
                                "--crosstab-define", "region", "year", "count(amount for crosstab)",
                                "-d", "gridvale.table.crosstabdata evaluate('amount_1', 1)")
        checks.equal("a generated crosstab's report file computed again by a new definition",
                     loaded.splitlines()[1:], ["4", "5", "0", "a_b\teast\twest", "2"])
        # A generated crosstab retrieves: fresh source rows through its own connection, its
        # cells computed again and filled by its data columns' headers. A static one leaves
        # out a column value it has no columns for; a dynamic one cannot show it and asks
        # for its definition to be refreshed. A table whose headers do not fit its data
        # columns holds no rows.
        for kind in ("static", "dynamic"):
            out = gvtool(folder, "again_" + kind, connect, "sum(amount for crosstab)", "--crosstab-def", kind,
                         "--save-qfr", kxcheck.windows_path(os.path.join(folder, kind + ".qfr")))
            checks.equal("the " + kind + " crosstab saved", out, ["5", "1", "3"])
        load(connect, folder, "more.sql", "insert into sales values ('north', 2001, 4);\n"
                                          "insert into sales values ('east', 2003, 9);\n"
                                          "insert into sales values ('east', 2000, 0.5);\n")

        def reload(kind, *operations):
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(os.path.join(folder, "again_" + kind + ".srd")),
                                 "--load-qfr", kxcheck.windows_path(os.path.join(folder, kind + ".qfr")),
                                 "--db", "ODBC", connect, "--messages", *operations)
            return out.splitlines()[1:]

        cells = ["-d", "gridvale.table.crosstabdata",
                 "-d", "evaluate('region', 2) evaluate('amount', 2) evaluate('grand_sum_amount', 2)",
                 "-d", "evaluate('region', 3) evaluate('amount_1', 3) evaluate('isnull(amount_2)', 3)"]
        computed = ["2000\t2001\t2002", "east", "3.5", "8.5", "north", "4", "true"]
        # It keeps the rows it was computed from: a new definition computes from them.
        define = ["--crosstab-define", "region", "year", "count(amount for crosstab)",
                  "-d", "gridvale.table.crosstabdata evaluate('amount_1', 1)"]
        checks.equal("a static crosstab retrieved again", reload("static", "-r", *cells, *define),
                     ["4"] + computed + ["0", "a_b\teast\tnorth\twest", "3"])
        # A dynamic one meeting a column value it has no columns for is rebuilt in place:
        # the same report gets a data column for 2003 with its header text and cells.
        # Its columns keep the look they had: a new one takes that of its value's first
        # column. Describe answers from its template (the report as generated) unless
        # crosstab.staticmode keeps it on the shown report; evaluate stays on the rows.
        shown = ["-m", "gridvale.crosstab.staticmode=yes",
                 "-d", "gridvale.column.count #5.name gridvale.table.crosstabdata amount_3_t.text",
                 "-d", "evaluate('amount_3', 2) evaluate('isnull(amount_3)', 3) evaluate('region', 4)",
                 "-d", "amount_3.color amount.color region.font.weight grand_sum_amount.color"]
        look = ["-m", "amount.color=255 region.font.weight=700 grand_sum_amount.color=128"]
        out = reload("dynamic", *look, "-r", *cells, *shown)
        checks.equal("a dynamic crosstab rebuilt in place for a new column value", out,
                     ["", "4", "2000\t2001\t2002", "east", "3.5", "17.5", "north", "4", "true", "",
                      "5", "amount_3", "2000\t2001\t2002\t2003", "2003", "9", "true", "west",
                      "255", "255", "700", "128"])
        # After the rebuild a change of its template shows at once: every data column of
        # the changed column takes its look, and the cells stay.
        out = reload("dynamic", "-r", "-m", "amount.color=65280", "-m", "gridvale.crosstab.staticmode=yes",
                     "-d", "gridvale.column.count amount.color amount_1.color amount_3.color region.font.weight",
                     "-d", "evaluate('amount_3', 2) evaluate('region', 4)")
        checks.equal("a template change shown at once", out,
                     ["4", "", "", "5", "65280", "65280", "65280", "400", "9", "west"])
        checks.equal("a static crosstab whose headers do not fit its columns",
                     reload("static", "-m", "gridvale.table.crosstabdata(1)=\"2000 2\"", "-r",
                            "--item", "1", "1"),
                     ["", "MESSAGE: Please refresh your crosstab definition.", "-1", "! -1"])
        load(connect, folder, "less.sql", "delete from sales where region = 'north' or year = 2003 or amount = 0.5;\n")

        # Its retrieval arguments are its source's: bound as values, never written into
        # the SELECT.
        argued = os.path.join(folder, "argued.srd")
        with open(argued, "w", encoding="utf-8") as f:
            f.write(REPORT.replace('from sales")', 'from sales where region = :who"\n arguments=(("who", string)))')
                    .replace("{crosstab}", CROSSTAB).replace("{values}", "sum(amount for crosstab)"))
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(argued), "--db", "ODBC", connect, "--arg", "east", "-r",
                             "--crosstab-def", "static", "--arg", "west", "-r",
                             "-d", "evaluate('region', 1) evaluate('isnull(amount)', 1)",
                             "--arg", "east' or 'a'='a", "-r", "--arg", "east", "-r",
                             "-d", "evaluate('amount', 1) evaluate('amount_1', 1) gridvale.table.crosstabdata")
        checks.equal("retrieval arguments of a generated crosstab", out.splitlines(),
                     ["3", "1", "1", "west", "true", "0", "1", "3", "5", "2000\t2001"])

        # Two values of a dynamic crosstab, rebuilt in place when a retrieval argument lets
        # a new year in: one data column per value and year, named from the first
        # group's, each computed from the fresh rows.
        years = os.path.join(folder, "years.srd")
        with open(years, "w", encoding="utf-8") as f:
            f.write(REPORT.replace('from sales")', 'from sales where year <= :y"\n arguments=(("y", number)))')
                    .replace("{crosstab}", CROSSTAB)
                    .replace("{values}", "sum(amount for crosstab), count(amount for crosstab)"))
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(years), "--db", "ODBC", connect, "--arg", "2001", "-r",
                             "--crosstab-def", "dynamic", "-d", "gridvale.column.count", "--arg", "2002",
                             "--messages", "-r", "-m", "gridvale.crosstab.staticmode=yes",
                             "-d", "gridvale.column.count #6.name #7.name gridvale.table.crosstabdata",
                             "-d", "evaluate('region', 3) evaluate('amount_4', 3) evaluate('amount_5', 3)",
                             "-d", "evaluate('amount_2', 2) evaluate('amount_3', 2) evaluate('grand_count_amount', 2)",
                             "--arg", "2001", "-r", "-d", "gridvale.column.count gridvale.table.crosstabdata",
                             "-s")
        lines = out.splitlines()
        checks.equal("two values of a dynamic crosstab rebuilt in place", lines[:15],
                     ["4", "1", "5", "3", "", "7", "amount_4", "amount_5", "2000\t2000\t2001\t2001\t2002\t2002",
                      "west", "7", "1", "5", "1", "3"])
        # crosstab.staticmode right after the generation: it describes as no, takes yes
        # and describes as yes; a new definition rebuilds the same report, which keeps it.
        mode = ["-d", "gridvale.crosstab.staticmode", "-m", "gridvale.crosstab.staticmode=yes",
                "-d", "gridvale.crosstab.staticmode"]
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(years), "--db", "ODBC", connect, "--arg", "2001", "-r",
                             "--crosstab-def", "dynamic", *mode,
                             "--crosstab-define", "year", "region", "sum(amount for crosstab)", *mode)
        checks.equal("crosstab.staticmode after --crosstab-def and --crosstab-define", out.splitlines(),
                     ["4", "1", "no", "", "yes", "0", "yes", "", "yes"])
        # Set before the crosstab grows in place, it keeps describe and modify on the shown
        # report, which has the new year's columns; cleared, they go to its template, the
        # report as generated. A change of the shown report in static mode stays on it.
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(years), "--db", "ODBC", connect, "--arg", "2001", "-r",
                             "--crosstab-def", "dynamic", "-m", "gridvale.crosstab.staticmode=yes",
                             "--arg", "2002", "-r", "-d", "gridvale.column.count #7.name",
                             "-m", "amount_4.color=255", "-d", "amount_4.color",
                             "-m", "gridvale.crosstab.staticmode=no",
                             "-d", "gridvale.crosstab.staticmode gridvale.column.count #5.name",
                             "-d", "evaluate('amount_4', 3)")
        checks.equal("what crosstab.staticmode selects", out.splitlines(),
                     ["4", "1", "", "3", "7", "amount_5", "", "255", "", "no", "5", "amount_3", "7"])
        # A new definition (--crosstab-define, or a list changed by modify) while
        # crosstab.staticmode is set rebuilds the crosstab static: its columns are those of
        # the years its rows hold, and a retrieve letting 2002 in adds none. Without the
        # mode it is rebuilt dynamic and grows by 2002.
        define = ["--crosstab-define", "year", "region", "count(amount for crosstab)"]
        made = ["-d", "gridvale.crosstab.dynamic gridvale.table.crosstabdata evaluate('amount', 2)"]
        grown = ["--arg", "2002", "-r", "-m", "gridvale.crosstab.staticmode=yes",
                 "-d", "gridvale.column.count gridvale.table.crosstabdata gridvale.crosstab.dynamic"]

        def redefined(*change):
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(years), "--db", "ODBC", connect, "--arg", "2001",
                                 "-r", "--crosstab-def", "dynamic", *change, *made, *grown)
            return out.splitlines()[2:]

        static = ["no", "2000\t2001", "2", "3", "", "3", "2000\t2001", "no"]
        checks.equal("a definition given in static mode", redefined("-m", "gridvale.crosstab.staticmode=yes", *define),
                     ["", "0"] + static)
        checks.equal("a list modified in static mode",
                     redefined("-m", "gridvale.crosstab.staticmode=yes",
                               "-m", "gridvale.crosstab.values='count(amount for crosstab)'"), ["", ""] + static)
        checks.equal("a definition given in dynamic mode", redefined(*define),
                     ["0", "yes", "2000\t2001", "2", "3", "", "4", "2000\t2001\t2002", "yes"])
        # So does OK in the crosstab dialog.
        for mode, after in (("yes", ["5", "2000\t2000\t2001\t2001", "no"]),
                            ("no", ["7", "2000\t2000\t2001\t2001\t2002\t2002", "yes"])):
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(years), "--db", "ODBC", connect, "--arg", "2001",
                                 "-r", "--crosstab-def", "dynamic", "-m", "gridvale.crosstab.staticmode=" + mode,
                                 "--dialog", "1", "--crosstab-dialog", *grown)
            checks.equal("the crosstab dialog's OK with crosstab.staticmode=" + mode, out.splitlines()[2:],
                         ["", "DIALOG: Crosstab Definition", "1", "3", ""] + after)
        # Refused lists show why, and the definition stays.
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(years), "--db", "ODBC", connect, "--arg", "2001", "-r",
                             "--crosstab-def", "dynamic", "--messages", "--crosstab-define", "year", "", "amount",
                             "--crosstab-define", "nosuch", "region", "amount", "-d", "gridvale.crosstab.columns")
        refused = ["MESSAGE: Cannot recreate the base environment.", "Please synchronize source names with expressions.",
                   "1"]
        checks.equal("definitions refused with message 38", out.splitlines()[2:], refused + refused + ["year"])

        # Retrieved again without 2002 it shrinks back: no object of the dropped year stays.
        checks.equal("the crosstab shrunk again", lines[15:18], ["2", "5", "2000\t2000\t2001\t2001"])
        checks.equal("the objects of the shrunk crosstab",
                     [sum(1 for line in lines if line.startswith(kind)) for kind in ("column(", "compute(")],
                     [5, 9])
        # Its written source compiles again to the same table and objects.
        rewritten = os.path.join(folder, "years_written.srd")
        with open(rewritten, "w", encoding="utf-8") as f:
            f.write("\n".join(lines[18:]))
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(rewritten),
                             "-d", "gridvale.column.count #5.name gridvale.table.crosstabdata",
                             "-d", "grand_count_amount.expression amount_2.x amount_3.x")
        out = out.splitlines()
        checks.equal("the shrunk crosstab's written source", out[:4],
                     ["5", "amount_3", "2000\t2000\t2001\t2001", "crosstabsum(2)"])
        checks.true("its last data column stands after the one before: " + repr(out[4:]),
                    len(out) == 6 and all(x.isdigit() for x in out[4:]) and int(out[5]) > int(out[4]))

        # A generated crosstab read from its written syntax keeps no source: it makes one
        # from its SELECT, described through its connection, and retrieves as well.
        out = gvtool(folder, "written", connect, "sum(amount for crosstab)", "--crosstab-def", "static", "-s")
        written = os.path.join(folder, "written_static.srd")
        with open(written, "w", encoding="utf-8") as f:
            f.write("\n".join(out[2:]))
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(written), "--db", "ODBC", connect, "-r",
                             "-d", "gridvale.table.crosstabdata evaluate('region', 2) evaluate('amount', 2)",
                             "--crosstab-lists")
        checks.equal("a crosstab read from its syntax retrieved", out.splitlines(),
                     ["3", "2000\t2001\t2002", "east", "3", "region\tyear\tamount", "region", "year",
                      "sum(amount for crosstab)"])

        # A definition that does not read leaves nothing made.
        out = gvtool(folder, "bad", connect, "sum(amount for crosstab)", "--crosstab-define", "region", "", "amount",
                     "--crosstab-define", "nosuch", "year", "amount", "-d", "gridvale.crosstab.columns")
        checks.equal("definitions that do not read", out, ["5", "1", "1", "year"])

        # The lists: the source report names its own columns; a generated report names the
        # definition's source names, and without them the columns of the source it keeps.
        out = gvtool(folder, "lists", connect, "sum(amount for crosstab), count(amount for crosstab)",
                     "--crosstab-lists", "--crosstab-def", "static", "--crosstab-lists")
        lists = ["region\tyear\tamount", "region", "year", "sum(amount for crosstab)\tcount(amount for crosstab)"]
        checks.equal("the source report's lists and the generated report's", out, ["5"] + lists + ["1"] + lists)
        named = ('crosstab(band=foreground columns="y" rows="r" values="sum(a for crosstab)" '
                 'sourcenames="r, y, a" crosstabonly=yes)')
        out = gvtool(folder, "named", connect, "", "--crosstab-def", "static", "--crosstab-lists", crosstab=named)
        checks.equal("source names of a generated report", out, ["5", "1", "r\ty\ta", "r", "y", "sum(a for crosstab)"])
        # A new definition over the source names reads, for the source report and for
        # the crosstab generated from it.
        out = gvtool(folder, "named_define", connect, "", "--crosstab-define", "r", "y", "count(a for crosstab)",
                     "-d", "gridvale.table.crosstabdata", crosstab=named)
        checks.equal("a new definition over source names", out, ["5", "0", "a_b\teast\twest"])
        out = gvtool(folder, "named_again", connect, "", "--crosstab-def", "dynamic",
                     "--crosstab-define", "y", "r", "count(a for crosstab)",
                     "-d", "gridvale.table.crosstabdata evaluate('a', 2)", crosstab=named)
        checks.equal("a generated crosstab's new definition over source names", out,
                     ["5", "1", "0", "2000\t2001\t2002", "2"])
        # The source names name the columns of a report over its source rows from its
        # first retrieve on; a new definition reads over them.
        renamed = ('crosstab(band=foreground columns="yr" rows="area" values="sum(total for crosstab)" '
                   'sourcenames="Area, yr, total" crosstabonly=yes)')
        out = gvtool(folder, "renamed", connect, "", "-d", "#1.name #2.name #3.name evaluate('total', 3)", "-r",
                     "-d", "#1.name #3.name", "--crosstab-define", "area", "yr", "count(total for crosstab)",
                     "-d", "gridvale.table.crosstabdata evaluate('total', 1)", crosstab=renamed)
        checks.equal("source names on every retrieve", out,
                     ["5", "area", "yr", "total", "5", "5", "area", "total", "0", "a_b\teast\twest", "1"])
        # New source names at run time: the lists follow the columns, by position (names
        # trading places keep the crosstab's meaning). A report over its source rows
        # renames its columns at once; a dynamic generated crosstab keeps its picture until
        # its next retrieve rebuilds it; a static one is rebuilt at once. Its kept source
        # takes the names, so a new definition reads over them. Names that are no names
        # are refused and change nothing.
        definition = "gridvale.crosstab.sourcenames gridvale.crosstab.rows gridvale.crosstab.columns"
        out = gvtool(folder, "rename_source", connect, "", "-m", "gridvale.crosstab.sourcenames='G, yy, amt'",
                     "-d", definition + " gridvale.crosstab.values #1.name #3.name", "-r",
                     "-d", "evaluate('g', 1) evaluate('amt', 3)", crosstab=named)
        checks.equal("source names renamed over the source rows", out,
                     ["5", "", "G, yy, amt", "G", "yy", "sum(amt for crosstab)", "g", "amt", "5", "east", "5"])
        shown = ["-m", "gridvale.crosstab.staticmode=yes", "-d", "#1.name gridvale.table.crosstabdata",
                 "-d", "evaluate('#1', 1) evaluate('#2', 1)", "-m", "gridvale.crosstab.staticmode=no"]
        out = gvtool(folder, "rename_dynamic", connect, "", "--crosstab-def", "dynamic",
                     "-m", "gridvale.crosstab.sourcenames='y, r, a'", "-d", definition, *shown, "-r", *shown,
                     "--crosstab-lists", "--crosstab-define", "r", "y", "count(a for crosstab)",
                     "-d", "gridvale.table.crosstabdata", crosstab=named)
        checks.equal("a dynamic generated crosstab's source names", out,
                     ["5", "1", "", "y, r, a", "y", "r", "", "r", "2000\t2001\t2002", "a_b", "10", "",
                      "3", "", "y", "2000\t2001\t2002", "a_b", "10", "",
                      "y\tr\ta", "y", "r", "sum(a for crosstab)", "0", "2000\t2001\t2002"])
        out = gvtool(folder, "rename_static", connect, "", "--crosstab-def", "static",
                     "-m", "gridvale.crosstab.staticmode=yes", "-m", "gridvale.crosstab.sourcenames='g, yy, amt'",
                     "-d", definition + " #1.name gridvale.table.crosstabdata evaluate('g', 2) evaluate('#2', 2)",
                     crosstab=named)
        checks.equal("a static generated crosstab's source names", out,
                     ["5", "1", "", "", "g, yy, amt", "g", "yy", "g", "2000\t2001\t2002", "east", "3"])
        # The report file keeps the kept source's new names: loaded, a new definition
        # reads over them.
        renamed_qfr = os.path.join(folder, "renamed.qfr")
        out = gvtool(folder, "rename_saved", connect, "", "--crosstab-def", "dynamic",
                     "-m", "gridvale.crosstab.sourcenames='g, yy, amt'", "--save-qfr",
                     kxcheck.windows_path(renamed_qfr), crosstab=named)
        checks.equal("renamed source names saved", out, ["5", "1", "", "3"])
        _, loaded = kxcheck.run("gvtool", kxcheck.windows_path(os.path.join(folder, "rename_saved.srd")),
                                "--load-qfr", kxcheck.windows_path(renamed_qfr),
                                "-d", "gridvale.crosstab.sourcenames",
                                "--crosstab-define", "yy", "g", "count(amt for crosstab)",
                                "-d", "gridvale.table.crosstabdata")
        checks.equal("renamed source names loaded from the report file", loaded.splitlines()[1:],
                     ["g, yy, amt", "0", "2000\t2001\t2002"])
        refused = []
        for names in ["g, g, amt", "g, data, amt", "1g, yy, amt", "g,, amt"]:
            refused += ["-m", f"gridvale.crosstab.sourcenames='{names}'"]
        for generated in [[], ["--crosstab-def", "dynamic"]]:
            out = gvtool(folder, "rename_refused", connect, "", *generated, *refused, "-d", definition + " #1.name", "-r", "-d", "#1.name evaluate('#1', 1)", crosstab=named)
            head = 2 if generated else 1
            checks.equal(f"source names refused {generated}", out[head + 4:],
                         ["r, y, a", "r", "y", "r", "3" if generated else "5", "r", "a_b" if generated else "east"])
            checks.true(f"each refusal says so {generated}: {out[head:head + 4]}",
                        all("incorrect syntax" in line for line in out[head:head + 4]))
        out = gvtool(folder, "none", connect, "", "--crosstab-lists", crosstab="")
        checks.equal("a report without a crosstab", out, ["5", "-1"])

        # A plain report of the crosstab style with a dynamic definition retrieves into
        # the crosstab of its rows, rebuilt in place with the second header band it
        # needs, again on every retrieve; a definition with two row expressions gives it
        # a group, one row expression takes it away again.
        plain = REPORT.replace("processing=4)", "processing=4 crosstab.dynamic=yes)")
        shown = ["-d", "gridvale.column.count #1.name #2.name #3.name #4.name gridvale.table.crosstabdata",
                 "-d", "evaluate('region', 2) evaluate('amount', 2) evaluate('amount_2', 3)",
                 "-d", "amount_t.text amount_t.band amount_2_t.text"]
        out = gvtool(folder, "plain", connect, "sum(amount for crosstab)", "--messages",
                     "-m", "gridvale.crosstab.staticmode=yes", *shown, "-r", *shown, report=plain)
        rebuilt = ["4", "region", "amount", "amount_1", "amount_2", "2000\t2001\t2002",
                   "east", "3", "7", "2000", "header[2]", "2002"]
        checks.equal("a plain crosstab-style report retrieved into its crosstab", out,
                     ["3", ""] + rebuilt + ["3"] + rebuilt)

        # A plain report of the crosstab style shows its source rows; OK in its crosstab
        # dialog rebuilds it in place into the crosstab of those rows, which then
        # retrieves as a dynamic crosstab does and grows by a new year.
        shown = ["-m", "gridvale.crosstab.staticmode=yes",
                 "-d", "gridvale.column.count #2.name gridvale.table.crosstabdata",
                 "-d", "evaluate('region', 2) evaluate('amount', 2) evaluate('amount_1', 2)"]
        out = gvtool(folder, "dialog", connect, "sum(amount for crosstab)", "-d", "gridvale.column.count",
                     "--dialog", "1", "--crosstab-dialog", *shown,
                     "--exec", "insert into sales values ('east', 2003, 9)", "-r",
                     "-d", "gridvale.column.count gridvale.table.crosstabdata evaluate('amount_3', 2)",
                     "--exec", "delete from sales where year = 2003")
        checks.equal("a plain report rebuilt into its crosstab by the dialog", out,
                     ["5", "3", "DIALOG: Crosstab Definition", "1", "", "4", "amount", "2000\t2001\t2002",
                      "east", "3", "5", "1", "3", "5", "2000\t2001\t2002\t2003", "9", "1"])

        # crosstab.columns and .rows of a generated crosstab read over its source's
        # columns, right after it was made and once describe and modify address its
        # template; it is rebuilt by them at once, and retrieves by them.
        lists = ["-d", "gridvale.crosstab.columns gridvale.crosstab.rows"]
        out = gvtool(folder, "relisted", connect, "sum(amount for crosstab)", "--crosstab-def", "dynamic",
                     "-m", "gridvale.crosstab.columns='region' gridvale.crosstab.rows='year'", *lists, "-r", *lists,
                     "-m", "gridvale.crosstab.staticmode=yes",
                     "-d", "gridvale.column.count gridvale.table.crosstabdata #1.name",
                     "-d", "evaluate('year', 1) evaluate('amount', 1) evaluate('amount_1', 1)",
                     "-m", "gridvale.crosstab.staticmode=no", "-m", "gridvale.crosstab.columns='year'",
                     "-m", "gridvale.crosstab.rows='region'", *lists, "-r", "-m", "gridvale.crosstab.staticmode=yes",
                     "-d", "gridvale.column.count gridvale.table.crosstabdata #1.name")
        checks.equal("a generated crosstab's lists changed by modify", out,
                     ["5", "1", "", "region", "year", "3", "region", "year", "", "4", "a_b\teast\twest", "year",
                      "2000", "10", "3", "", "", "", "year", "region", "3", "", "4", "2000\t2001\t2002", "region"])

        def groups(*define):
            out = gvtool(folder, "grouped", connect, "sum(amount for crosstab)", "-m",
                         "gridvale.crosstab.staticmode=yes", *define, "-d", "gridvale.syntax", report=plain)
            return [line.split(" by=")[1].strip() for line in out if line.startswith("group(")]

        two = ["--crosstab-define", "year", "region, amount", "count(amount for crosstab)"]
        one = ["--crosstab-define", "year", "region", "count(amount for crosstab)"]
        checks.equal("the groups of two row expressions and of one", [groups(*two), groups(*two, *one)],
                     [['("region"  ) )'], []])
        out = gvtool(folder, "regrouped", connect, "sum(amount for crosstab)", "-m",
                     "gridvale.crosstab.staticmode=yes", *two,
                     "-d", "gridvale.column.count #2.name evaluate('region', 1) evaluate('amount', 1)",
                     "-d", "evaluate('amount_1', 1) evaluate('amount_1', 2)", report=plain)
        checks.equal("the cells of two row expressions", out, ["3", "", "0", "5", "amount", "a_b", "10", "1", "1"])

        # 150 column values with two values: 299 columns and the warning once.
        load(connect, folder, "many.sql", "".join(f"insert into sales values ('r', {3000 + v}, 1);\n"
                                                   for v in range(150)))
        out = gvtool(folder, "many", connect, "sum(amount for crosstab), amount * 2", "--messages",
                     "--crosstab-def", "dynamic", "-d", "gridvale.column.count", "-d", "#298.name #299.name")
        warnings = [line for line in out if "300 columns" in line]
        checks.equal("the 300-column warning", warnings,
                     ["MESSAGE: Warning: Crosstab can hold only up to 300 columns."])
        checks.equal("the columns that fit", [line for line in out if not line.startswith("MESSAGE")],
                     ["155", "1", "299", "amount_148", "val_148"])

        # The grand-total row of a generated crosstab: "Grand Total" under the row column
        # and each column's total under its own column, in the text file and on the page.
        small = os.path.join(folder, "grand_total_row.srd")
        with open(small, "w", encoding="utf-8") as f:
            f.write(GRAND_TOTAL_ROW)
        for kind in ("dynamic", "static"):
            text = os.path.join(folder, kind + "_totals.txt")
            page = os.path.join(folder, kind + "_totals.html")
            out = kxcheck.run("gvtool", kxcheck.windows_path(small), "--crosstab-def", kind,
                              "--text", kxcheck.windows_path(text), "--html", kxcheck.windows_path(page))[1]
            with open(text, encoding="utf-8-sig") as f:
                lines = [line.rstrip("\r\n").rstrip("\t").split("\t") for line in f]
            checks.equal(f"the {kind} crosstab's text file", lines[1:],
                         [["Country", "2024", "2025", "Grand Total "], ["Brazil", "0.3", "1", "1.3"],
                          ["Chile", "2", "3", "5"], ["Grand Total", "2.3", "4", "6.3"]])
            with open(page, encoding="utf-8") as f:
                cells = re.findall(r"<td[^>]*>(?:\s*<[^>]*>)*\s*([^<]*?)\s*<", f.read(), re.I)
            checks.true(f"the {kind} crosstab's page holds each total once, in order: {cells}",
                        cells[-4:] == ["Grand Total", "2.3", "4", "6.3"])

        # A dynamic generation over no rows makes the row column and one placeholder group
        # of data columns, without rows.
        empty = os.path.join(folder, "no_rows.srd")
        with open(empty, "w", encoding="utf-8") as f:
            f.write(GRAND_TOTAL_ROW[:GRAND_TOTAL_ROW.index("data(")])
        out = kxcheck.run("gvtool", kxcheck.windows_path(empty), "--crosstab-def", "dynamic",
                          "-d", "gridvale.column.count #1.name #2.name #1.coltype gridvale.crosstab.columns",
                          "-d", "grand_sum_amount.expression", "--item", "1", "1")[1]
        checks.equal("a dynamic crosstab generated over no rows", out.splitlines(),
                     ["1", "2", "country", "amount", "char(20)", "yr", "crosstabsum(1)", "! -1"])
        out = kxcheck.run("gvtool", kxcheck.windows_path(empty), "--crosstab-def", "static")[1]
        checks.equal("a static generation over no rows makes nothing", out.splitlines(), ["0"])

        # A list changed by modify with crosstab.staticmode off rebuilds a generated
        # crosstab at once from the rows it keeps, with or without a database, as the
        # crosstab dialog's OK does.
        shown = ["-m", "gridvale.crosstab.staticmode=yes",
                 "-d", "gridvale.column.count gridvale.table.crosstabdata #1.name evaluate('amount', 1)",
                 "-m", "gridvale.crosstab.staticmode=no"]
        swapped = ["-m", "gridvale.crosstab.columns='country' gridvale.crosstab.rows='yr'", *shown,
                   "-m", "gridvale.crosstab.values='count(amount for crosstab)'", *shown]
        want = ["", "", "3", "Brazil\tChile", "yr", "0.3", "", "", "", "3", "Brazil\tChile", "yr", "2", ""]
        kept = os.path.join(folder, "grand_total_row.qfr")
        out = kxcheck.run("gvtool", kxcheck.windows_path(small), "--crosstab-def", "dynamic", *swapped,
                          "--save-qfr", kxcheck.windows_path(kept))[1]
        checks.equal("lists changed by modify rebuild at once", out.splitlines(), ["1"] + want + ["2"])
        out = kxcheck.run("gvtool", kxcheck.windows_path(small), "--load-qfr", kxcheck.windows_path(kept),
                          "-m", "gridvale.crosstab.columns='yr' gridvale.crosstab.rows='country'", *shown)[1]
        checks.equal("a list changed after loading the report file", out.splitlines()[1:],
                     ["", "", "3", "2024\t2025", "country", "2", ""])
        out = gvtool(folder, "modified", connect, "sum(amount for crosstab)", "--crosstab-def", "dynamic",
                     "-m", "gridvale.crosstab.values='count(amount for crosstab)'",
                     "-m", "gridvale.crosstab.staticmode=yes",
                     "-d", "gridvale.crosstab.values grand_count_amount.expression evaluate('amount', 1)")
        checks.equal("a list changed over the database's rows", out[2:],
                     ["", "", "count(amount for crosstab)", "crosstabsum(1)", "1"])
    checks.done()


if __name__ == "__main__":
    main()
