"""kxwsdlproxy.dll through kxdevhost --wsnet. Without the stand-in runtime (Wine hosts no .NET
runtime) the start fails with "Failed to load the CLR runtime into the process.", and so does a
generation after it (nothing is built). With it the proxy generator is asked for by the display
name whose version and public key token are the ones mono reads from the built
Talvern.Korvexstudio.WebService.WSDL.dll, and a text getter fills exactly its length. A copied
host without a pair in DotNET\\Bin takes that pair from its own folder. The proxy settings of a
user key of the check's own (--hkcu) reach the WSDL tool (kxtoolfake as wsdl.exe), the password
decrypted from kxcrypto's stored form (--crypt). Two processes generating into one base folder:
the second fails at once with -3 and text 109 while the first one's WSDL tool runs."""
import hashlib
import os
import shutil
import subprocess
import time

from kxcheck import BIN, WINE_RUN, Checks, run, temp_dir, windows_path

checks = Checks()
WSDL_DLL = os.path.join(BIN, "DotNET", "Bin", "Talvern.Korvexstudio.WebService.WSDL.dll")
TEXT_109 = "Another Korvexstudio session is currently generating a Web service proxy. Please wait and try again."


def assembly_identity(path):
    """The version and public key token mono reads from the assembly's manifest."""
    out = subprocess.run(["monodis", "--assembly", path], capture_output=True, text=True, check=True,
                         timeout=120).stdout
    version = [line.split(":", 1)[1].strip() for line in out.splitlines() if line.startswith("Version:")][0]
    dump = out.split("Dump:", 1)[1].split("Culture:", 1)[0]
    key = bytes(int(byte, 16) for line in dump.strip().splitlines() for byte in line.split(":", 1)[1].split())
    return version, hashlib.sha1(key).digest()[-8:][::-1].hex()


def clean_runtime_environment():
    for name in ("KX_DLLOVERRIDES", "KX_CLRFAKE_LOG", "KX_CLRFAKE_SCRIPT"):
        os.environ.pop(name, None)


with temp_dir() as tmp:
    base = os.path.join(tmp, "base")
    os.mkdir(base)

    # No runtime host: the start's text, the context kept for it.
    clean_runtime_environment()
    _, out = run("kxdevhost", "--wsnet", "init", base, "--wsnet", "getLastError", "--wsnet", "getManagedPrefix",
                 "--wsnet", "getLastError", "--wsnet", "setWSDLLocation", "http://host/s?wsdl",
                 "--wsnet", "GenerateCSCode", "calc", "1", "--wsnet", "getLastError",
                 "--wsnet", "uninit", "--wsnet", "getLastError")
    checks.equal("without a runtime", out.splitlines(),
                 ["-1", "48 Failed to load the CLR runtime into the process.", "0 ",
                  "31 The .NET runtime was not loaded", "0", "-3",
                  "48 Failed to load the CLR runtime into the process.", "0", "-1"])
    checks.true("nothing built without a runtime", not os.path.exists(os.path.join(base, "TmpWebService")))

    # The stand-in runtime: the display name the generator is made by.
    log = os.path.join(tmp, "clrfake.log")
    os.environ.update(KX_DLLOVERRIDES="mscoree=n", KX_CLRFAKE_LOG=windows_path(log),
                      KX_CLRFAKE_SCRIPT="GetAssemblyName=0:Calc, Version=1.0.0.0")
    _, out = run("kxdevhost", "--clr", os.path.join(BIN, "clrfake"), "--wsnet", "init", base,
                 "--wsnet", "getDllManagedName", "--wsnet", "setWSDLLocation", "-", "--wsnet", "getWSDLLocation",
                 "--wsnet", "uninit")
    checks.equal("through the stand-in runtime", out.splitlines(),
                 ["0", "21 Calc, Version=1.0.0.0", "0", "0 ", "0"])
    logged = open(log, encoding="utf-8").read().splitlines()
    made = [line for line in logged if line.startswith("CreateInstance ")]
    checks.equal("one CreateInstance", len(made), 1)
    if os.path.exists(WSDL_DLL):
        version, token = assembly_identity(WSDL_DLL)
        checks.equal("the display name of the built assembly", made[:1],
                     ["CreateInstance Talvern.Korvexstudio.WebService.WSDL, Version=%s, Culture=neutral, "
                      "PublicKeyToken=%s|Talvern.Korvexstudio.WebService.WSDL.ProxyGenerator" % (version, token)])
    else:
        checks.true("the WSDL assembly is built (mcs): %s" % WSDL_DLL, False)
    checks.true("the interface asked: %r" % logged, "Interface {1BE2ABB8-8C0B-47FE-BD82-148778C273B3}" in logged)

    # The support assemblies come from the host's DotNET\Bin; a pair of which neither file is
    # there comes from the host's folder itself (kxdevhost copied, the build's libraries linked).
    host = os.path.join(tmp, "host")
    os.makedirs(os.path.join(host, "DotNET", "Bin"))
    shutil.copy(os.path.join(BIN, "kxdevhost.exe"), host)
    for name in os.listdir(BIN):
        if name.lower().endswith(".dll"):
            os.symlink(os.path.join(BIN, name), os.path.join(host, name))
    names = ["Talvern.Korvexstudio.WebService.%s.dll" % part
             for part in ("WSDL", "WSDLRemoteLoader", "Runtime", "RuntimeRemoteLoader")]
    for name in names:
        with open(os.path.join(host, name), "w") as f:
            f.write("root " + name)
    with open(os.path.join(host, "DotNET", "Bin", names[0]), "w") as f:
        f.write("bin " + names[0])
    copies = os.path.join(tmp, "copies")
    os.mkdir(copies)
    env = dict(os.environ, KX_BUILD_DIR=os.path.dirname(BIN))
    out = subprocess.run([WINE_RUN, os.path.join(host, "kxdevhost.exe"), "--clr", os.path.join(BIN, "clrfake"),
                          "--wsnet", "init", windows_path(copies), "--wsnet", "uninit"],
                         capture_output=True, env=env, timeout=300).stdout.decode("utf-8", "replace")
    checks.equal("a copied host", out.split(), ["0", "0"])
    copied = {}
    for name in names:
        path = os.path.join(copies, name)
        copied[name] = open(path).read() if os.path.exists(path) else None
    checks.equal("the support assemblies copied", [copied[name] for name in names],
                 ["bin " + names[0], None, "root " + names[2], "root " + names[3]])

    # The proxy settings below a user key of the check's own (--hkcu), the password in the
    # form kxcrypto stores it (--crypt): the WSDL tool gets it decrypted.
    _, out = run("kxdevhost", "--crypt", "s3cret word")
    stored = out.strip()
    checks.true("a stored form: %r" % stored, len(stored) > 100 and all(c in "0123456789ABCDEF" for c in stored))
    own = "Software\\KxTests\\wsnetcheck%d" % os.getpid()
    settings = "HKCU\\" + own + "\\Software\\Talvern\\Korvexstudio\\17.0\\ProxyServer"
    reg_env = dict(os.environ, KX_BUILD_DIR=os.path.dirname(BIN))
    try:
        for name, value in (("UseProxy", "YES"), ("Host", "proxy.local"), ("Port", "3128"), ("UserName", "ann"),
                            ("PassWord", stored), ("Encryption", "YES")):
            subprocess.run([WINE_RUN, "reg", "add", settings, "/v", name, "/d", value, "/f"], env=reg_env,
                           capture_output=True, check=True, timeout=120)
        proxy_log = os.path.join(tmp, "proxy.log")
        proxy_script = os.path.join(tmp, "proxy.txt")
        with open(proxy_script, "w") as f:
            f.write("wsdl.exit=1\n")
        os.environ.update(KX_TOOLFAKE_LOG=windows_path(proxy_log), KX_TOOLFAKE_SCRIPT=windows_path(proxy_script))
        _, out = run("kxdevhost", "--hkcu", own, "--clr", os.path.join(BIN, "clrfake"), "--wsnet", "init", base,
                     "--wsnet", "setWSDLLocation", "http://host/s?wsdl", "--wsnet", "GenerateCSCode", "calc", "1")
        checks.equal("a generation behind the proxy", out.splitlines(), ["0", "0", "-1"])
        tool = open(proxy_log, encoding="utf-8").read().splitlines()[0].split("|")
        checks.equal("the proxy options", tool[7:10], ["/proxy:http://proxy.local:3128", "/pu:ann",
                                                       "/pp:s3cret word"])
    finally:
        subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + own, "/f"], env=reg_env, capture_output=True,
                       timeout=120)

    # Two processes, one base folder: the first holds the lock while its WSDL tool waits for a
    # file the check writes once the second has answered.
    tool_log = os.path.join(tmp, "tools.log")
    tool_script = os.path.join(tmp, "tools.txt")
    release = os.path.join(tmp, "release")
    with open(tool_script, "w") as f:
        f.write("wsdl.until=%s\nwsdl.exit=1\n" % windows_path(release))
    os.environ.update(KX_TOOLFAKE_LOG=windows_path(tool_log), KX_TOOLFAKE_SCRIPT=windows_path(tool_script),
                      KX_CLRFAKE_SCRIPT="")
    env_first = dict(os.environ)
    first = subprocess.Popen([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), "--clr", os.path.join(BIN, "clrfake"),
                              "--wsnet", "init", base, "--wsnet", "setWSDLLocation", "http://host/s?wsdl",
                              "--wsnet", "GenerateCSCode", "calc", "1", "--wsnet", "getLastError"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env_first)
    try:
        deadline = time.time() + 120
        while time.time() < deadline and not (os.path.exists(tool_log) and "wsdl|" in open(tool_log).read()):
            time.sleep(0.1)
        checks.true("the first generation's tool started", os.path.exists(tool_log))
        _, out = run("kxdevhost", "--clr", os.path.join(BIN, "clrfake"), "--wsnet", "init", base,
                     "--wsnet", "setWSDLLocation", "http://host/s?wsdl", "--wsnet", "GenerateCSCode", "calc", "1",
                     "--wsnet", "getLastError")
        checks.equal("the second process", out.splitlines(), ["0", "0", "-3", "%d %s" % (len(TEXT_109), TEXT_109)])
    finally:
        open(release, "w").close()
        printed = first.communicate(timeout=120)[0].decode("utf-8", "replace").replace("\r\n", "\n")
    text_107 = "Cannot access the WSDL or the WSDL file is invalid.(http://host/s?wsdl)"
    checks.equal("the first process", printed.splitlines(), ["0", "0", "-1", "%d %s" % (len(text_107), text_107)])
    checks.equal("one WSDL tool ran", open(tool_log).read().count("wsdl|"), 1)
    clean_runtime_environment()

checks.done()
