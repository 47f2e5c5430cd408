"""The Korlang classes the IDL checks compile: the account of the emitter's worked example,
overloads in a class and across an ancestor, an override, events, service components, a
structure, an exception and a function that throws it, arrays, IDL keywords as names, a
class holding itself, unsupported members, an empty class; and the stub
modules of the application server that the generated IDL includes."""
import os

from kxcheck import put_entry, run, windows_path


def _object(name, parent, body, events=""):
    """An object source: its type block (with the events declared there), then `body`."""
    return (f"forward\nglobal type {name} from {parent}\nend type\nend forward\n\n"
            f"global type {name} from {parent}\n{events}end type\nglobal {name} {name}\n\n{body}")


def _functions(*functions):
    """Prototypes and bodies of (access, head, body) functions."""
    prototypes = "".join(f"{access} {head}\n" for access, head, _ in functions)
    bodies = "".join(f"{access} {head};{body}\nend {head.split()[0]}\n\n" for access, head, body in functions)
    return f"forward prototypes\n{prototypes}end prototypes\n\n{bodies}"


ACCOUNT = _object(
    "n_account", "nonvisualobject",
    "type variables\npublic long il_count\npublic string is_owner\npublic decimal idc_rate[]\n"
    "public long il_grid[3, 4]\npublic any ia_misc\nend variables\n\n" +
    _functions(("public", "function long of_deposit (decimal adc_amount)", "return 1"),
               ("public", "function boolean of_find (string as_key, ref long al_pos)", "return true")) +
    "event ue_refresh;\nend event\n",
    events="event ue_refresh ( )\n")

CALC_BASE = _object(
    "n_calc_base", "nonvisualobject",
    _functions(("public", "function long of_add (long al_a)", "return al_a"),
               ("public", "function long of_twice (long al_a)", "return al_a * 2")))

CALC = _object(
    "n_calc", "n_calc_base",
    _functions(("public", "function long of_add (string as_a)", "return 1"),
               ("public", "function long of_mul (long al_a, long al_b)", "return al_a * al_b"),
               ("public", "function double of_mul (double ad_a, double ad_b)", "return ad_a * ad_b"),
               ("public", "function long of_twice (long al_a)", "return al_a + al_a"),
               ("public", "function long of_list (string as_names[], long al_n)", "return al_n"),
               ("public", "function long of_single ()", "return 0"),
               ("private", "function long of_hidden ()", "return 0")))

KEYWORDS = _object(
    "n_keys", "nonvisualobject",
    "type variables\npublic long Module\npublic string octet\npublic long il_plain\nend variables\n\n" +
    _functions(("public", "function long oneway (long inout)", "return inout"),
               ("public", "function long of_plain (long context)", "return context")))

SERVICE = _object(
    "n_service", "nonvisualobject",
    _functions(("public", "subroutine start ()", ""), ("public", "subroutine stop ()", ""),
               ("public", "subroutine run ()", ""), ("public", "function long of_work (long al_n)", "return al_n")))

BAD_SERVICE = _object(
    "n_badservice", "nonvisualobject",
    _functions(("public", "subroutine start ()", ""), ("public", "subroutine stop ()", ""),
               ("public", "subroutine run (long al_times)", "")))

POINT = "global type s_point from structure\n\tlong x\n\tlong y\nend type\n"

SHAPES = _object(
    "n_shapes", "nonvisualobject",
    "type variables\npublic s_point istr_origin\npublic s_point istr_corners[]\nend variables\n\n" +
    _functions(("public", "function s_point of_center (s_point astr_a, s_point astr_b)", "return astr_a")))

ERROR = _object("ue_error", "exception", "type variables\nlong il_code\nend variables\n")

RISKY = _object(
    "n_risky", "nonvisualobject",
    _functions(("public", "function long of_risky () throws ue_error", "return 1"),
               ("public", "subroutine of_quiet ()", "")))

SYSTEM_THROWS = _object(
    "n_systhrow", "nonvisualobject",
    _functions(("public", "function long of_fail () throws exception", "return 1")))

NODE = _object(
    "n_node", "nonvisualobject",
    "type variables\npublic n_node inv_next\npublic n_node inv_all[]\npublic string is_label\nend variables\n")

MIXED = _object(
    "n_mixed", "nonvisualobject",
    "type variables\npublic long il_ok\npublic nonvisualobject inv_system\npublic any ia_loose\n"
    "public constant long cl_fixed = 3\npublic privateread long il_writeonly\nend variables\n\n" +
    _functions(("public", "function any of_loose (long al_a)", "return al_a"),
               ("public", "function long of_system (nonvisualobject anv_x)", "return 1"),
               ("public", "function long of_ok ()", "return 1")))

EMPTY = _object("n_empty", "nonvisualobject", "")

CLASSES = {
    "n_account.sru": ACCOUNT, "n_calc_base.sru": CALC_BASE, "n_calc.sru": CALC, "n_keys.sru": KEYWORDS,
    "n_service.sru": SERVICE, "n_badservice.sru": BAD_SERVICE, "s_point.srs": POINT, "n_shapes.sru": SHAPES,
    "ue_error.sru": ERROR, "n_risky.sru": RISKY, "n_systhrow.sru": SYSTEM_THROWS, "n_node.sru": NODE,
    "n_mixed.sru": MIXED, "n_empty.sru": EMPTY,
}


def make_library(folder, name="idl.kxl"):
    """A library in the folder holding every class above; its path."""
    lib = os.path.join(folder, name)
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    for entry, source in CLASSES.items():
        put_entry(windows_path(lib), entry, source.replace("\n", "\r\n").encode("utf-16-le"))
    return lib


# The server's modules the generated IDL names, as small stand-ins: what the interfaces use
# of them (the user exception, null flags, decimals and binaries, dates, result sets and
# the generic service).
STUB_MODULES = {
    "BCD.idl": "#ifndef BCD_IDL\n#define BCD_IDL\nmodule BCD {\n  typedef string Decimal;\n"
               "  typedef sequence<octet> Binary;\n};\n#endif\n",
    "MJD.idl": "#ifndef MJD_IDL\n#define MJD_IDL\nmodule MJD {\n  struct Date { long day; };\n"
               "  struct Time { long millis; };\n  struct Timestamp { long day; long millis; };\n};\n#endif\n",
    "CTS.idl": "#ifndef CTS_IDL\n#define CTS_IDL\n#include <BCD.idl>\n#include <MJD.idl>\nmodule CTS {\n"
               "  exception KXUserException { string text; };\n  typedef sequence<boolean> NullValues;\n};\n#endif\n",
    "TabularResults.idl": "#ifndef TABULARRESULTS_IDL\n#define TABULARRESULTS_IDL\nmodule TabularResults {\n"
                          "  struct ResultSet { sequence<string> columns; };\n"
                          "  typedef sequence<ResultSet> ResultSets;\n};\n#endif\n",
    "RevUrireded.idl": "#ifndef REVURIREDED_IDL\n#define REVURIREDED_IDL\nmodule RevUrireded {\n"
                       "  interface GenericService {\n    void start();\n    void stop();\n    void run();\n  };\n};\n"
                       "#endif\n",
}


def write_stub_modules(folder):
    for name, text in STUB_MODULES.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
