"""The support assemblies the build made (BIN/DotNET/Bin) under mono, over a proxy assembly mcs
compiles from calc_proxy.cs: the proxy generator's full name carries the public key token of
the permission helper's key and the version 17.0.0.0; its interface's sixteen operations take
slots 7-22 in the order monodis lists them; the proxies, methods, fields, kinds, parameters,
definitions and structures of the proxy (xmllint reads each definition back, escaped values
included); the prefix rule; failures as exceptions with their text; a fresh domain releases an
assembly that is then replaced; a proxy that mono's WSDL tool writes from orders.wsdl; and the
runtime's remote loader calls a proxy's method in a domain of its own (by-reference and out values come back)."""
import os
import re
import shutil
import subprocess

from kxcheck import BIN, Checks, fixture, temp_dir

checks = Checks()
HERE = os.path.dirname(os.path.abspath(__file__))
DOTNET = os.path.join(BIN, "DotNET", "Bin")
SUPPORT = ["Talvern.Korvexstudio.WebService.WSDL.dll", "Talvern.Korvexstudio.WebService.WSDLRemoteLoader.dll",
           "Talvern.Korvexstudio.WebService.Runtime.dll", "Talvern.Korvexstudio.WebService.RuntimeRemoteLoader.dll"]
KEY = fixture("bridges", "certwrap", "managed", "PermissionHelper.snk")


def mcs(*args):
    subprocess.run(["mcs", "-nologo", *args], check=True, capture_output=True, timeout=120)


def probe(exe, lines):
    out = subprocess.run(["mono", exe], input="\n".join("\t".join(words) for words in lines) + "\n",
                         capture_output=True, text=True, check=True, timeout=120).stdout
    return out.splitlines()


def items(answer):
    """A list answer: its count and its items."""
    count, *rest = answer.split("\t")
    return int(count), rest


def xml_values(tmp, text, xpath):
    """What xmllint reads of the text at the XPath (attribute values, one a line)."""
    path = os.path.join(tmp, "definition.xml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    proc = subprocess.run(["xmllint", "--xpath", xpath, path], capture_output=True, text=True, timeout=60)
    if proc.returncode != 0:
        return None
    return re.findall(r'="([^"]*)"', proc.stdout)


def unescape(value):
    return value.replace("&apos;", "'").replace("&quot;", '"').replace("&lt;", "<").replace("&gt;", ">") \
        .replace("&amp;", "&")


with temp_dir() as tmp:
    for name in SUPPORT:
        checks.true("built: " + name, os.path.isfile(os.path.join(DOTNET, name)))
        shutil.copy(os.path.join(DOTNET, name), tmp)
    calc = os.path.join(tmp, "calc.dll")
    mcs("-target:library", "-r:System.Web.Services", "-out:" + calc, os.path.join(HERE, "calc_proxy.cs"))
    exe = os.path.join(tmp, "proxy_probe.exe")
    mcs("-r:" + os.path.join(tmp, SUPPORT[0]), "-r:" + os.path.join(tmp, SUPPORT[3]), "-r:System.Web.Services",
        "-out:" + exe, os.path.join(HERE, "proxy_probe.cs"))

    # The full name and the slots; the token is the key's (sn reads it from the key file).
    full_name, *slots, end = probe(exe, [("name",)])
    token = re.search(r"Public Key Token: ([0-9a-f]{16})",
                      subprocess.run(["sn", "-q", "-t", KEY], capture_output=True, text=True, check=True).stdout)
    checks.equal("the generator's full name", full_name,
                 "Talvern.Korvexstudio.WebService.WSDL, Version=17.0.0.0, Culture=neutral, PublicKeyToken=" +
                 token.group(1))
    # The four support assemblies carry that token, and their signatures verify.
    for name in SUPPORT:
        built = os.path.join(DOTNET, name)
        read = subprocess.run(["sn", "-q", "-T", built], capture_output=True, text=True).stdout
        checks.true("%s: the token (%r)" % (name, read), "Public Key Token: " + token.group(1) in read)
        checks.equal(name + ": the signature verifies",
                     subprocess.run(["sn", "-q", "-vf", built], capture_output=True).returncode, 0)
    # The library asks the runtime for the display name with the token of its context header.
    with open(fixture("bridges", "wsdlproxy", "wsdl_context.h"), encoding="utf-8") as f:
        native = re.search(r'kGeneratorPublicKeyToken\[\] = L"([0-9a-f]+)"', f.read())
    checks.equal("the library's token", native and native.group(1), token.group(1))
    listing = subprocess.run(["monodis", "--method", os.path.join(DOTNET, SUPPORT[0])], capture_output=True,
                             text=True, check=True).stdout
    block = listing.split("########## Talvern.Korvexstudio.WebService.WSDL.IWsdlProxyGenerator\n")[1].split("#####")[0]
    operations = re.findall(r"^\d+: instance default \S+ (\w+) \(", block, re.M)
    checks.equal("sixteen operations", len(operations), 16)
    checks.equal("slot = 7 + place in monodis's listing", slots,
                 ["%s %d" % (name, 7 + at) for at, name in enumerate(operations)])
    with open(os.path.join(tmp, "operations.txt"), "w") as f:
        f.write("\n".join(operations))

    calc_class, orders_class = "WebService.Calc", "WebService.Orders"
    junk = os.path.join(tmp, "junk.dll")
    with open(junk, "wb") as f:
        f.write(b"MZ" + bytes(range(256)) * 4)
    out = probe(exe, [
        ("proxies",), ("error",), ("assembly",),
        ("load", os.path.join(tmp, "missing.dll")), ("error",),
        ("load", junk), ("error",),
        ("load", calc), ("assembly",), ("proxies",),
        ("methods", calc_class), ("methods", "Calc"), ("methods", orders_class), ("methods", "Nope"), ("error",),
        ("fields", "WebService.Order"), ("fields", "WebService.PreferredCustomer"), ("fields", "WebService.Point"),
        ("kind", calc_class), ("kind", "Orders"), ("kind", "WebService.Order"), ("kind", "WebService.Line"),
        ("kind", "WebService.Point"), ("kind", "WebService.PreferredCustomer"), ("kind", "WebService.Customer"),
        ("kind", "WebService.Status"), ("kind", "WebService.Unused"), ("kind", "WebService.Hidden"),
        ("kind", "Nope"), ("error",), ("kind", ""),
        ("params", calc_class, "GetOrders"), ("params", calc_class, "Ping"), ("params", calc_class, "Nope"),
        ("prefix", "9x"), ("getprefix",), ("prefix", "kx_1"), ("prefix", "a-b"), ("getprefix",), ("prefix", ""),
        ("getprefix",), ("prefix", "kx_"),
    ])
    at = iter(out)
    checks.true("no assembly: a failure", next(at).startswith("!InvalidOperationException"))
    checks.equal("its text", next(at), "No assembly is loaded.")
    checks.equal("no assembly name", next(at), "")
    checks.equal("a missing file", next(at), "False")
    checks.true("its text names it", "missing.dll" in next(at))
    checks.equal("not an assembly", next(at), "False")
    checks.true("its text says so", next(at).startswith("The assembly '%s' cannot be loaded" % junk))
    checks.equal("loaded", next(at), "True")
    checks.equal("the assembly's path", next(at), calc)
    checks.equal("proxies: public classes deriving from SoapHttpClientProtocol", items(next(at)),
                 (2, [calc_class, orders_class]))
    web_methods = (5, ["Add", "GetOrders", "Ping", "Echo", "Discount"])
    checks.equal("web methods, overloads once, no asynchronous forms", items(next(at)), web_methods)
    checks.equal("a class by its name alone", items(next(at)), web_methods)
    checks.equal("the other proxy's methods", items(next(at)), (1, ["GetLines"]))
    checks.true("an unknown class fails", next(at).startswith("!ArgumentException"))
    checks.equal("with its text", next(at), "The class 'Nope' is not defined in the assembly.")
    checks.equal("fields, then properties, in declaration order", items(next(at)),
                 (4, ["Lines", "Note", "Id", "Buyer"]))
    checks.equal("a base structure's fields first", items(next(at)), (2, ["Name", "Rebate"]))
    checks.equal("a value type's fields", items(next(at)), (2, ["X", "Y"]))
    kinds = [next(at) for _ in range(11)]
    checks.equal("kinds: proxies 1, used structures 2 (nested too), others (an internal class too) 0, unknown -1",
                 kinds, ["1", "1", "2", "2", "2", "2", "0", "0", "0", "0", "-1"])
    checks.equal("an unknown type's text", next(at), "The type 'Nope' is not defined in the assembly.")
    checks.equal("the empty name", next(at), "-1")
    checks.equal("parameters: return first", items(next(at)), (4, ["return", "customer", "count", "more"]))
    checks.equal("a method without parameters", items(next(at)), (1, ["return"]))
    checks.true("an unknown method fails", next(at).startswith("!ArgumentException"))
    checks.equal("prefixes: refused (kept empty), accepted, refused (kept), empty accepted",
                 [next(at) for _ in range(7)], ["False", "", "True", "False", "kx_1", "True", ""])
    checks.equal("last prefix", next(at), "True")

    # Definitions: xmllint reads each one back.
    folder = "C:\\R&D's \"base\" <1>"
    out = probe(exe, [
        ("load", calc), ("defs", calc_class, "GetOrders"), ("defs", calc_class, "Echo"), ("defs", calc_class, "Ping"),
        ("defs", calc_class, "Discount"), ("structs", calc_class, "GetOrders"), ("structs", calc_class, "Add"),
        ("structs", orders_class, "GetLines"), ("prefix", "kx_"), ("kxl", folder), ("proxydef", orders_class),
        ("proxydef", "WebService.Order"), ("defs", calc_class, "Nope"),
    ])
    at = iter(out)
    next(at)
    count, (get_orders,) = items(next(at))
    checks.equal("GetOrders: one form", count, 1)
    checks.true("the painter's shape: %r" % get_orders, get_orders.startswith("<method name='GetOrders'"))
    checks.equal("GetOrders read back", xml_values(tmp, get_orders, "//method/@*|//return/@*|//param/@*"),
                 ["GetOrders", "WebService.Order[]", "return", "WebService.Order[]", "1",
                  "customer", "System.String", "in", "0", "count", "System.Int32", "inout", "0",
                  "more", "System.Boolean", "out", "0"])
    count, echoes = items(next(at))
    checks.equal("Echo: one text per form", count, 2)
    checks.equal("Echo's forms' parameters", [xml_values(tmp, text, "//param/@name") for text in echoes],
                 [["text"], ["text", "times"]])
    count, (ping,) = items(next(at))
    checks.equal("a void method has no return element", xml_values(tmp, ping, "//method/@*|//return"),
                 ["Ping", "System.Void"])
    count, (discount,) = items(next(at))
    checks.equal("a nullable result and an enumeration parameter",
                 xml_values(tmp, discount, "//return/@type|//param/@type"), ["System.Nullable`1[System.Int32]",
                                                                             "WebService.Status"])
    count, structs = items(next(at))
    checks.equal("structures of GetOrders: used ones first, nested ones after",
                 [xml_values(tmp, text, "//struct/@name")[0] for text in structs],
                 ["WebService.Order", "WebService.Line", "WebService.PreferredCustomer", "WebService.Point"])
    checks.equal("Order's fields read back", xml_values(tmp, structs[0], "//field/@*"),
                 ["Lines", "WebService.Line[]", "Note", "System.String", "Id", "System.Int32",
                  "Buyer", "WebService.PreferredCustomer"])
    checks.equal("Line's fields", xml_values(tmp, structs[1], "//field/@type"),
                 ["System.Int32", "WebService.Point", "WebService.Status", "System.Nullable`1[System.Int32]",
                  "System.DateTime[]"])
    checks.equal("a method of plain values uses no structure", next(at), "0")
    count, lines = items(next(at))
    checks.equal("GetLines' structures", [xml_values(tmp, t, "//struct/@name")[0] for t in lines],
                 ["WebService.Line", "WebService.Point"])
    checks.equal("prefix and folder accepted", [next(at), next(at)], ["True", "True"])
    definition = next(at)
    values = xml_values(tmp, definition, "/proxy/@*")
    checks.equal("the proxy definition's escaped values read back", values and [unescape(v) for v in values],
                 [orders_class, "kx_", folder])
    checks.equal("the proxy definition's parts", xml_values(tmp, definition, "/proxy/method/@name|/proxy/struct/@name"),
                 ["GetLines", "WebService.Line", "WebService.Point"])
    checks.true("a structure has no proxy definition", next(at).startswith("!ArgumentException"))
    checks.true("an unknown method has no definition", next(at).startswith("!ArgumentException"))

    # A fresh domain releases the assembly: it is replaced and loaded again.
    other = os.path.join(tmp, "other.cs")
    with open(other, "w") as f:
        f.write("namespace WebService { public class Shop : System.Web.Services.Protocols.SoapHttpClientProtocol {"
                " [System.Web.Services.Protocols.SoapDocumentMethod] public int Count() { return 1; } } }")
    replaced = os.path.join(tmp, "replaced.dll")
    shutil.copy(calc, replaced)
    out = probe(exe, [("load", replaced), ("proxies",), ("domain", tmp), ("proxies",)])
    checks.equal("before the new domain", items(out[1]), (2, [calc_class, orders_class]))
    checks.equal("a new domain drops the assembly", [out[2], out[3]], ["True", "!InvalidOperationException: No assembly is loaded."])
    mcs("-target:library", "-r:System.Web.Services", "-out:" + replaced, other)
    out = probe(exe, [("load", replaced), ("proxies",), ("unload",), ("methods", "WebService.Shop")])
    checks.equal("the replaced assembly", out[:3], ["True", "1\tWebService.Shop", "True"])
    checks.true("after unloading, nothing is loaded", out[3].startswith("!InvalidOperationException"))

    # A proxy that mono's WSDL tool writes from orders.wsdl, as the library runs its tool.
    source = os.path.join(tmp, "orders.cs")
    subprocess.run(["wsdl", "-urlkey:EndpointURL", "-n:WebService", "-nologo", "-out:" + source,
                    os.path.join(HERE, "orders.wsdl")], check=True, capture_output=True, timeout=120)
    orders = os.path.join(tmp, "orders.dll")
    mcs("-target:library", "-r:System.Web.Services", "-r:System.Configuration", "-out:" + orders, source)
    service = "WebService.OrderService"
    out = probe(exe, [("load", orders), ("proxies",), ("methods", service), ("kind", "WebService.Order"),
                      ("kind", "WebService.Line"), ("kind", "WebService.GetOrderCompletedEventArgs"),
                      ("params", service, "GetOrder"), ("defs", service, "GetOrder"), ("structs", service, "GetOrder")])
    checks.equal("the tool's proxy: loaded, its service, its one web method", out[:3],
                 ["True", "1\t" + service, "1\tGetOrder"])
    checks.equal("the tool's proxy: structures 2, its event arguments 0", out[3:6], ["2", "2", "0"])
    checks.equal("the tool's proxy: parameters", out[6], "2\treturn\tid")
    count, (definition,) = items(out[7])
    checks.equal("the tool's proxy: the definition read back",
                 xml_values(tmp, definition, "//method/@name|//return/@type|//param/@*"),
                 ["GetOrder", "WebService.Order", "id", "System.Int32", "in", "0"])
    count, structs = items(out[8])
    checks.equal("the tool's proxy: structures read back", [xml_values(tmp, t, "//@*") for t in structs],
                 [["WebService.Order", "Id", "System.Int32", "Customer", "System.String", "Lines", "WebService.Line[]"],
                  ["WebService.Line", "Qty", "System.Int32", "Price", "System.Decimal"]])

    # A reference is found in the assembly's folder; without it a definition fails with its text.
    sub = os.path.join(tmp, "sub")
    os.mkdir(sub)
    shared, till = os.path.join(sub, "Shared.dll"), os.path.join(sub, "Till.dll")
    with open(os.path.join(tmp, "shared.cs"), "w") as f:
        f.write("namespace Shared { public class Money { public decimal Amount; } }")
    with open(os.path.join(tmp, "till.cs"), "w") as f:
        f.write("namespace WebService { public class Till : System.Web.Services.Protocols.SoapHttpClientProtocol {"
                " [System.Web.Services.Protocols.SoapDocumentMethod] public Shared.Money Total() { return null; } } }")
    mcs("-target:library", "-out:" + shared, os.path.join(tmp, "shared.cs"))
    mcs("-target:library", "-r:System.Web.Services", "-r:" + shared, "-out:" + till, os.path.join(tmp, "till.cs"))
    lines = [("load", till), ("defs", "WebService.Till", "Total")]
    checks.equal("a reference beside the assembly", probe(exe, lines)[1].split("<return")[1][:35],
                 " name='return' type='Shared.Money' ")
    os.remove(shared)
    out = probe(exe, lines + [("error",)])
    checks.equal("a missing reference: loaded, then the definition fails", [out[0], out[1][:1]], ["True", "!"])
    checks.true("with the reference's name: %r" % out[2], "Shared" in out[2])

    # The runtime's loader: a proxy made and called in a domain of its own.
    out = probe(exe, [("rload", calc), ("rproxy", "Calc"), ("rurl", "http://127.0.0.1:9/calc.asmx"),
                      ("rcall", "Add", "i:2", "i:3"), ("rcall", "GetOrders", "s:Ann", "i:2", "n:"),
                      ("rcall", "Ping"), ("rcall", "Nope"), ("rproxy", "WebService.Order"), ("rproxy", "Hidden2")])
    checks.equal("loaded in another domain", out[0], "True|True")
    checks.equal("proxy made, address set", out[1:3], ["True|", "True|"])
    checks.equal("a call: result, then the arguments", out[3], "5\t2\t3")
    checks.equal("structures, by-reference and out values come back", out[4].split("\t"),
                 ["[Order{Lines=null,Note=Ann's <first> & only,Id=2,Buyer=null}]", "Ann", "20", "True"])
    checks.equal("a void method", out[5], "null")
    checks.equal("an unknown method", out[6], "null|The method 'Nope' with 0 arguments is not defined in the proxy.")
    checks.equal("not a proxy class", out[7], "False|The class 'WebService.Order' is not a proxy class.")
    checks.equal("an unknown class", out[8], "False|The class 'Hidden2' is not defined in the assembly.")

checks.done()
