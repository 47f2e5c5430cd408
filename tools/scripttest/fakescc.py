"""The test provider kxsccfake.dll registered for a check: the provider below a key that
stands for HKEY_LOCAL_MACHINE and a workspace's source-control connection below the check's
own root, written in one `wine reg import`, and taken out again."""
import os
import subprocess

from kxcheck import BIN, WINE_RUN, windows_path


def _reg_escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def register(root, machine, folder, wsfile, local, delete_working=None):
    """The provider and the connection of the workspace file `wsfile` (its local root `local`,
    its log scc.log in `folder`); `delete_working` sets "DelGenFiles" when it is not None."""
    connection = {"Provider": "Fake SCC", "UserID": "bob", "Project": "$/proj", "AuxProject": "",
                  "LocalRoot": windows_path(local) + "\\", "LogFile": windows_path(os.path.join(folder, "scc.log"))}
    if delete_working is not None:
        connection["DelGenFiles"] = "1" if delete_working else "0"
    keys = {
        machine + "\\SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders":
            {"Fake SCC": "Software\\Vendor\\Fake SCC"},
        machine + "\\Software\\Vendor\\Fake SCC":
            {"SCCServerName": "Fake SCC server", "SCCServerPath": windows_path(os.path.join(BIN, "kxsccfake.dll"))},
        root + "\\Workspace\\" + windows_path(wsfile).replace("\\", "/") + "\\SourceControl": connection,
    }
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key, values in keys.items():
        lines.append("[HKEY_CURRENT_USER\\" + key + "]")
        lines += ['"%s"="%s"' % (_reg_escape(name), _reg_escape(value)) for name, value in values.items()]
        lines.append("")
    path = os.path.join(folder, "scc.reg")
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines))
    subprocess.run([WINE_RUN, "reg", "import", windows_path(path)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def unregister(root, machine):
    for key in (root, machine):
        subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + key, "/f"], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE)
