"""kxwsdlproxy over the stand-in runtime (kxclrfake) against the support assembly the build made:
the runtime is asked for the proxy generator by the display name whose token mono's sn reads
from BIN/DotNET/Bin's WSDL assembly, and each of the sixteen operations, reached through the
exports that use it (kxdevhost --wsnet), is called at slot 7 + its place in monodis's listing of
IWsdlProxyGenerator, with the arguments the export passes."""
import os
import re
import subprocess

from kxcheck import BIN, Checks, run, temp_dir, windows_path

checks = Checks()
WSDL = os.path.join(BIN, "DotNET", "Bin", "Talvern.Korvexstudio.WebService.WSDL.dll")

listing = subprocess.run(["monodis", "--method", WSDL], capture_output=True, text=True, check=True).stdout
block = listing.split("########## Talvern.Korvexstudio.WebService.WSDL.IWsdlProxyGenerator\n")[1].split("#####")[0]
places = {name: at for at, name in enumerate(re.findall(r"^\d+: instance default \S+ (\w+) \(", block, re.M))}
checks.equal("sixteen operations", len(places), 16)
token = re.search(r"Public Key Token: ([0-9a-f]{16})",
                  subprocess.run(["sn", "-q", "-T", WSDL], capture_output=True, text=True, check=True).stdout).group(1)

with temp_dir() as tmp:
    base = windows_path(tmp)
    log = os.path.join(tmp, "clrfake.log")

    def calls(script, *ops):
        """The slot lines that the operations log after init and loading C:\\p\\Calc.dll."""
        if os.path.exists(log):
            os.remove(log)
        os.environ.update(KX_DLLOVERRIDES="mscoree=n", KX_CLRFAKE_LOG=windows_path(log), KX_CLRFAKE_SCRIPT=script)
        args = ["--clr", os.path.join(BIN, "clrfake"), "--wsnet", "init", tmp, "--wsnet", "setDllName", "C:\\p\\Calc.dll"]
        for op in ops:
            args += ["--wsnet", *op]
        run("kxdevhost", *args)
        with open(log, encoding="utf-8") as f:
            return f.read().splitlines()

    start = calls("")
    checks.true("the generator by its display name: %r" % start,
                "CreateInstance Talvern.Korvexstudio.WebService.WSDL, Version=17.0.0.0, Culture=neutral, "
                "PublicKeyToken=%s|Talvern.Korvexstudio.WebService.WSDL.ProxyGenerator" % token in start)
    before = [line for line in start if line.startswith("slot ")]

    # (operation, the exports' calls, the arguments the operation is called with), one run: a
    # setPrefix with a mark (SetPrefix alone) separates the cases in the log.
    cases = [
        ("LoadAssembly", [("setDllName", "C:\\p\\Other.dll")], "C:\\p\\Other.dll"),
        ("SetPrefix", [("setPrefix", "kx")], "kx"),
        ("GetProxyList", [("GetProxyCount",)], ""),
        ("GetMethodList", [("GetMethodCount", "WebService.Calc")], "WebService.Calc"),
        ("GetFieldList", [("GetFieldCount", "WebService.Order")], "WebService.Order"),
        ("GetTypeKind", [("IsProxyOrStruct", "WebService.Calc")], "WebService.Calc"),
        ("GetProxyDefinition", [("GetProxyDefinition", "WebService.Calc")], "WebService.Calc"),
        # The kind -1 (the script's answer) makes the library ask for the generator's text.
        ("GetLastErrorText", [("IsProxyOrStruct", "Nope")], ""),
        ("CreateAppDomain", [("NewAppDomain", tmp)], base),
        ("GetAssemblyName", [("getDllManagedName",)], ""),
        ("GetPrefix", [("getManagedPrefix",)], ""),
        ("SetKXLName", [("GetProxyDefinition", "WebService.Calc")], base),
        ("GetParameterList", [("GetParameterCount", "WebService.Calc", "Add")], "WebService.Calc|Add"),
        ("GetMethodDefinitionList", [("GetMethodDefinitionCount", "WebService.Calc", "Add")], "WebService.Calc|Add"),
        ("GetMethodStructureDefinitionList", [("GetMethodStructureDefinitionCount", "WebService.Calc", "Add")],
         "WebService.Calc|Add"),
        ("UnloadAppDomain", [("uninit",)], ""),
    ]
    checks.equal("every operation reached", sorted(name for name, *_ in cases), sorted(places))
    ops = []
    for at, (name, calls_of, _) in enumerate(cases):
        ops += [("setPrefix", "mark%d" % at), *calls_of]
    lines = [line for line in calls("GetTypeKind=0:-1", *ops) if line.startswith("slot ")]
    checks.equal("the start is the same", lines[:len(before)], before)
    segments, mark = {}, None
    for line in lines[len(before):]:
        found = re.fullmatch(r"slot \d+ mark(\d+)", line)
        if found:
            mark = int(found.group(1))
            segments[mark] = []
        elif mark is not None:
            segments[mark].append(line)
    for at, (name, _, arguments) in enumerate(cases):
        want = "slot %d" % (7 + places.get(name, -100)) + (" " + arguments if arguments else "")
        got = segments.get(at, [])
        checks.true("%s: %r among %r" % (name, want, got), want in got)

checks.done()
