"""kxcertwrap's certificate operations over PKCS#12 files that openssl makes, through
kxdevhost --cert: a code-signing file is described as openssl reads it (thumbprint, names,
dates, purposes by key usage then enhanced purpose), the code-signing filter's three results
(8 another purpose, 9 expired, 10 no private key: a certificate file, DER or PEM), a certificate without purposes is good for
all ("<All>"), a wrong password gives 5 with a text about the password; the key pair moves into
a machine key container as its signature key (the modulus openssl gives, not exportable; a
second file's pair replaces it); the
personal store takes the certificate and finds it by its thumbprint in either case. Damaged
and cut files never crash the reader: each gives one of the operation's results."""
import datetime
import os
import random
import subprocess

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
PASSWORD = "s3cret"
RESULTS = {"0", "1", "5", "8", "9", "10"}


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


def certificate(folder, name, subject, extensions, dates=None, pbe=None):
    """A key and certificate made by openssl, packed as NAME.pfx; (pfx path, cert pem path)."""
    config = os.path.join(folder, name + ".cnf")
    with open(config, "w") as f:
        f.write("[req]\ndistinguished_name=dn\nprompt=no\n[dn]\nCN=%s\n[ext]\n%s\n" % (subject, extensions))
        f.write("[ca]\ndefault_ca=d\n[d]\ndatabase=%s.idx\nnew_certs_dir=.\nserial=%s.srl\ndefault_md=sha256\n"
                "policy=p\nx509_extensions=ext\nunique_subject=no\n[p]\ncommonName=supplied\n" % (name, name))
    key, pem = name + ".key", name + ".pem"
    if dates:
        open(os.path.join(folder, name + ".idx"), "w").close()
        with open(os.path.join(folder, name + ".srl"), "w") as f:
            f.write("01\n")
        openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", name + ".csr",
                "-config", config, cwd=folder)
        openssl("ca", "-batch", "-config", config, "-selfsign", "-keyfile", key, "-in", name + ".csr", "-out", pem,
                "-startdate", dates[0], "-enddate", dates[1], "-notext", cwd=folder)
    else:
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", pem, "-days", "30",
                "-config", config, "-extensions", "ext", cwd=folder)
    pack = ["pkcs12", "-export", "-in", pem, "-inkey", key, "-out", name + ".pfx", "-passout", "pass:" + PASSWORD]
    if pbe:
        pack += ["-keypbe", pbe, "-certpbe", pbe, "-macalg", "sha1"]
    openssl(*pack, cwd=folder)
    return os.path.join(folder, name + ".pfx"), os.path.join(folder, pem)


def x509(pem, *fields):
    out = subprocess.run(["openssl", "x509", "-in", pem, "-noout", *fields], check=True, capture_output=True,
                         text=True).stdout
    return dict(line.split("=", 1) for line in out.strip().splitlines())


def local_text(stamp):
    """openssl's "Jan  3 11:50:00 2027 GMT" as the local "M/d/yyyy h:mm:ss AM"."""
    moment = datetime.datetime.strptime(stamp.replace(" GMT", ""), "%b %d %H:%M:%S %Y")
    local = moment.replace(tzinfo=datetime.timezone.utc).astimezone()
    hour = local.hour % 12 or 12
    return "%d/%d/%d %d:%02d:%02d %s" % (local.month, local.day, local.year, hour, local.minute, local.second,
                                         "AM" if local.hour < 12 else "PM")


def cert(*groups):
    """kxdevhost's lines for the --cert groups (each a tuple of its words)."""
    args = []
    for group in groups:
        args += ["--cert", *group]
    _, out = run("kxdevhost", *args)
    return [line for line in out.splitlines() if line]


with temp_dir() as tmp:
    signing, signing_pem = certificate(tmp, "signing", "Korvex Signing Test",
                                       "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=codeSigning")
    signing3des, _ = certificate(tmp, "signing3des", "Korvex Signing Legacy", "extendedKeyUsage=codeSigning",
                                 pbe="PBE-SHA1-3DES")
    server, _ = certificate(tmp, "server", "Korvex Server", "extendedKeyUsage=serverAuth")
    expired, _ = certificate(tmp, "expired", "Korvex Expired", "extendedKeyUsage=codeSigning",
                             dates=("20200101000000Z", "20210101000000Z"))
    # No private key: the certificate alone, as DER and as PEM (Wine's PKCS#12 import refuses a
    # file without a key, so the certificate files stand for it).
    _, nokey_pem = certificate(tmp, "nokey", "Korvex No Key", "extendedKeyUsage=codeSigning")
    nokey = os.path.join(tmp, "nokey.cer")
    openssl("x509", "-in", nokey_pem, "-outform", "der", "-out", nokey, cwd=tmp)
    plain, _ = certificate(tmp, "plain", "Korvex Plain", "basicConstraints=CA:FALSE")
    wanted = x509(signing_pem, "-fingerprint", "-sha1", "-modulus", "-startdate", "-enddate")
    thumb = wanted["sha1 Fingerprint"].replace(":", "")

    # The description of a code-signing file, as openssl reads the certificate.
    lines = cert(("file", windows_path(signing), PASSWORD, "0"))
    checks.equal("signing file", lines, [
        "0|", "thumbprint=" + thumb, "issuer=Korvex Signing Test", "subject=Korvex Signing Test",
        "effectiveDate=" + local_text(wanted["notBefore"]), "expirationDate=" + local_text(wanted["notAfter"]),
        "purposes=KeyEncipherment, DigitalSignature, Code Signing"])

    # The filter's results and the files' other outcomes, in one run.
    cases = [
        (signing3des, PASSWORD, "0|", "purposes=Code Signing"),
        (plain, PASSWORD, "0|", "purposes=<All>"),
        (server, PASSWORD, "8|no code signing", None),
        (expired, PASSWORD, "9|invalid time", None),
        (nokey, PASSWORD, "10|no private key", None),
        (nokey_pem, "-", "10|no private key", None),
    ]
    lines = cert(*[("file", windows_path(path), password, "0") for path, password, _, _ in cases])
    results = [line for line in lines if "|" in line]
    purposes = [line for line in lines if line.startswith("purposes=")]
    checks.equal("filter results", results, [want for _, _, want, _ in cases])
    checks.equal("purposes", purposes, [p for _, _, _, p in cases if p])

    # A wrong password: 5, with a text the Sign page recognises.
    lines = cert(("file", windows_path(signing), "wrong", "0"), ("install", windows_path(signing), "wrong", "KX_KEY_X"))
    for what, line in zip(("file", "install"), lines):
        code, _, text = line.partition("|")
        checks.equal("wrong password, %s: result" % what, code, "5")
        checks.true("wrong password, %s: the text names the password: %r" % (what, text), "password" in text.lower())

    # The key pair goes into the machine key container as its signature key, not exportable.
    container = "KX_KEY_" + thumb
    lines = cert(("install", windows_path(signing), PASSWORD, container), ("container", container))
    checks.equal("install", lines, ["0|", wanted["Modulus"].upper(), "exportable 0"])
    checks.equal("no container", cert(("container", "KX_KEY_NONE_%d" % os.getpid())), ["none"])
    # A container that holds a key already takes the new file's key pair.
    legacy_pem = os.path.join(tmp, "signing3des.pem")
    legacy_modulus = x509(legacy_pem, "-modulus")["Modulus"].upper()
    lines = cert(("install", windows_path(signing3des), PASSWORD, container), ("container", container))
    checks.equal("install over a key", lines, ["0|", legacy_modulus, "exportable 0"])

    # The personal store: added (twice: once only), then found by its thumbprint in either case.
    lines = cert(("file", windows_path(signing), PASSWORD, "1"), ("file", windows_path(signing), PASSWORD, "1"),
                 ("check", thumb), ("check", thumb.lower()), ("check", "00" * 20))
    results = [line for line in lines if "|" in line]
    checks.equal("store", results, ["0|", "0|", "0|", "0|", "7|"])

    # Damaged and cut files: one of the operation's results each, never a crash.
    data = open(signing, "rb").read()
    rng = random.Random(20270103)
    groups = []
    for i in range(30):
        body = bytearray(data)
        if i % 3 == 0:
            body = body[:rng.randrange(1, len(body))]
        else:
            for _ in range(rng.randrange(1, 8)):
                body[rng.randrange(len(body))] = rng.randrange(256)
        path = os.path.join(tmp, "fuzz%02d.pfx" % i)
        with open(path, "wb") as f:
            f.write(bytes(body))
        groups.append(("file", windows_path(path), PASSWORD, "0"))
        if i % 5 == 0:
            groups.append(("install", windows_path(path), PASSWORD, "KX_KEY_FUZZ"))
    lines = cert(*groups)
    results = [line.partition("|")[0] for line in lines if "|" in line]
    checks.equal("fuzz: one result per operation", len(results), len(groups))
    checks.true("fuzz: only the operations' results: %r" % sorted(set(results)), set(results) <= RESULTS)

checks.done()
