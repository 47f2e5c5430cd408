"""The web-service generator kxwsgen.dll driven through kxdevhost's --gen as the project painter
drives it: a new project's defaults from the application's name (build macros, the run
request with its arguments cut to their field, the saved project text as UTF-16 without a
mark), the validation of a project without selected objects and of a damaged project text,
and the status summary."""
import os

from generator_checks import read_utf16, write_utf16
from kxcheck import BIN, Checks, temp_dir, windows_path
from managed_checks import after as lines_after
from managed_checks import devhost as run_devhost

checks = Checks()
ROOT = "Software\\KxTests\\wsgen_generator_%d" % os.getpid()
DLL = windows_path(os.path.join(BIN, "kxwsgen.dll"))


def devhost(folder, *ops, app="app1", create=("create",)):
    """kxdevhost's lines for the --gen operations, over a settings file naming the application."""
    return run_devhost(checks, ROOT, folder, app, [["load", DLL], list(create)], ops)


def after(lines, first):
    return lines_after(checks, lines, first)


with temp_dir() as folder:
    saved = os.path.join(folder, "saved.prj")
    lines = devhost(folder, ["macros"], ["runproject"], ["project", "save", windows_path(saved)])
    checks.equal("macros", after(lines, "count")[:3], ["count 2", "${AssemblyName}=app1.dll", "${OutputPath}="])
    request = after(lines, "request ")
    checks.true("a run request", bool(request))
    if request:
        fields = request[0][len("request "):].split("|")
        checks.equal("request fields", fields[1:], ["http://localhost/app1/TestWebService.htm", "", "c__app1", "2"])
        checks.equal("after the request", request[1], "0x00000000")
    checks.true("framequery before the request", "framequery 1083" in lines)
    text = read_utf16(saved) if os.path.exists(saved) else ""
    checks.true("no byte-order mark", not open(saved, "rb").read().startswith(b"\xff\xfe"))
    checks.true("saved project starts with its name", text.startswith("VirtualDirectoryName:app1\r\n"))
    checks.true("code namespace", "\r\nCodeNamespace:cns_app1\r\n" in text)
    checks.true("server", "\r\nServerName:localhost\r\n" in text)
    checks.true("no objects", "\r\nNVOSetting:0\r\nSupportNillable:0\r\n" in text)
    checks.true("ends with the permissions", text.endswith("SecurityType:0\r\nCustomSecurityCount:0\r\n"))

    # An application name too long for the request's field is cut at its end.
    long_name = "a" * 300
    lines = devhost(folder, ["runproject"], app=long_name)
    request = after(lines, "request ")
    if request:
        checks.equal("cut application name", request[0].split("|")[3], "c__" + "a" * 252)

    # The damaged project fails to load but keeps what it read; the project without
    # selected objects does not validate; the status names the server.
    damaged = os.path.join(folder, "damaged.prj")
    write_utf16(damaged, text.replace("ServerName:localhost", "ServerName:web7").replace("SignAssembly", "Sign"))
    lines = devhost(folder, ["project", "load", windows_path(damaged)], ["validate"], ["status"],
                    ["project", "save", windows_path(saved)])
    checks.true("damaged load fails", any(line.startswith("0x80043c00") for line in lines))
    checks.equal("validation", [line for line in lines if line.startswith("valid ")], ["valid 0"])
    status = [line for line in lines if "Generator Status" in line]
    checks.true("status line", bool(status))
    if status:
        checks.true("status server", "IIS server name: web7\\r\\n" in status[0])
        checks.true("status count", "Number of selected user objects: 0\\r\\n" in status[0])
    checks.true("kept server", "\r\nServerName:web7\r\n" in read_utf16(saved))

    # The validation's error goes to the build's messages with a host, into a box without.
    NONE = "Error: No custom class user objects have been selected for deployment as a .NET Web service."
    lines = devhost(folder, ["validate"], ["messages"])
    checks.equal("messages after validation", after(lines, "valid ")[:3], ["valid 0", "0x00000000", "count 1"])
    checks.true("the error listed", "E>" + NONE in lines)
    lines = devhost(folder, ["validate"], create=("create", "nohost"))
    checks.equal("box without a host", after(lines, "box ")[:2], ["box |" + NONE, "valid 0"])

checks.done()
