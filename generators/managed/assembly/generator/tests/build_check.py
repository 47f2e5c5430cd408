"""An assembly project built end to end through kxdevhost's --gen as the project painter builds
it: a library of the check's own with one object and its function, the project text saved, the
function selected with a method name and a setup file named, then Build: the base validates,
runs the sequence on its worker, and Wine's command interpreter runs runkxcstrans.bat over
kxtoolfake's translator and compiler, then the two WiX batches over heat, candle and light.
The project's library gets its runtime library; the translator reads the response file and
nvo.txt the build wrote; the package lands at the setup file's name; the tools' log shows each
run with its folder and arguments. Without a target the working folder is made in the check's
working folder (the check runs in a folder of its own)."""
import os

from generator_checks import read_utf16, write_utf16
from kxcheck import BIN, Checks, temp_dir, windows_path
from managed_checks import devhost as run_devhost
from managed_checks import fake_tools, service_library, use_fake_tools

checks = Checks()
ROOT = "Software\\KxTests\\asmgen_build_%d" % os.getpid()
DLL = windows_path(os.path.join(BIN, "kxasmgen.dll"))

TEMPLATE = ('<?xml version="1.0" encoding="utf-8"?>\r\n<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
            '<Product Id="$GUID$" Name="$ProductName$" Version="$Version$" Manufacturer="$Company$">'
            '<Directory Id="TARGETDIR" Name="SourceDir"/></Product></Wix>\r\n')


def devhost(folder, libs, *ops):
    return run_devhost(checks, ROOT, folder, "shop", [["libs", libs], ["load", DLL], ["create"]], ops, timeout=180)


with temp_dir() as tmp:
    os.chdir(tmp)
    lib = service_library(tmp)
    home, framework = fake_tools(tmp, ("kxcstrans", "heat", "candle", "light"))
    with open(os.path.join(home, "bin", "nvoassembly.wxs"), "w") as f:
        f.write(TEMPLATE)
    for name in ("License.rtf", "wixui_en-us.wxl"):
        with open(os.path.join(home, "bin", name), "w") as f:
            f.write("installation file")
    keep = os.path.join(tmp, "keep")
    os.makedirs(keep)
    setup = os.path.join(tmp, "out", "shop.msi")
    os.makedirs(os.path.dirname(setup))
    tool_log = os.path.join(tmp, "tools.log")
    script = os.path.join(tmp, "tools.script")
    with open(script, "w") as f:
        f.write("kxcstrans.copy=nvo.txt>%s\\\\nvo.txt\n"
                "kxcstrans.copy=projectinfo.txt>%s\\\\projectinfo.txt\n"
                "kxcstrans.write=build.bat>exit /b 0\\r\\n\n"
                "heat.write=productlist.wxs><Wix><Fragment><DirectoryRef Id=\"TARGETDIR\"/></Fragment></Wix>\n"
                "light.write=%s>package\n" % (windows_path(keep).replace("\\", "\\\\"),
                                              windows_path(keep).replace("\\", "\\\\"),
                                              windows_path(setup).replace("\\", "\\\\")))
    use_fake_tools(home, framework, tool_log, script)

    project = os.path.join(tmp, "shop.prj")
    devhost(tmp, windows_path(lib), ["project", "save", windows_path(project)])
    text = read_utf16(project) if os.path.exists(project) else ""
    checks.true("the object is listed", "NVOName:n_svc\r\n" in text and "FunctionCount:0\r\n" in text)
    # The function selected with a method name of its own (the run time's signature text).
    text = (text.replace("FunctionCount:0\r\n", "FunctionCount:1\r\nFunctionName:of_add\r\n"
                         "FunctionSignature:(#2#2)#2\r\nFunctionMessageName:Add\r\n", 1)
            .replace("SetupFileName:\r\n", "SetupFileName:%s\r\n" % windows_path(setup)))
    write_utf16(project, text)
    lines = devhost(tmp, windows_path(lib), ["project", "load", windows_path(project)], ["build"], ["messages"])
    statuses = [line[len("host status "):] for line in lines if line.startswith("host status ")]
    checks.equal("status lines", statuses[:4], ["Generating KXD files...", "Generating .NET assembly file...",
                                                "Making setup file...", "Deploy succeeded."])
    checks.true("the runtime library beside the library", os.path.exists(os.path.join(tmp, "app.kxd")))
    checks.true("the package at the setup file's name", os.path.exists(setup) and open(setup).read() == "package")
    tools = open(tool_log, encoding="utf-8").read().splitlines() if os.path.exists(tool_log) else []
    checks.equal("tools in order", [line.split("|")[0] for line in tools],
                 ["csc", "kxcstrans", "heat", "candle", "light"])
    work = os.path.join(tmp, "kxcstransdotnettempout")
    if len(tools) == 5:
        checks.equal("the translator in the working folder", tools[1].split("|")[1:],
                     [windows_path(work), "@" + windows_path(work) + "\\projectinfo.txt"])
        checks.equal("heat harvests the assembly folder", tools[2].split("|")[2:4], ["dir", windows_path(work) + "\\bin"])
        checks.equal("light writes the setup file", tools[4].split("|")[-2:], ["-out", windows_path(setup)])
    nvo = os.path.join(keep, "nvo.txt")
    checks.true("the object list names the object and its method",
                os.path.exists(nvo) and "n_svc|n_svc||Functions|of_add:(#2#2)#2|Add|\n" in open(nvo).read())
    response = os.path.join(keep, "projectinfo.txt")
    response = read_utf16(response) if os.path.exists(response) else ""
    checks.true("the response file: the object list, namespace and assembly: %r" % response,
                "/nvo:nvo.txt /nvons:shop /nvodll:shop.dll\r\n" in response and "/kxt:" in response)
    log = os.path.join(work, "DeployLog.txt")
    log = open(log, encoding="latin-1").read() if os.path.exists(log) else ""
    for line in ("Generating Korvexstudio .NET assemblies succeeded.", "Generating the MSI file succeeded."):
        checks.true("the deployment log says %r" % line, line in log)
    if checks.failures:
        print("\n".join(lines))
    os.chdir("/")
checks.done()
