"""A web-service project built end to end through kxdevhost's --gen as the project painter
builds it: a library of the check's own with one object and its web method, the project text
saved, the method selected and the setup package chosen, then Build: the base checks, runs
the sequence on its worker, and Wine's command interpreter runs every generated batch over
kxtoolfake's translators, compiler, emitter and WiX tools. The package lands at the setup
file's name; the tools' log shows each run with its folder and arguments. Without a target
the build's temporary folder is made in the check's working folder."""
import os
import shutil

from generator_checks import read_utf16, write_utf16
from kxcheck import BIN, Checks, put_entry, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxTests\\wsgen_build_%d" % os.getpid()
DLL = windows_path(os.path.join(BIN, "kxwsgen.dll"))
FAKES = os.path.join(BIN, "toolfake")

SOURCE = ("forward\r\nglobal type n_svc from nonvisualobject\r\nend type\r\nend forward\r\n\r\n"
          "global type n_svc from nonvisualobject\r\nend type\r\nglobal n_svc n_svc\r\n\r\n"
          "forward prototypes\r\npublic function long of_add (long al_a, long al_b)\r\nend prototypes\r\n\r\n"
          "public function long of_add (long al_a, long al_b);return al_a + al_b\r\nend function\r\n\r\n")
SOURCE_WXS = ('<?xml version="1.0" encoding="utf-8"?>\r\n<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
              '<Product Id="PUT-GUID-HERE" Name="$ProductName$" Version="$Version$" Manufacturer="$Company$">'
              '<Directory Id="TARGETDIR" Name="SourceDir"/></Product></Wix>\r\n')


def devhost(folder, libs, *ops):
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-8") as f:
        f.write("[Application]\nAppName=shop\n")
    args = ["--reg-root", ROOT, "--ini", windows_path(ini), "--gen", "libs", libs, "--gen", "load", DLL,
            "--gen", "create"]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=180)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()


with temp_dir() as tmp:
    lib = os.path.join(tmp, "app.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    put_entry(windows_path(lib), "n_svc.sru", SOURCE.encode("utf-16-le"))
    put_entry(windows_path(lib), "n_svc.udo", b"")
    home = os.path.join(tmp, "kxnet")
    os.makedirs(os.path.join(home, "bin"))
    os.makedirs(os.path.join(home, "kxmsi", "Bitmaps"))
    for tool in ("kxcstrans", "kxjstrans", "kxwsemit", "heat", "candle", "light"):
        shutil.copy(os.path.join(FAKES, tool + ".exe"), os.path.join(home, "bin"))
    for name in ("ws_sourcefile.wxs", "wixui_installdir.wxs", "License.rtf", "MsiCA.dll", "wixui_en-us.wxl"):
        with open(os.path.join(home, "bin", name), "w") as f:
            f.write(SOURCE_WXS)
    framework = os.path.join(tmp, "fw")
    os.makedirs(framework)
    shutil.copy(os.path.join(FAKES, "csc.exe"), framework)
    tool_log = os.path.join(tmp, "tools.log")
    script = os.path.join(tmp, "tools.script")
    with open(script, "w") as f:
        f.write("kxcstrans.write=build.bat>exit /b 0\\r\\n\n"
                "kxwsemit.write=Shop.asmx><%@ WebService Class=\"n_svc\" %>\n"
                "heat.write=productlist.wxs><Wix><Fragment><DirectoryRef Id=\"TARGETDIR\"/></Fragment></Wix>\n"
                "light.write=shop.msi>package\n")
    os.environ.update({"KXNET_HOME": windows_path(home), "NET_FRAMEWORK_KX170": windows_path(framework),
                       "KX_TOOLFAKE_LOG": windows_path(tool_log), "KX_TOOLFAKE_SCRIPT": windows_path(script)})

    project = os.path.join(tmp, "shop.prj")
    devhost(tmp, windows_path(lib), ["project", "save", windows_path(project)])
    text = read_utf16(project) if os.path.exists(project) else ""
    checks.true("the object is listed", "NVOName:n_svc\r\n" in text)
    setup = os.path.join(tmp, "out", "shop.msi")
    os.makedirs(os.path.dirname(setup))
    text = (text.replace("FunctionIsSelected:0", "FunctionIsSelected:1", 1)
            .replace("BuildSetupFile:0", "BuildSetupFile:1")
            .replace("SetupFileName:\r\n", "SetupFileName:%s\r\n" % windows_path(setup)))
    write_utf16(project, text)
    lines = devhost(tmp, windows_path(lib), ["project", "load", windows_path(project)], ["build"], ["messages"])
    statuses = [line[len("host status "):] for line in lines if line.startswith("host status ")]
    checks.equal("status lines", statuses, ["Generating .NET assembly file...",
                                            "Generating Web service .asmx and .disco files...",
                                            "Making setup file...", "Deploy succeeded."])
    checks.true("the package at the setup file's name", os.path.exists(setup) and open(setup).read() == "package")
    tools = open(tool_log, encoding="utf-8").read().splitlines() if os.path.exists(tool_log) else []
    checks.equal("tools in order", [line.split("|")[0] for line in tools],
                 ["csc", "kxcstrans", "kxwsemit", "heat", "candle", "light"])
    if len(tools) == 6:
        checks.true("the translator's response file", tools[1].endswith("\\kxcstranstempout\\projectinfo.txt")
                    or "projectinfo.txt" in tools[1])
        checks.true("the emitter in the web application folder", tools[2].split("|")[1].endswith("\\shop"))
    if checks.failures:
        print("\n".join(lines))
checks.done()
