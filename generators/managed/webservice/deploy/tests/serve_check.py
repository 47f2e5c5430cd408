"""A local deployment served on the Linux side: the deployment test deploys a web service
(its code inline in the .asmx) and its test page into a site folder through Wine's command
interpreter and leaves the site in KX_SITE_DIR; mono's ASP.NET serves that folder on
127.0.0.1 (aspnet_host.cs beside this check, compiled by mcs, in place of xsp4, whose package
here does not start), and the link of the deployed test page answers a SOAP call."""
import os
import re
import shutil
import socket
import subprocess
import urllib.request

import kxcheck
from kxcheck import Checks, temp_dir, windows_path

checks = Checks()
HERE = os.path.dirname(os.path.abspath(__file__))

if not shutil.which("mcs") or not shutil.which("mono"):
    print("SKIP: mcs and mono are not installed (tools/setup/setup.sh installs mono-mcs)")
    raise SystemExit(0)

ENVELOPE = ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>'
            '<of_hello xmlns="http://tempuri.org/"><name>Korvexstudio &amp; co</name></of_hello>'
            '</soap:Body></soap:Envelope>')


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


with temp_dir() as folder:
    site = os.path.join(folder, "site")
    os.makedirs(site)
    env = dict(os.environ, KX_SITE_DIR=windows_path(site))
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxwsgen_server_tests.exe"),
                           "--gtest_filter=ServerTest.ALocalDeploymentCopiesTheServiceAndCreatesTheApplication"],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    checks.equal("the deployment test passes: " + proc.stdout.decode(errors="replace")[-2000:], proc.returncode, 0)
    page = os.path.join(site, "shop", "TestWebService.htm")
    checks.true("the test page was deployed", os.path.exists(page))
    if os.path.exists(page):
        with open(page, encoding="latin-1") as f:
            links = re.findall(r'<a href="([^"]*)"', f.read())
        checks.equal("the test page links the service", links, ["http://localhost/shop/Shop.asmx"])
        os.makedirs(os.path.join(site, "bin"), exist_ok=True)
        host = os.path.join(site, "bin", "aspnet_host.exe")
        built = subprocess.run(["mcs", "-r:System.Web.dll", "-out:" + host, os.path.join(HERE, "aspnet_host.cs")],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        checks.equal("mcs compiles the host: " + built.stdout.decode(errors="replace"), built.returncode, 0)
        if built.returncode == 0 and links:
            port = free_port()
            server = subprocess.Popen(["mono", host, site, str(port)], stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT)
            try:
                ready = server.stdout.readline().decode(errors="replace").strip()
                checks.equal("the host takes requests", ready, "listening")
                url = links[0].replace("http://localhost/", "http://127.0.0.1:%d/" % port)
                request = urllib.request.Request(url, data=ENVELOPE.encode("utf-8"), headers={
                    "Content-Type": "text/xml; charset=utf-8", "SOAPAction": '"http://tempuri.org/of_hello"'})
                try:
                    # The first request compiles the service: a generous bound.
                    with urllib.request.urlopen(request, timeout=120) as response:
                        answer = response.read().decode("utf-8", "replace")
                except OSError as error:
                    answer = str(error)
                checks.true("the service answers the call: " + answer[:600],
                            "<of_helloResult>Hello Korvexstudio &amp; co</of_helloResult>" in answer)
            finally:
                server.kill()
                server.wait()
checks.done()
