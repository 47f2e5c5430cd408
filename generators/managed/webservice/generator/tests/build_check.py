"""A web-service project built end to end through kxdevhost's --gen as the project painter
builds it: a library of the check's own with one object and its web method, the project text
saved, the method selected and the setup package chosen, then Build: the base checks, runs
the sequence on its worker, and Wine's command interpreter runs every generated batch over
kxtoolfake's translators, compiler, emitter and WiX tools. The package lands at the setup
file's name; the tools' log shows each run with its folder and arguments. Without a target
the build's temporary folder is made in the check's working folder."""
import os

from generator_checks import read_utf16, write_utf16
from kxcheck import BIN, Checks, temp_dir, windows_path
from managed_checks import devhost as run_devhost
from managed_checks import fake_tools, service_library, use_fake_tools

checks = Checks()
ROOT = "Software\\KxTests\\wsgen_build_%d" % os.getpid()
DLL = windows_path(os.path.join(BIN, "kxwsgen.dll"))

SOURCE_WXS = ('<?xml version="1.0" encoding="utf-8"?>\r\n<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
              '<Product Id="PUT-GUID-HERE" Name="$ProductName$" Version="$Version$" Manufacturer="$Company$">'
              '<Directory Id="TARGETDIR" Name="SourceDir"/></Product></Wix>\r\n')


def devhost(folder, libs, *ops):
    return run_devhost(checks, ROOT, folder, "shop", [["libs", libs], ["load", DLL], ["create"]], ops, timeout=180)


with temp_dir() as tmp:
    lib = service_library(tmp)
    home, framework = fake_tools(tmp, ("kxcstrans", "kxjstrans", "kxwsemit", "heat", "candle", "light"))
    for name in ("ws_sourcefile.wxs", "wixui_installdir.wxs", "License.rtf", "MsiCA.dll", "wixui_en-us.wxl"):
        with open(os.path.join(home, "bin", name), "w") as f:
            f.write(SOURCE_WXS)
    tool_log = os.path.join(tmp, "tools.log")
    script = os.path.join(tmp, "tools.script")
    with open(script, "w") as f:
        f.write("kxcstrans.write=build.bat>exit /b 0\\r\\n\n"
                "kxwsemit.write=Shop.asmx><%@ WebService Class=\"n_svc\" %>\n"
                "heat.write=productlist.wxs><Wix><Fragment><DirectoryRef Id=\"TARGETDIR\"/></Fragment></Wix>\n"
                "light.write=shop.msi>package\n")
    use_fake_tools(home, framework, tool_log, script)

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
