"""The shared run-time's web-forms switch ("WebForms" of section "kx" of the settings file) in
kxlibrary's system tree, through kxdevhost's --sys: while it is 0 a library's "Projects"
heading leaves out the projects of the .NET web-form generator (kxproject's
GetProjectGeneratorID reads the project's source entry) and a workspace's "Targets" heading
leaves out its web-form targets (the others in the workspace model's order); with the switch on
(or absent) both are listed. A web-form target's "Files" heading lists the target's folder, its
libraries included."""
import os

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()


def host(*args):
    return [line for line in run("kxdevhost", *args)[1].splitlines() if not line.startswith(("notify ", "bnotify "))]


def listed(lines):
    return [line.split("|")[1] for line in lines if "|" in line]


with temp_dir() as folder:
    lib = os.path.join(folder, "projects.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    bodies = {"web.srj": "GeneratorID:{B2862E0E-86F1-493E-85A0-173B0DE22A37}\r\n".encode("utf-16-le"),
              "exe.srj": "project\r\n".encode("utf-16-le"), "web.jjj": b"j", "exe.jjj": b"j"}
    for name, body in bodies.items():
        path = os.path.join(folder, name + ".body")
        with open(path, "wb") as f:
            f.write(body)
        run("kxlibtool", "put-all", windows_path(lib), windows_path(path), name)
    wsfile = os.path.join(folder, "app.kxw")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n "web.kxt";\r\n@end;\r\n')
    for name, kind in (("app.kxt", "KX"), ("web.kxt", "DNWEB")):
        with open(os.path.join(folder, name), "w") as f:
            f.write('type "' + kind + '";\r\nliblist "projects.kxl;";\r\n')
    targets = ["--workspace", windows_path(wsfile), "--target", windows_path(os.path.join(folder, "web.kxt")),
               "--target", windows_path(os.path.join(folder, "app.kxt"))]
    wurl = "file://" + windows_path(wsfile)
    for setting, projects, shown in (("1", ["exe", "web"], ["web.kxt", "app.kxt"]), ("0", ["exe"], ["app.kxt"]),
                                     (None, ["exe", "web"], ["web.kxt", "app.kxt"])):
        ini = os.path.join(folder, "kx.ini")
        with open(ini, "w") as f:
            f.write("[kx]\r\n" + ("WebForms=" + setting + "\r\n" if setting is not None else ""))
        lines = host("--ini", windows_path(ini), "--mode", "1", "--sys", "item", "file://" + windows_path(lib),
                     "--sys", "child", "7", "--sys", "children", *targets, "--sys", "make",
                     "FP_CreateTargetExpansions", wurl, "--sys", "children")
        heading = lines.index("1 0x00000000 Projects Projects") if "1 0x00000000 Projects Projects" in lines else 0
        checks.equal("projects with WebForms=" + str(setting), listed(lines[heading:heading + 4])[:len(projects)],
                     projects)
        checks.equal("only those projects with WebForms=" + str(setting),
                     len([x for x in lines[heading + 1:] if x.startswith("Project|")]), len(projects))
        names = [label.rsplit("\\", 1)[-1] for label in listed(lines[-4:])]
        checks.equal("targets with WebForms=" + str(setting), names, shown)

    # The "Files" of a folder target (the tree rooted at it answers 0x70000055): its folder.
    turl = "file://" + windows_path(os.path.join(folder, "web.kxt"))
    lines = host("--mode", "1", *targets, "--tbrowser", "new", turl, "--sys", "item", turl, "--sys", "child", "3",
                 "--sys", "children")
    entries = [tuple(line.split("|")[:2]) for line in lines if "|" in line]
    checks.equal("folder target's files", [entry for entry in entries if not entry[1].endswith(".body")],
                 [("Targets", "app.kxt"), ("Workspaces", "app.kxw"), ("File", "kx.ini"), ("Library", "projects.kxl"),
                  ("Targets", "web.kxt")])
    checks.equal("folder listing result", lines[-1], "0x00000000")

checks.done()
