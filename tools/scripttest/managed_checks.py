"""What the managed generators' checks share on the Linux side: kxdevhost driven with --gen
groups over a settings file naming the application, the lines from a given one on, a library
with one object of the check's own, a .NET home and framework folder holding kxtoolfake's
stand-ins, the AssemblyInfo.cs a deployment test leaves compiled and read back under mono,
the WiX sources a setup test leaves compiled into an installer with wixl, and a
generator's own modal property sheet under the dialog watcher."""
import os
import re
import shutil
import subprocess
from urllib.parse import unquote

import kxcheck
from kxcheck import BIN, put_entry, run, windows_path

FAKES = os.path.join(BIN, "toolfake")

# n_svc with one function of_add (long, long) returning long.
SOURCE = ("forward\r\nglobal type n_svc from nonvisualobject\r\nend type\r\nend forward\r\n\r\n"
          "global type n_svc from nonvisualobject\r\nend type\r\nglobal n_svc n_svc\r\n\r\n"
          "forward prototypes\r\npublic function long of_add (long al_a, long al_b)\r\nend prototypes\r\n\r\n"
          "public function long of_add (long al_a, long al_b);return al_a + al_b\r\nend function\r\n\r\n")


def devhost(checks, root, folder, app, head, ops, timeout=120):
    """kxdevhost's lines for the --gen groups `head` then `ops`, under the registry root and over a
    settings file {folder}/kx.ini naming the application, its exit code checked to be 0."""
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-8") as f:
        f.write("[Application]\nAppName=%s\n" % app)
    args = ["--reg-root", root, "--ini", windows_path(ini)]
    for op in [*head, *ops]:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=timeout)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()


def after(checks, lines, first):
    """The lines from the first that starts with `first` on."""
    for i, line in enumerate(lines):
        if line.startswith(first):
            return lines[i:]
    checks.true("no line starts with %r in %r" % (first, lines), False)
    return []


def service_library(folder):
    """{folder}/app.kxl, a Unicode library holding n_svc (SOURCE)."""
    lib = os.path.join(folder, "app.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    put_entry(windows_path(lib), "n_svc.sru", SOURCE.encode("utf-16-le"))
    put_entry(windows_path(lib), "n_svc.udo", b"")
    return lib


def fake_tools(folder, tools):
    """{folder}/kxnet, a .NET home with the stand-ins `tools` in its bin and an empty
    kxmsi/Bitmaps, and {folder}/fw, a framework folder with the stand-in csc: (home, framework)."""
    home = os.path.join(folder, "kxnet")
    os.makedirs(os.path.join(home, "bin"))
    os.makedirs(os.path.join(home, "kxmsi", "Bitmaps"))
    for tool in tools:
        shutil.copy(os.path.join(FAKES, tool + ".exe"), os.path.join(home, "bin"))
    framework = os.path.join(folder, "fw")
    os.makedirs(framework)
    shutil.copy(os.path.join(FAKES, "csc.exe"), framework)
    return home, framework


def use_fake_tools(home, framework, tool_log, script):
    """The environment naming the .NET home, the framework and the stand-ins' log and script."""
    os.environ.update({"KXNET_HOME": windows_path(home), "NET_FRAMEWORK_KX170": windows_path(framework),
                       "KX_TOOLFAKE_LOG": windows_path(tool_log), "KX_TOOLFAKE_SCRIPT": windows_path(script)})


def assembly_probe(usings="", lines=""):
    """A C# program that prints the assembly information attributes of its own assembly, each as
    NAME=VALUE with the value escaped as a URI part; `usings` and `lines` add to it."""
    return r"""
using System;
using System.Reflection;
""" + usings + r"""class Probe {
  static string Text<T>(Assembly a, Func<T, string> value) where T : Attribute {
    object[] found = a.GetCustomAttributes(typeof(T), false);
    return found.Length == 1 ? Uri.EscapeDataString(value((T)found[0])) : "<" + found.Length + ">";
  }
  static void Main() {
    Assembly a = typeof(Probe).Assembly;
    Console.WriteLine("description=" + Text<AssemblyDescriptionAttribute>(a, x => x.Description));
    Console.WriteLine("company=" + Text<AssemblyCompanyAttribute>(a, x => x.Company));
    Console.WriteLine("product=" + Text<AssemblyProductAttribute>(a, x => x.Product));
    Console.WriteLine("copyright=" + Text<AssemblyCopyrightAttribute>(a, x => x.Copyright));
    Console.WriteLine("file=" + Text<AssemblyFileVersionAttribute>(a, x => x.Version));
    Console.WriteLine("informational=" + Text<AssemblyInformationalVersionAttribute>(a, x => x.InformationalVersion));
    Console.WriteLine("version=" + a.GetName().Version);
""" + lines + r"""  }
}
"""


def assembly_info(checks, folder, program, probe):
    """Runs the deployment test program's BuildAssemblyRunsTranslatorAndCompilerThenCleansUp with
    KX_ASSEMBLYINFO_DIR naming `folder`, compiles the AssemblyInfo.cs it leaves there with the
    probe (mcs) and runs it (mono): the values it prints, None when a step fails (checked)."""
    os.environ["KX_ASSEMBLYINFO_DIR"] = windows_path(folder)
    run(program, "--gtest_filter=*BuildAssemblyRunsTranslatorAndCompilerThenCleansUp")
    info = os.path.join(folder, "AssemblyInfo.cs")
    checks.true("AssemblyInfo.cs left by the test", os.path.exists(info))
    if not os.path.exists(info):
        return None
    checks.true("written as UTF-16 with its mark", open(info, "rb").read(2) == b"\xff\xfe")
    source = os.path.join(folder, "probe.cs")
    with open(source, "w", encoding="utf-8") as f:
        f.write(probe)
    exe = os.path.join(folder, "probe.exe")
    built = subprocess.run(["mcs", "-nologo", "-out:" + exe, info, source], capture_output=True, text=True)
    checks.equal("mcs: " + built.stdout + built.stderr, built.returncode, 0)
    if built.returncode != 0:
        return None
    ran = subprocess.run(["mono", exe], capture_output=True, text=True)
    got = dict(line.split("=", 1) for line in ran.stdout.splitlines() if "=" in line)
    return {key: unquote(value) for key, value in got.items()}


def require_wix():
    """Leaves the check as skipped when wixl or msiinfo is missing."""
    if not shutil.which("wixl") or not shutil.which("msiinfo"):
        print("SKIP: wixl and msiinfo are not installed (tools/setup/setup.sh installs wixl and msitools)")
        raise SystemExit(0)


def msi_table(msi, name):
    """The rows of an installer table as lists of fields (its three heading lines dropped)."""
    out = subprocess.run(["msiinfo", "export", msi, name], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return [line.split("\t") for line in out.stdout.decode(errors="replace").splitlines()[3:]]


def setup_package(checks, folder, program, test, source_name, edited):
    """Runs the setup test program's `test` with KX_SETUP_DIR naming `folder`, then compiles the
    product source `source_name` and the harvest productlist.wxs it leaves there (the harvest's
    Windows separators made "/") into {folder}/shop.msi with wixl: its path, None when a step fails
    (checked). `edited` says how the sources were changed in the checks' names."""
    env = dict(os.environ, KX_SETUP_DIR=windows_path(folder))
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(BIN, program + ".exe"), "--gtest_filter=" + test],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    checks.equal("the package test passes: " + proc.stdout.decode(errors="replace")[-2000:], proc.returncode, 0)
    source = os.path.join(folder, source_name)
    harvest = os.path.join(folder, "productlist.wxs")
    checks.true("the %s sources were left" % edited, os.path.exists(source) and os.path.exists(harvest))
    if not (os.path.exists(source) and os.path.exists(harvest)):
        return None
    with open(harvest, encoding="utf-8") as f:
        text = f.read()
    with open(harvest, "w", encoding="utf-8") as f:
        f.write(re.sub(r'Source="([^"]*)"', lambda m: 'Source="%s"' % m.group(1).replace("\\", "/"), text))
    msi = os.path.join(folder, "shop.msi")
    built = subprocess.run(["wixl", "-o", msi, source, harvest], cwd=folder,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    checks.equal("wixl compiles the %s sources: " % edited + built.stdout.decode(errors="replace"),
                 built.returncode, 0)
    return msi if built.returncode == 0 else None


OK = "0x00000000"


def gen(*settings_and_ops):
    """kxdevhost with the settings given first, then each op as one --gen group."""
    settings = [s for s in settings_and_ops if isinstance(s, str)]
    ops = [o for o in settings_and_ops if isinstance(o, list)]
    _, out = run("kxdevhost", *settings, *sum([["--gen", *op] for op in ops], []), timeout=120)
    return out.splitlines()


def project(path):
    """The project text's lines as "NAME:VALUE" (list items as their own lines)."""
    with open(path, "rb") as f:
        return f.read().decode("utf-16-le").split("\r\n")


def modal_sheet_checks(checks, work, dll, version_page, version_field, sign_page):
    """The generator's own modal sheet, driven by the dialog watcher (pages counted from 1): a
    version field that is not a number refused once with its message, then the pages' values
    stored; a sheet left open cancelled with nothing stored."""
    shown = os.path.join(work, "modal.prj")
    lines = gen("--dialog", "page=%s;%s=x;1;%s=3;?%s;page=%s;1150;1151=c:\\k.snk;1" %
                (version_page, version_field, version_field, version_field, sign_page),
                ["load", dll], ["create"], ["sheet", "modal"], ["modified"], ["project", "save", windows_path(shown)])
    checks.equal("the modal sheet: refused once, then confirmed", lines[3:], [
        "DIALOG: Properties", "box Error|Product version number must be a non-negative integer.",
        "%s: 3" % version_field, OK, OK + " 1", OK])
    text = project(shown)
    checks.true("its values stored: %r" % text, "ProductVersionMajor:3" in text and "SignAssembly:1" in text and
                "StrongnameKeyfile:c:\\k.snk" in text)

    cancelled = os.path.join(work, "cancelled.prj")
    lines = gen("--dialog", "page=%s;1150" % sign_page, ["load", dll], ["create"], ["sheet", "modal"], ["modified"],
                ["project", "save", windows_path(cancelled)])
    checks.equal("a sheet left open is cancelled: nothing changed", lines[3:], ["DIALOG: Properties", OK, OK + " 0", OK])
    checks.true("nothing stored", "SignAssembly:0" in project(cancelled))
