# kx_add_test: FOCUS
"""A report whose rows come from a web service, its update, insert and delete methods and the
"Web Services Update" sheet, through kxdevhost over the scripted WSDL proxy library: a saved
and reloaded report keeps its methods (gvtool compiles the saved source and describes them),
and its XML form holds them too (valid against the DTD, read back with an XML parser);
the sheet loads an assembly, lists its service classes (not its structures) and a class's
methods, binds a method's input parameters by name to a retrieval argument and a column (an
unknown name to nothing, the return value to no row), tells a method without input
parameters and one of an unknown type, generates an assembly from a WSDL location (and says
when it cannot), shows a stored method, and Apply writes the page's method, Reset and Apply
removes one, Cancel keeps them; the binding is made once with the entry's folder and
released when the sheet is cancelled."""
import os
import re
import subprocess
import xml.etree.ElementTree as ET

import kxcheck
from sqlite_reports import HEAD, write

checks = kxcheck.Checks()
root = "Software\\KxdevhostWebServiceUpdate\\%d" % os.getpid()

SCRIPT = """assembly People.dll
service Acme.People
method Save
definition <method name='Save'><param name='ret' type='System.Int32' dir='out'/><param name='id' type='System.Int32' dir='in'/><param name='nm' type='System.String' dir='inout'/><param name='dept' type='System.Int32' dir='in'/><param name='zz' type='System.Int32' dir='in'/></method>
parameter [RET]:System.Int32:result
parameter [IN]:System.Int32:id
parameter [IN,OUT]:System.String:nm
parameter [RET]:System.Int32:ret
parameter [IN]:System.Int32:dept
parameter [IN]:System.Int32:zz
method Ping
definition <method name='Ping'><param name='r' type='System.Int32' dir='out'/></method>
method Odd
definition <method name='Odd'><param name='o' type='System.Object' dir='in'/></method>
service Acme.Shape struct
wsdl http://h/people?wsdl
generate C:\\\\gen\\\\Generated.dll
"""

GROUP = ('assembly="People.dll" namespace="Acme" classname="People" method="%s" '
         'inputparms="System.Int32:id,System.String:nm"')
METHODS = ('update.method.type=WS update.webservice=(' + GROUP % "Save" + ') '
           'update.method.arguments=(("id",column=("id",orig,in)),("nm",column=("nm",new,inout)),'
           '("dept",column=("dept",new,in)),("zz",unused)) '
           'insert.method.type=WS insert.webservice=(' + GROUP % "Add" + ') '
           'insert.method.arguments=(("nm",expression=("nm + 1"))) '
           'delete.method.type=WS delete.webservice=(' + GROUP % "Drop" + ')')


def report(methods):
    return (HEAD + 'table(column=(type=long name=id dbname="id" key=yes update=yes) '
            'column=(type=char(20) name=nm dbname="nm" update=yes) '
            'webservice=(WSDL="http://h/people?wsdl" assembly="People.dll" namespace="Acme" classname="People" '
            'method="List" inputparms="System.Int32:dept" resultsetparm=1) '
            'arguments=(("dept", number)) %s)\r\n'
            'column(band=detail id=1 x="4" y="4" height="16" width="60" name=id)\r\n'
            'column(band=detail id=2 x="70" y="4" height="16" width="60" name=nm)\r\n' % methods)


with kxcheck.temp_dir() as folder:
    script = os.path.join(folder, "proxy.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(SCRIPT)
    log = os.path.join(folder, "proxy.log")
    os.environ["KX_WSDLPROXY_SCRIPT"] = kxcheck.windows_path(script)
    os.environ["KX_WSDLPROXY_LOG"] = kxcheck.windows_path(log)
    os.environ["KX_WSDLPROXY_DIR"] = kxcheck.windows_path(os.path.join(kxcheck.BIN, "wsdlproxy"))
    saved = os.path.join(folder, "saved.srd")

    def host(source, *operations, script=None):
        if os.path.exists(saved):
            os.remove(saved)
        if os.path.exists(log):
            os.remove(log)
        args = ["kxdevhost", "--reg-root", root, "--painter", "report", kxcheck.windows_path(source)]
        if script is not None:
            args += ["--dialog", script]
        _, out = kxcheck.run(*(args + list(operations) + ["--save-as-file", kxcheck.windows_path(saved)]))
        raw = [line.rstrip("\r") for line in out.splitlines() if line.strip()]
        return raw[raw.index("opened") + 1:] if "opened" in raw else raw

    def answer(lines):
        """The sheet's answer: the first bare 0 or 1 (the save's answer follows it)."""
        return [line for line in lines if line in ("0", "1")][:1]

    def saved_text():
        with open(saved, "rb") as f:
            return f.read().decode("utf-16")

    def described(*paths, path=None):
        args = []
        for request in paths:
            args += ["-d", request]
        # The compile generates the report's proxy assemblies: through the scripted library, as
        # the painter does (the real one beside gvtool finds no runtime host here).
        _, out = kxcheck.run("gvtool", "--dll-dir", kxcheck.windows_path(os.path.join(kxcheck.BIN, "wsdlproxy")),
                             kxcheck.windows_path(path or saved), *args)
        return out.rstrip("\n").split("\n")

    def logged():
        if not os.path.exists(log):
            return []
        with open(log, encoding="utf-8") as f:
            return [line.split(" ", 1)[1] for line in f.read().splitlines() if " " in line]

    # Saved and reloaded, the methods stay: their services and arguments.
    source = write(folder, "methods.srd", report(METHODS))
    host(source)
    text = saved_text()
    for part in ('update.method.type=WS update.webservice=(assembly="People.dll" namespace="Acme" '
                 'classname="People" method="Save" inputparms="System.Int32:id,System.String:nm"',
                 'insert.method.type=WS insert.webservice=(', 'method="Add"', 'method="Drop"',
                 'insert.method.arguments=(("nm",expression=("nm + 1")))',
                 'webservice=(WSDL="http://h/people?wsdl" assembly="People.dll" namespace="Acme" classname="People" '
                 'method="List"'):
        checks.true("saved: %r in %r" % (part, text[text.find("table("):][:900]), part in text)
    checks.equal("the saved methods compile and describe back",
                 described("gridvale.table.update.type", "gridvale.table.insert.type", "gridvale.table.delete.type",
                           "gridvale.table.update.arguments", "gridvale.table.webservice"),
                 ["WS", "WS", "WS", '( ( "id", COLUMN=("id", ORIG, IN)), ( "nm", COLUMN=("nm", NEW, INOUT)), '
                  '( "dept", COLUMN=("dept", NEW, IN)), ( "zz", UNUSED) )', "Acme.People\\tList"])

    # The XML form of the same report holds the three methods as the text form does: valid
    # against the DTD, each method's service group as the source gives it, and its arguments
    # the ones gvtool describes from the text form.
    xml_path, text_path = os.path.join(folder, "methods.xml"), os.path.join(folder, "written.srd")
    kxcheck.run("kxdevhost", "--reg-root", root, "--painter", "report", kxcheck.windows_path(source), "--write-xml",
                kxcheck.windows_path(xml_path), "--write-source", kxcheck.windows_path(text_path))
    with open(text_path, "rb") as f:
        written = f.read().decode("utf-16")
    dtd = os.path.join(kxcheck.SOURCE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", dtd, xml_path], capture_output=True, text=True)
    checks.true("the XML form is valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    table = ET.parse(xml_path).getroot().find("Table")

    def xml_method(op):
        method = table.find(op + "/method") if table is not None else None
        if method is None:
            return None
        service = method.find("webservice")
        arguments = []
        for argument in method.findall("argument"):
            name, column = argument.findtext("name"), argument.find("column")
            if column is not None:
                arguments.append('( "%s", COLUMN=("%s", %s, %s))' % (
                    name, column.findtext("name"), column.findtext("originalvalue").upper(),
                    column.findtext("inout").upper()))
            elif argument.find("expression") is not None:
                arguments.append('( "%s", EXPRESSION=("%s"))' % (name, argument.findtext("expression")))
            else:
                arguments.append('( "%s", UNUSED)' % name)
        return (method.findtext("type"), {c.tag: c.text for c in service} if service is not None else None,
                "( %s )" % ", ".join(arguments) if arguments else "!")

    def text_group(op):
        """The texts of a method's service group in the text form the painter wrote."""
        body = re.search(r'%s\.webservice=\(((?:"(?:~.|[^"~])*"|[^()"])*)\)' % op, written)
        if not body:
            return None
        return {key: re.sub(r"~(.)", r"\1", quoted) if number == "" else number
                for key, quoted, number in re.findall(r'(\w+)=(?:"((?:~.|[^"~])*)"|(-?\d+))', body.group(1))}

    checks.equal("the XML form's methods in order", [c.tag for c in table][:3] if table is not None else [],
                 ["update", "insert", "delete"])
    checks.equal("the XML form's methods as the text form's",
                 [xml_method(op) for op in ("update", "insert", "delete")],
                 [("WS", text_group(op), arguments) for op, arguments in zip(
                     ("update", "insert", "delete"),
                     described("gridvale.table.update.arguments", "gridvale.table.insert.arguments",
                               "gridvale.table.delete.arguments", path=text_path))])
    checks.equal("the groups read from the text form", [text_group(op)["method"] for op in ("update", "insert", "delete")],
                 ["Save", "Add", "Drop"])

    # The sheet shows the stored method; Cancel keeps every method and releases the binding.
    got = host(source, "--dlg", "ws-update", script="?3340;?3338;?3338*;?3339;?3343;?3344@*;2")
    checks.equal("the sheet", [line for line in got if line.startswith("DIALOG:")], ["DIALOG: Web Services Update"])
    checks.equal("a stored method shown",
                 [line for line in got if line.startswith(("3340:", "3338:", "3339:", "3343:", "3344@"))],
                 ["3340: People.dll", "3338: Acme.People", "3338: Acme.People", "3339: Save",
                  "3343: The assembly has been loaded.", "3344@1: id\tid\t1\t1", "3344@2: nm\tnm\t0\t3",
                  "3344@3: dept\tdept\t0\t1", "3344@4: zz\t(Unused)\t0\t0"])
    checks.equal("cancelled: the answer", answer(got), ["0"])
    calls = logged()
    checks.true("the binding made once with the entry's folder, released on Cancel %r" % calls,
                len([c for c in calls if c.startswith("wsnet_init ")]) == 1 and calls.count("wsnet_uninit") >= 1 and
                calls[0].startswith("wsnet_init "))
    text = saved_text()
    checks.true("cancelled: the methods kept", 'method="Save"' in text and 'method="Add"' in text)

    # A report without methods: load the assembly, choose the class and a method; its input
    # parameters bound by name; Apply writes the method, which gvtool compiles.
    plain = write(folder, "plain.srd", report(""))
    got = host(plain, "--dlg", "ws-update",
               script="3340=People.dll;3336;?3343;?3338*;3338=Acme.People;?3339*;3339=Save;?3343;?3344@*;1")
    shown = [line for line in got if line.startswith(("3338:", "3339:", "3343:", "3344@"))]
    checks.equal("loaded: the classes, the methods, the parameters bound", shown,
                 ["3343: The assembly has been loaded.", "3338: Acme.People", "3339: Save\tPing\tOdd", "3343: ",
                  "3344@1: id\tid\t0\t1", "3344@2: nm\tnm\t0\t3", "3344@3: dept\tdept\t0\t1",
                  "3344@4: zz\t\t0\t0"])
    checks.equal("applied: the answer", answer(got), ["1"])
    text = saved_text()
    checks.true("applied: the method written %r" % text[text.find("update.method"):][:600],
                'update.method.type=WS update.webservice=(assembly="People.dll" namespace="Acme" '
                'classname="People" method="Save" methoddefinition="<method name=\'Save\'>' in text and
                'inputparms="System.Int32:id,System.String:nm,System.Int32:dept,System.Int32:zz"' in text and
                'update.method.arguments=(("id",column=("id",new,in)),("nm",column=("nm",new,inout)),'
                '("dept",column=("dept",new,in)),("zz",unused))' in text)
    checks.equal("applied: it compiles", described("gridvale.table.update.type", "gridvale.table.insert.type"),
                 ["WS", "SQL"])

    # A method without input parameters, one of an unknown type, an assembly that is not the
    # proxy's; the messages in the status line.
    cases = [("3340=People.dll;3336;3338=Acme.People;3339=Ping;?3343;2", "3343: This method has no input parameters"),
             ("3340=People.dll;3336;3338=Acme.People;3339=Odd;?3343;2",
              "3343: An invalid input parameter type was detected."),
             ("3340=Other.dll;3336;?3343;2", "3343: The specified assembly is not valid."),
             ("3335=http://h/people?wsdl;3342;?3343;?3340;?3338*;2", "3343: The assembly has been generated."),
             ("3335=http://elsewhere?wsdl;3342;?3343;2",
              "3343: The specified WSDL is not valid ,or Windows SDK for .Net Framework 4.0 or higher was not "
              "installed.")]
    for steps, want in cases:
        got = host(plain, "--dlg", "ws-update", script=steps)
        checks.equal("status after %s" % steps, [line for line in got if line.startswith("3343:")][:1], [want])
        if "3342" in steps and "people" in steps:
            checks.equal("generated: the assembly and its class",
                         [line for line in got if line.startswith(("3340:", "3338:"))],
                         ["3340: Generated.dll", "3338: Acme.People"])

    # Reset and Apply on the Insert page removes its method; the others stay.
    got = host(source, "--dlg", "ws-update", script="page=2;?3344@*;3337;?3340;1")
    checks.equal("the Insert page shows its method's expression",
                 [line for line in got if line.startswith("3344@")][:1], ["3344@1: nm\t(Expression)\t0\t0"])
    text = saved_text()
    checks.true("reset and applied: the insert method removed, update and delete kept",
                "insert.method" not in text and 'method="Save"' in text and 'method="Drop"' in text)

checks.done()
