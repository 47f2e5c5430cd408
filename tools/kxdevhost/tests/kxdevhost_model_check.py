"""A report edited in the Properties view, read back with gvtool: the view shows a text
control's attributes from the report itself, a value typed into its row is written to the
report, the report saved with --model save describes the new value, and after --undo undo
a second save describes the old one again."""
# kx_add_test: FOCUS
import os

from kxcheck import Checks, fixture, run, temp_dir, windows_path

checks = Checks()
report = fixture("examples", "reports", "employees.srd")

with temp_dir() as folder:
    edited = os.path.join(folder, "edited.srd")
    undone = os.path.join(folder, "undone.srd")
    _, out = run("kxdevhost", "--model-report", windows_path(report),
                 "--views", "new", "400", "300", "--views", "open", "KXPL", "0",
                 "--views", "show", "t_emp", "--views", "title", "KXPL",
                 "--props", "get", "text", "--props", "type", "text", "It's \"Staff\"", "--props", "leave", "text",
                 "--undo", "state", "--model", "save", windows_path(edited),
                 "--undo", "undo", "--model", "save", windows_path(undone))
    lines = out.splitlines()
    checks.true("the report's controls are the objects: %r" % lines[:1],
                lines and lines[0].startswith("objects ") and "t_emp" in lines[0].split(" ", 1)[1].split("|"))
    checks.true("the title names the control: %r" % lines, "Properties -  t_emp" in lines)
    checks.true("the row shows the report's text: %r" % lines, "Employee" in lines)
    checks.true("the write reaches the report: %r" % lines, "write t_emp.text It's \"Staff\"" in lines)
    # A composite of one unit is filed as that unit.
    checks.true("one unit for the change: %r" % lines, "undo 1 t_emp.text redo 0 -" in lines)
    checks.true("the undo writes the old text back: %r" % lines, "write t_emp.text Employee" in lines)
    checks.equal("saves", lines.count("0"), 2)

    _, new = run("gvtool", windows_path(edited), "-d", "t_emp.text", "-d", "t_salary.text")
    checks.equal("gvtool on the saved report", new.splitlines(), ["It's \"Staff\"", "Salary"])
    _, old = run("gvtool", windows_path(undone), "-d", "t_emp.text")
    checks.equal("gvtool after undo", old.splitlines(), ["Employee"])

checks.done()
