"""IDL from Korlang classes through kxdevhost --gen: the classes of idl_classes.py compiled
from a library of the check's own, parsed (declarations, depths, recursion) and written as
IDL: the worked example byte for byte, null flags, overloads, events, services, a
structure, an exception, keyword names, a class holding itself, and the
members left out with their messages. Last, omniidl compiles the IDL of every class, each
run's texts and typedefs put into the package's module as the deployment does, against
stand-ins of the server's modules."""
import os
import subprocess

from idl_classes import make_library, write_stub_modules
from kxcheck import Checks, run, temp_dir, windows_path

OK, FAIL, SYSTEM_THROWS = "0x00000000", "0x80043c00", "0x80043bff"
PACKAGE = "bank"

checks = Checks()


def gen(operation, lib, classes, options=""):
    args = ["--gen", operation, windows_path(lib), PACKAGE, ";".join(classes)] + ([options] if options else [])
    return run("kxdevhost", *args)[1].splitlines()


def entities(lines):
    """The IDL output as (entities {name: text lines}, order, typedef lines, messages, other, code)."""
    texts, order, typedefs, messages, other = {}, [], [], [], []
    current = None
    for line in lines[:-1]:
        if current is not None:
            if line == "end":
                current = None
            else:
                texts[current].append(line)
        elif line.startswith("entity "):
            current = line[len("entity "):]
            order.append(current)
            texts[current] = []
        elif line.startswith("\ttypedef "):
            typedefs.append(line)
        elif line.startswith("msg "):
            messages.append(line[4:])
        else:
            other.append(line)
    return texts, order, typedefs, messages, other, lines[-1] if lines else None


def module_text(lines):
    """The package's module IDL of one run: the server's modules included, each typedef put
    ahead of the first text naming it between blanks (after that text's forward
    declarations), then the texts in their order."""
    texts, order, typedefs, _, _, _ = entities(lines)
    blocks = [list(texts[name]) for name in order]
    for typedef in typedefs:
        name = typedef.rstrip(";").split()[-1].split("[")[0]
        at = next((i for i, block in enumerate(blocks) if any(f" {name} " in line for line in block)), None)
        if at is None:
            blocks.append([typedef])
            continue
        lead = 0
        while lead < len(blocks[at]) and blocks[at][lead].startswith("\tinterface ") and \
                blocks[at][lead].endswith(";"):
            lead += 1
        blocks[at].insert(lead, typedef)
    body = "\n".join("\n".join(block) for block in blocks)
    return ("#include <TabularResults.idl>\n#include <CTS.idl>\n#include <RevUrireded.idl>\n"
            f"module {PACKAGE}\n{{\n{body}\n}};\n")


EXAMPLE = [
    "\tinterface n_account",
    "\t{",
    "\t\t attribute long il_count;",
    "\t\t attribute string is_owner;",
    "\t\t attribute BCDDECIMALSEQ idc_rate;",
    "\t\t attribute LONGARRAY3X4 il_grid;",
    "",
    "\t\tlong of_deposit(  in BCD::Decimal adc_amount ) raises (CTS::KXUserException);",
    "",
    "\t\tboolean of_find(  in string as_key,  inout long al_pos ) raises (CTS::KXUserException);",
    "",
    "\t\tvoid KXEVT_ue_refresh(  ) raises (CTS::KXUserException);",
    "",
    "\t};",
]
ANY_MESSAGE = ("Deployment Warning: ANY Variables Not Supported.\\r\\n\\tThe following bypassed for component "
               "'n_account':\\r\\n\\t\\tia_misc")

with temp_dir() as folder:
    lib = make_library(folder)
    idl_folder = os.path.join(folder, "idl")
    os.makedirs(idl_folder)
    write_stub_modules(idl_folder)
    runs = {}

    def idl(label, classes, options=""):
        lines = gen("idl", lib, classes, options)
        runs[label] = lines
        return entities(lines)

    # ---- Parsing: declarations in dependency order; X in X met once per variable at depth
    # 1 (the path starts again with each variable) and found on the path at depth 2.
    lines = gen("parse", lib, ["n_node"])
    checks.equal("parse n_node", lines, ["decl 1 2 n_node", "var inv_next", "var inv_all", "var is_label"] * 2 + [
        "decl 0 2 n_node", "var inv_next", "var inv_all", "var is_label", "recursion n_node", OK])
    lines = gen("parse", lib, ["n_calc"])
    checks.equal("parse n_calc", lines, [
        "decl 1 2 n_calc_base", "script of_add long", "script of_twice long",
        "decl 0 2 n_calc", "script of_add string", "script of_mul long,long", "script of_mul double,double",
        "script of_twice long", "script of_list string[],long", "script of_single ", OK])
    lines = gen("parse", lib, ["n_none"])
    checks.equal("parse of a class that is not there", lines, ["error n_none no such class", FAIL])

    # ---- The worked example, byte for byte.
    texts, order, typedefs, messages, other, code = idl("example", ["n_account"])
    checks.equal("example entities", order, [PACKAGE + "::n_account"])
    checks.equal("example text", texts.get(PACKAGE + "::n_account"), EXAMPLE)
    checks.equal("example typedefs", typedefs, ["\ttypedef sequence < BCD::Decimal > BCDDECIMALSEQ;",
                                                "\ttypedef long LONGARRAY3X4[3][4];"])
    checks.equal("example message", messages, [ANY_MESSAGE])
    checks.equal("example code", (other, code), ([], OK))

    # Null flags: the functions and the event with arguments or a value take them.
    texts, _, _, _, _, code = idl("nulls", ["n_account"], "SupportNullValues=1")
    text = texts.get(PACKAGE + "::n_account", [])
    checks.true("null flags " + repr(text), "\t\tlong of_deposit__N(  in BCD::Decimal adc_amount, inout "
                "CTS::NullValues nullflags ) raises (CTS::KXUserException);" in text)
    checks.true("a void event without arguments keeps its name",
                "\t\tvoid KXEVT_ue_refresh(  ) raises (CTS::KXUserException);" in text)

    # No events, no run-time errors, no variables.
    texts, _, typedefs, _, _, code = idl("plain", ["n_account"],
                                         "DeployEvents=0,RaiseKXUserException=0,DeployVariables=0")
    checks.equal("no events, raises or variables", texts.get(PACKAGE + "::n_account"), [
        "\tinterface n_account", "\t{", "", "\t\tlong of_deposit(  in BCD::Decimal adc_amount );", "",
        "\t\tboolean of_find(  in string as_key,  inout long al_pos );", "", "\t};"])
    checks.equal("no variables, no typedefs", (typedefs, code), ([], OK))
    # The class the project implements keeps its attributes.
    texts, _, _, _, _, _ = idl("implements", ["n_account"], "DeployVariables=0,ImplementedInterfaceName=N_ACCOUNT")
    checks.true("implemented interface keeps attributes",
                "\t\t attribute long il_count;" in texts.get(PACKAGE + "::n_account", []))

    # Error mode: the ANY variable fails the class with a box and an error message.
    texts, order, _, messages, other, code = idl("error mode", ["n_account"], "IssueErrorForUnsupportedTypes=1")
    checks.equal("error mode writes nothing", order, [])
    checks.equal("error mode box", other, [
        "box Harbex Component Generator|Deployment Error: ANY Variables Not Supported.\\r\\n\\r\\nEliminate ANY "
        "variables or change 'Error Handling Properties'"])
    checks.equal("error mode message", messages, [
        "Deployment Error: ANY Variables Not Supported.\\r\\n\\tCorrect the following for component "
        "'n_account':\\r\\n\\t\\tia_misc"])
    checks.equal("error mode code", code, FAIL)

    # ---- Overloads: two in the class, one against the ancestor; an override is inherited.
    texts, order, typedefs, _, _, code = idl("overloads", ["n_calc"])
    checks.equal("overload order", order, [PACKAGE + "::n_calc_base", PACKAGE + "::n_calc"])
    checks.equal("ancestor keeps its names", texts.get(PACKAGE + "::n_calc_base"), [
        "\tinterface n_calc_base", "\t{", "",
        "\t\tlong of_add(  in long al_a ) raises (CTS::KXUserException);", "",
        "\t\tlong of_twice(  in long al_a ) raises (CTS::KXUserException);", "", "\t};"])
    checks.equal("overloads", texts.get(PACKAGE + "::n_calc"), [
        "\tinterface n_calc : n_calc_base", "\t{", "",
        "\t\tlong of_add__string(  in string as_a ) raises (CTS::KXUserException);", "",
        "\t\tlong of_mul__long_long(  in long al_a,  in long al_b ) raises (CTS::KXUserException);", "",
        "\t\tdouble of_mul__double_double(  in double ad_a,  in double ad_b ) raises (CTS::KXUserException);", "",
        "\t\tlong of_list(  in StringSeq as_names,  in long al_n ) raises (CTS::KXUserException);", "",
        "\t\tlong of_single(  ) raises (CTS::KXUserException);", "", "\t};"])
    checks.equal("string sequence", (typedefs, code), (["\ttypedef sequence < string > StringSeq;"], OK))
    # Null flags on a function without arguments: only the flags between the parentheses.
    texts, _, _, _, _, _ = idl("overloads with nulls", ["n_calc"], "SupportNullValues=1")
    checks.true("null flags alone", "\t\tlong of_single__N( inout CTS::NullValues nullflags ) raises "
                "(CTS::KXUserException);" in texts.get(PACKAGE + "::n_calc", []))
    # Collapsed: one interface without ancestor, the override written once.
    texts, order, _, _, _, code = idl("collapsed", ["n_calc"], "CollapseClassHierarchy=1")
    checks.equal("collapsed order", (order, code), ([PACKAGE + "::n_calc"], OK))
    text = texts.get(PACKAGE + "::n_calc", [])
    checks.equal("collapsed head", text[:1], ["\tinterface n_calc"])
    checks.equal("collapsed of_twice once", sum("of_twice" in line for line in text), 1)
    checks.true("collapsed overloads " + repr(text),
                "\t\tlong of_add__long(  in long al_a ) raises (CTS::KXUserException);" in text)
    # A component name of its own names the interface, and the ancestor of the one after it.
    texts, order, _, _, _, code = idl("component name", ["n_calc"], "ComponentName=N_CALC_BASE:CalcBase")
    checks.equal("component name entity", order, [PACKAGE + "::CalcBase", PACKAGE + "::n_calc"])
    checks.equal("component name head", texts.get(PACKAGE + "::n_calc", [])[:1],
                 ["\tinterface n_calc : CalcBase"])

    # ---- Keywords as names get the escape (the compiler keeps names in lower case; the
    # escape ignores case).
    texts, _, _, _, _, code = idl("keywords", ["n_keys"])
    checks.equal("keywords", texts.get(PACKAGE + "::n_keys"), [
        "\tinterface n_keys", "\t{", "\t\t attribute long _module;", "\t\t attribute string _octet;",
        "\t\t attribute long il_plain;", "",
        "\t\tlong _oneway(  in long _inout ) raises (CTS::KXUserException);", "",
        "\t\tlong of_plain(  in long _context ) raises (CTS::KXUserException);", "", "\t};"])

    # ---- Services.
    texts, _, _, messages, other, code = idl("service", ["n_service"], "IsServiceComponent=n_service")
    checks.equal("service", texts.get(PACKAGE + "::n_service"), [
        "\tinterface n_service : RevUrireded::GenericService", "\t{", "",
        "\t\tlong of_work(  in long al_n ) raises (CTS::KXUserException);", "", "\t};"])
    checks.equal("service code", (messages, other, code), ([], [], OK))
    texts, _, _, _, _, _ = idl("not a service", ["n_service"])
    checks.true("start written when no service", any("start(" in line for line in texts.get(
        PACKAGE + "::n_service", [])))
    texts, order, _, messages, other, code = idl("bad service", ["n_badservice"], "IsServiceComponent=n_badservice")
    checks.equal("bad service", (order, code), ([], FAIL))
    checks.equal("bad service box", other, [
        "box Harbex Component Generator|Deployment Error Adding Component 'n_badservice':\\r\\n\\r\\n\tService "
        "components must have a 'start', 'stop', and 'run' method."])
    checks.equal("bad service message", messages, [
        "Deployment Error: Service components require a 'start', 'stop', and 'run' method.\\r\\n\\tCorrect the "
        "component. 'n_badservice'."])

    # ---- A structure and sequences of it; an exception and a function raising it.
    texts, order, typedefs, _, _, code = idl("structure", ["n_shapes"])
    checks.equal("structure order", order, [PACKAGE + "::s_point", PACKAGE + "::n_shapes"])
    checks.equal("structure", texts.get(PACKAGE + "::s_point"), [
        "\tstruct s_point", "\t{", "\t\t long x;", "\t\t long y;", "", "\t};"])
    checks.equal("structure use", texts.get(PACKAGE + "::n_shapes"), [
        "\tinterface n_shapes", "\t{", "\t\t attribute s_point istr_origin;", "\t\t attribute S_POINTSEQ istr_corners;",
        "", "\t\ts_point of_center(  in s_point astr_a,  in s_point astr_b ) raises (CTS::KXUserException);", "",
        "\t};"])
    checks.equal("structure sequence", (typedefs, code), (["\ttypedef sequence < s_point > S_POINTSEQ;"], OK))
    texts, order, _, _, _, code = idl("exception", ["n_risky"])
    checks.equal("exception order", (order, code), ([PACKAGE + "::ue_error", PACKAGE + "::n_risky"], OK))
    checks.equal("exception", texts.get(PACKAGE + "::ue_error"), [
        "\texception ue_error", "\t{", "\tstring text;", "\t\t\t long il_code;", "", "\t};"])
    checks.equal("raises", texts.get(PACKAGE + "::n_risky"), [
        "\tinterface n_risky", "\t{", "", "\t\tlong of_risky(  ) raises (CTS::KXUserException, ue_error);", "",
        "\t\tvoid of_quiet(  ) raises (CTS::KXUserException);", "", "\t};"])
    texts, _, _, _, _, _ = idl("exception alone", ["n_risky"], "RaiseKXUserException=0")
    checks.equal("raises without run-time errors", texts.get(PACKAGE + "::n_risky", [])[3:6],
                 ["\t\tlong of_risky(  ) raises (ue_error);", "", "\t\tvoid of_quiet(  );"])
    lines = gen("idl", lib, ["n_systhrow"])
    checks.equal("a system exception thrown", (entities(lines)[1], lines[-1]), ([], SYSTEM_THROWS))

    # ---- X in X once.
    texts, order, typedefs, _, _, code = idl("x in x", ["n_node"])
    checks.equal("x in x", (order, code), ([PACKAGE + "::n_node"], OK))
    # Its own sequence's typedef goes ahead of it, so the interface is declared ahead of both.
    checks.equal("x in x text", texts.get(PACKAGE + "::n_node"), [
        "\tinterface n_node;", "\tinterface n_node", "\t{", "\t\t attribute n_node inv_next;", "\t\t attribute N_NODESEQ inv_all;",
        "\t\t attribute string is_label;", "", "\t};"])
    checks.equal("x in x sequence", typedefs, ["\ttypedef sequence < n_node > N_NODESEQ;"])

    # ---- Members left out: SYSTEM and ANY variables and functions, constants, write-only.
    texts, _, _, messages, _, code = idl("unsupported", ["n_mixed"])
    checks.equal("unsupported", texts.get(PACKAGE + "::n_mixed"), [
        "\tinterface n_mixed", "\t{", "\t\t attribute long il_ok;", "",
        "\t\tlong of_ok(  ) raises (CTS::KXUserException);", "", "\t};"])
    checks.equal("unsupported messages", (messages, code), ([
        "Deployment Warning: SYSTEM Variables Not Supported.\\r\\n\\tThe following bypassed for component "
        "'n_mixed':\\r\\n\\t\\tinv_system",
        "Deployment Warning: ANY Variables Not Supported.\\r\\n\\tThe following bypassed for component "
        "'n_mixed':\\r\\n\\t\\tia_loose",
        "Deployment Warning: Functions Using SYSTEM Type Arguments or a SYSTEM Return Type Not Supported.\\r\\n\\t"
        "The following bypassed for component 'n_mixed':\\r\\n\\t\\tof_system",
        "Deployment Warning: Functions Using ANY Type Arguments or an ANY Return Type Not Supported.\\r\\n\\tThe "
        "following bypassed for component 'n_mixed':\\r\\n\\t\\tof_loose"], OK))

    # ---- A class without members: the name line, the head and the braces.
    texts, _, _, _, _, code = idl("empty", ["n_empty"])
    checks.equal("empty class", (texts.get(PACKAGE + "::n_empty"), code), (["\tinterface n_empty", "\t{", "", "\t};"], OK))

    # ---- Every class in one run: each typedef once however many members use it.
    _, order, typedefs, _, _, code = idl("all", ["n_account", "n_calc", "n_keys", "n_service", "n_shapes", "n_risky",
                                                 "n_node", "n_mixed", "n_empty", "n_shapes"],
                                         "IsServiceComponent=n_service,SupportNullValues=1")
    checks.equal("all classes once", (len(order), len(set(order)), code), (12, 12, OK))
    checks.equal("each typedef once", sorted(typedefs), sorted(set(typedefs)))

    # ---- omniidl compiles every run's module.
    for label, lines in runs.items():
        if not entities(lines)[1]:
            continue
        path = os.path.join(idl_folder, label.replace(" ", "_") + ".idl")
        with open(path, "w") as f:
            f.write(module_text(lines))
        proc = subprocess.run(["omniidl", "-I" + idl_folder, "-bdump", path], capture_output=True, text=True)
        checks.equal(f"omniidl compiles {label}", (proc.returncode, proc.stderr), (0, ""))
checks.done()
