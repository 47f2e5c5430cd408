# kx_add_test: FOCUS
"""The General, Deploy and Security pages in the web-service generator's own sheet through
kxdevhost --gen, as the project painter embeds it: the URL preview follows the typed directory
(a new project's server is "localhost") and, after the Deploy page chose a setup file, names
"<WebServerName>"; Custom switches on the twelve default permissions; the apply stores the
values without their blanks, and a project loaded again shows them. What is stored is read
back from the project text the generator saves (UTF-16)."""
import os

from kxcheck import BIN, Checks, run, temp_dir, windows_path

OK = "0x00000000"
checks = Checks()
DLL = windows_path(os.path.join(BIN, "kxwsgen.dll"))
# The sheet's pages, from 0: General, Deploy, Objects, ..., Security (7).
GENERAL, DEPLOY, SECURITY = "0", "1", "7"


def gen(*ops):
    _, out = run("kxdevhost", *sum([["--gen", *op] for op in ops], []), timeout=120)
    return out.splitlines()


def project(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-16-le").split("\r\n")


def rows_on(lines):
    return [line.split("\t")[0][4:] for line in lines if line.startswith("row ") and " data=1" in line]


with temp_dir() as work:
    os.chdir(work)
    saved = os.path.join(work, "general.prj")
    lines = gen(["load", DLL], ["create"], ["sheet", "modified"],
                ["page", GENERAL], ["set", "1072", "  svc  "], ["text", "1101"],
                ["page", DEPLOY], ["click", "1078"], ["set", "1079", "C:\\out\\svc.msi"],
                ["set", "1082", "  iis.example  "], ["state", "1082"],
                ["page", GENERAL], ["text", "1101"],
                ["page", SECURITY], ["state", "1171"], ["click", "1170"], ["state", "1171"], ["items", "1171"],
                ["apply"], ["project", "save", windows_path(saved)])
    body = [line for line in lines[4:] if not line.startswith("host ")]
    checks.equal("the preview follows the directory, then the setup file",
                 [line for line in body if "asmx" in line],
                 ["http://localhost/svc/<WebServiceName>.asmx", "http://<WebServerName>/svc/<WebServiceName>.asmx"])
    states = [line for line in body if line.startswith("enabled=")]
    checks.equal("the server field off with the setup file; the list on with Custom", states,
                 ["enabled=0 visible=1 check=0", "enabled=0 visible=1 check=0", "enabled=1 visible=1 check=0"])
    checks.equal("Custom switches on the twelve defaults", len(rows_on(body)), 12)
    checks.equal("the apply and the save", body[-2:], [OK, OK])
    text = project(saved)
    for line in ("VirtualDirectoryName:svc", "BuildSetupFile:1", "SetupFileName:C:\\out\\svc.msi",
                 "ServerName:iis.example", "SecurityType:1", "CustomSecurityCount:12"):
        checks.true("stored %s: %r" % (line, text), line in text)

    # The project loaded again shows what was stored.
    lines = gen(["load", DLL], ["create"], ["project", "load", windows_path(saved)], ["sheet", "modified"],
                ["page", GENERAL], ["text", "1072"], ["text", "1101"], ["page", SECURITY], ["items", "1171"])
    body = [line for line in lines[5:] if not line.startswith("host ")]
    checks.equal("the directory and preview", body[:2], ["svc", "http://<WebServerName>/svc/<WebServiceName>.asmx"])
    checks.equal("the stored permissions on", len(rows_on(body)), 12)

checks.done()
