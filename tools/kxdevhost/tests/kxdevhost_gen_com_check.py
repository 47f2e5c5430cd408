"""kxdevhost --com over an automation object of the prefix (the scripting run time's
dictionary): objects made by program id and by class id, every value form stored and read
back in the same form, texts with escapes, a by-reference argument and its value after the
call, property reads, and the answers of failing calls (an exception with its code, an unknown
name, an unknown class, a bad value form)."""
from kxcheck import Checks, run

OK = "0x00000000"
DICTIONARY = "Scripting.Dictionary"
DICTIONARY_CLSID = "{EE09B103-97E0-11CF-978F-00A02463E06F}"

checks = Checks()


def com(*ops, check=True):
    args = []
    for op in ops:
        args += ["--com", *op]
    code, out = run("kxdevhost", *args, check=check)
    return code, [line for line in out.splitlines() if line]


# Every value form goes in and comes back as it went in.
FORMS = ["i2:-7", "i4:70000", "i8:-1099511627776", "ui1:255", "r8:2.5", "bool:true", "bool:false",
         "bstr:tab\\there", "bstr:", "date:2024-02-29T13:14:15", "bytes:00FF10", "empty"]
ops = [("create", DICTIONARY)]
for i, form in enumerate(FORMS):
    given = form.replace("\\t", "\t")
    ops.append(("call", "Add", f"bstr:k{i}", given))
for i in range(len(FORMS)):
    ops.append(("call", "Item", f"bstr:k{i}"))
ops.append(("get", "Count"))
_, lines = com(*ops)
checks.equal("create", lines[0], OK)
checks.equal("adds", lines[1:1 + len(FORMS)], [f"{OK} empty"] * len(FORMS))
checks.equal("items", lines[1 + len(FORMS):1 + 2 * len(FORMS)], [f"{OK} {form}" for form in FORMS])
checks.equal("count", lines[-1], f"{OK} i4:{len(FORMS)}")

# By class id; a by-reference argument prints its value after the call; a failing call
# answers the dispatch exception with the object's code.
_, lines = com(("create", DICTIONARY_CLSID), ("call", "Add", "ref:bstr:key", "i4:1"),
               ("call", "Exists", "ref:bstr:key"), ("call", "Add", "bstr:key", "i4:2"),
               ("get", "NoSuchName"), ("put", "CompareMode", "i4:1"))
checks.equal("by class id", lines[0], OK)
checks.equal("by reference", lines[1:5], [f"{OK} empty", "ref 1 bstr:key", f"{OK} bool:true", "ref 1 bstr:key"])
checks.equal("duplicate key", lines[5], "0x80020009 -")
checks.true(f"exception line: {lines[6]!r}", lines[6].startswith("exception 0x800a01c9"))
checks.equal("unknown name", lines[7], "0x80020006 -")
checks.equal("put on a filled dictionary", lines[8], "0x80020009")

# An unknown class, and bad command lines.
_, lines = com(("create", "Kx.NoSuchClass"))
checks.equal("unknown class", lines, ["0x800401f3"])
code, _ = com(("create", DICTIONARY), ("call", "Add", "bstr:a", "i9:1"), check=False)
checks.equal("unknown value form", code, 2)
code, _ = com(("call", "Add"), check=False)
checks.equal("no object", code, 2)
code, _ = com(("create", DICTIONARY), ("call", "Add", "bstr:a", "date:2024-13-01T00:00:00"), check=False)
checks.equal("no such date", code, 2)

checks.done()
