"""What the checks of a nested report control's arguments share: the nested report d_kid
declaring a Number and a String argument, a host report whose control r_n passes it two
expressions, and a library holding d_kid beside the host's source."""
import os

from kxcheck import run, windows_path

NESTED = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\" "
          "arguments=((\"a\", number),(\"b\", string)))\r\n"
          "column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n")
HOST = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=200)\r\n"
        "summary(height=0)\r\nfooter(height=0)\r\n"
        "table(column=(type=char(10) name=city dbname=\"city\") column=(type=long name=n dbname=\"n\") "
        "retrieve=\"select city, n from t\")\r\n"
        "report(band=detail x=\"8\" y=\"4\" height=\"80\" width=\"300\" name=r_n dataobject=\"d_kid\" "
        "nest_arguments=((\"1\"),(\"city\")))\r\n")


def stored_nested(checks, folder, host_text=HOST):
    """A new library in the folder holding d_kid, and the host's source written beside it
    (UTF-16): the library's Windows path and the source's path."""
    library = windows_path(os.path.join(folder, "nested.kxl"))
    run("kxlibtool", "create", library, "--unicode")
    nested, host = os.path.join(folder, "kid.srd"), os.path.join(folder, "host.srd")
    for path, text in ((nested, NESTED), (host, host_text)):
        with open(path, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    _, out = run("gvtool", windows_path(nested), "--save-library", library, "d_kid")
    checks.equal("the nested report stored", out.strip(), "1")
    return library, host
