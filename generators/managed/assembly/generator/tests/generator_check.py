"""The assembly generator kxasmgen.dll: its exports at their fixed ordinals, and the generator
driven through kxdevhost's --gen as the project painter drives it, over a library of the
check's own: its identity, a new project's defaults from the application's name (build macros,
the run request starting in ".\\", the saved project text with every object of the model and
the keys in their order), a project text with a selected function and an escaped description
read back and saved again unchanged, the validation and the status summary."""
import os
import re
import struct

from generator_checks import read_utf16, write_utf16
from kxcheck import BIN, Checks, put_entry, run, temp_dir, windows_path
from managed_checks import after as lines_after
from managed_checks import devhost as run_devhost

checks = Checks()
ROOT = "Software\\KxTests\\asmgen_generator_%d" % os.getpid()
DLL = windows_path(os.path.join(BIN, "kxasmgen.dll"))


def exports(path):
    """{ordinal: name or "-> FORWARD"} of a PE file's export table."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    directory_rva, directory_size = struct.unpack_from("<II", data, pe + 24 + 96)
    table = []
    for i in range(sections):
        at = pe + 24 + optional + 40 * i
        size, rva, _, raw = struct.unpack_from("<IIII", data, at + 8)
        table.append((rva, size, raw))

    def offset(rva):
        for start, size, raw in table:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("rva %x" % rva)

    def text(rva):
        at = offset(rva)
        return data[at:data.index(b"\0", at)].decode()

    base, functions, names, address_rva, names_rva, ordinals_rva = struct.unpack_from(
        "<IIIIII", data, offset(directory_rva) + 16)
    by_index = {}
    for i in range(names):
        name = text(struct.unpack_from("<I", data, offset(names_rva) + 4 * i)[0])
        by_index[struct.unpack_from("<H", data, offset(ordinals_rva) + 2 * i)[0]] = name
    result = {}
    for i in range(functions):
        rva = struct.unpack_from("<I", data, offset(address_rva) + 4 * i)[0]
        if not rva:
            continue
        forward = directory_rva <= rva < directory_rva + directory_size
        result[base + i] = by_index.get(i, "") + (" -> " + text(rva) if forward else "")
    return result


def object_source(name, parent, body):
    text = (f"forward\r\nglobal type {name} from {parent}\r\nend type\r\nend forward\r\n\r\n"
            f"global type {name} from {parent}\r\nend type\r\nglobal {name} {name}\r\n\r\n")
    text += "forward prototypes\r\n" + "".join(p + "\r\n" for p, _ in body) + "end prototypes\r\n\r\n"
    for prototype, code in body:
        text += f"{prototype};{code}\r\nend function\r\n\r\n"
    return text.encode("utf-16-le")


def library(path, entries):
    run("kxlibtool", "create", windows_path(path), "--unicode")
    for name, kind, body in entries:
        source_kind = {"udo": "sru", "str": "srs"}[kind]
        put_entry(windows_path(path), f"{name}.{source_kind}", body)
        put_entry(windows_path(path), f"{name}.{kind}", b"")
    return windows_path(path)


def devhost(folder, libs, *ops, app="orders"):
    # The library list first: the generator builds its model when it is created.
    return run_devhost(checks, ROOT, folder, app, [["load", DLL], ["libs", libs], ["create"]], ops)


def after(lines, first):
    return lines_after(checks, lines, first)


STRUCTURE = "global type s_point from structure\r\n\tlong x\r\n\tlong y\r\nend type\r\n".encode("utf-16-le")

# The exports by their fixed ordinals; 207-212 are kxgenshare's page classes.
table = exports(os.path.join(BIN, "kxasmgen.dll"))
checks.equal("exports", table, {
    200: "CreateKXIGeneratorFactory", 201: "HelperInitNVOsInfoFunc", 202: "HelperUnInitNVOsInfoFunc",
    203: "HelperGetKXLHandle", 204: "HelperGetNVOHandle", 205: "HelperGetFuncHandle", 206: "HelperGetKXLCount",
    207: "_ZN12PropBasePageC1ERKS_ -> kxgenshare._ZN12PropBasePageC1ERKS_",
    208: "_ZN17KXGBasePropertiesaSERKS_ -> kxgenshare._ZN17KXGBasePropertiesaSERKS_",
    209: "_ZN12PropBasePageaSERKS_ -> kxgenshare._ZN12PropBasePageaSERKS_",
    210: "_ZTV12PropBasePage -> kxgenshare._ZTV12PropBasePage",
    211: "_ZNK12PropBasePage12GetPageFlagsEv -> kxgenshare._ZNK12PropBasePage12GetPageFlagsEv",
    212: "_ZNK12PropBasePage13GetTemplateIdEv -> kxgenshare._ZNK12PropBasePage13GetTemplateIdEv",
    300: "helper_get_kxl_info", 301: "helper_get_nvo_info", 302: "helper_get_func_info",
    303: "helper_get_project_default_values", 304: "helper_get_dlls", 305: "helper_init_target_nvos_info_func"})

with temp_dir() as folder:
    app = library(os.path.join(folder, "app.kxl"), [
        ("s_point", "str", STRUCTURE),
        ("n_base", "udo", object_source("n_base", "nonvisualobject", [("public function long of_run ()", "return 1")])),
        ("n_svc", "udo", object_source("n_svc", "n_base", [
            ("public function long of_pt (s_point astr_p)", "return 1"),
            ("public function long of_ds (datastore ads_x)", "return 1"),
            ("private function long of_hidden ()", "return 1")])),
    ])
    saved = os.path.join(folder, "saved.prj")
    lines = devhost(folder, app, ["def"], ["macros"], ["runproject"], ["project", "save", windows_path(saved)])
    checks.true("identity", "0x00000000 {3DB3D5BD-3352-4EE9-BD0A-1C510AB3F431}|NVO Web Service Project|"
                "NVO Web Service Project" in lines)
    macros = after(lines, "count")[:3]
    checks.equal("macro names", [m.split("=")[0] for m in macros], ["count 2", "${AssemblyName}", "${OutputPath}"])
    checks.equal("assembly name", macros[1] if len(macros) > 1 else "", "${AssemblyName}=orders.dll")
    checks.true("output path", len(macros) > 2 and macros[2].endswith("kxcstransdotnettempout\\bin"))
    request = after(lines, "request ")
    if request:
        fields = request[0][len("request "):].split("|")
        checks.equal("request fields", fields[1:], ["", ".\\", "c__orders", "0"])
    text = read_utf16(saved) if os.path.exists(saved) else ""
    checks.true("no byte-order mark", not open(saved, "rb").read().startswith(b"\xff\xfe"))
    checks.true("saved project starts with the namespace",
                text.startswith("Namespace:orders\r\nAssemblyFileName:orders.dll\r\nIgnoreUnsupportedFeatures:1\r\n"
                                "BuildSetupFile:1\r\nSetupFileName:\r\nResourceFiles:0\r\n"))
    checks.true("every object of the model", "\r\nNVOSetting:2\r\nNVOName:n_base\r\n" in text)
    checks.true("no selected function", "\r\nFunctionCount:0\r\nNVOName:n_svc\r\n" in text)
    checks.true("ends with the signing keys",
                text.endswith("SignAssembly:0\r\nStrongnameKeyfile:\r\nDelaySignOnly:0\r\n"
                              "AllowPartiallyTrustedCallers:0\r\nKeyContainerName:\r\n"))

    # A selected function (its signature as the run-time writes it) with a description of
    # its own: read back, validated, summarised, and saved again as it was read.
    block = re.search(r"NVOName:n_svc\r\nKXLName:([^\r]*)\r\nClassName:n_svc\r\nTargetNameSpace:\r\n"
                      r"IncludeInheritedFunction:1\r\nFunctionCount:0\r\n", text)
    checks.true("n_svc's entry", block is not None)
    chosen = text if block is None else text.replace(block.group(0), (
        "NVOName:n_svc\r\nKXLName:%s\r\nClassName:Service|the \\1 service\\2\r\nTargetNameSpace:\r\n"
        "IncludeInheritedFunction:1\r\nFunctionCount:1\r\nFunctionName:of_pt\r\nFunctionSignature:(Cs_point.)#2\r\n"
        "FunctionMessageName:Point|a\\3b\r\n") % block.group(1))
    project = os.path.join(folder, "chosen.prj")
    write_utf16(project, chosen)
    again = os.path.join(folder, "again.prj")
    lines = devhost(folder, app, ["project", "load", windows_path(project)], ["validate"], ["status"],
                    ["project", "save", windows_path(again)])
    checks.equal("validation", [line for line in lines if line.startswith("valid ")], ["valid 1"])
    status = [line for line in lines if "Generator Status" in line]
    checks.true("status line", bool(status))
    if status:
        checks.true("status title", ".NET Assembly Generator Status\\r\\n\\r\\nNamespace: orders\\r\\n" in status[0])
        checks.true("status count", "Number of selected user objects: 2\\r\\n      1.   n_svc   (" in status[0])
    checks.equal("saved again unchanged", read_utf16(again) if os.path.exists(again) else "", chosen)

    # Without any object the validation fails with its message.
    empty = library(os.path.join(folder, "empty.kxl"), [("s_only", "str", STRUCTURE)])
    lines = devhost(folder, empty, ["validate"], ["messages"])
    checks.equal("validation without objects", after(lines, "valid ")[:1], ["valid 0"])
    checks.true("the error listed",
                "E>Error: No custom class user objects have been selected for deployment in the .NET Assembly." in lines)

checks.done()
