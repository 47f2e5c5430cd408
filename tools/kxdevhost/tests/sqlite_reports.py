"""What the checks of reports over a real SQLite file share: a report's head, sources
written as UTF-16, the kx.ini that connects to the file, and the update-settings reports."""
import os

HEAD = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
        "header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n")

# A report of four columns over t, without update settings (PLAIN) and with them (UPDATING).
UPDATE_COLUMNS = ('column=(type=char(20) name=a dbname="t.a"%s) column=(type=long name=n dbname="t.n"%s) '
                  'column=(type=number name=b dbname="t.b") column=(type=timestamp name=ts dbname="t.ts") '
                  'retrieve="select t.a, t.n, t.b, t.ts from t"')
UPDATE_BODY = 'column(band=detail id=1 x="4" y="4" height="16" width="100" name=a)\r\n'
UPDATE_PLAIN = HEAD + "table(" + UPDATE_COLUMNS % ("", "") + ")\r\n" + UPDATE_BODY
UPDATE_UPDATING = HEAD + "table(" + UPDATE_COLUMNS % (" update=yes", " key=yes") + \
    ' update="t" updatewhere=1 updatekeyinplace=yes)\r\n' + UPDATE_BODY


def write(folder, name, text):
    """The path of the text written as UTF-16 (with its mark) into the folder."""
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return path


def connect_ini(folder, database, name="kx.ini"):
    """The path of an ini file in the folder whose [Database] stays connected to the SQLite file."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\nStayConnected=1\n"
                % os.path.abspath(database))
    return path
