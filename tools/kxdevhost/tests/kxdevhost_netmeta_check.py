"""kxnetmeta's meta-type objects through kxdevhost's --meta (the cases of an empty type, back-
links, removal by another interface of the same object, boolean and numeric initial values,
numeric properties, qualified names of nested types, what QueryInterface refuses) and its
assembly entries through --netmeta (the same entry for a second request of a file, the kinds
Enumerate answers, a text file read as an entry without types)."""
import os

from kxcheck import BIN, Checks, run, temp_dir, windows_path

checks = Checks()
NO_MORE_FILES, E_FAIL, E_NOINTERFACE, E_INVALIDARG = "0x80070012", "0x80004005", "0x80004002", "0x80070057"


def meta(*steps):
    """kxdevhost's lines for the --meta steps (each a list of arguments)."""
    args = []
    for step in steps:
        args += ["--meta", *step]
    return run("kxdevhost", *args)[1].splitlines()


# A type made by the factory: empty collections, no nested types, no ancestor.
lines = meta(["new", "type"], ["call", "TypeQuery.GetVariables", "VariableQuery"],
             ["call", "TypeQuery.GetMethods", "MethodQuery"], ["call", "TypeQuery.GetNestedTypes", "TypeQuery"],
             ["call", "TypeQuery.GetAncestorType", "TypeQuery"], ["call", "TypeQuery.GetNumEnumElements"],
             ["call", "TypeQuery.GetOrderedNestedTypes", "TypeQuery"], ["call", "RootTypeModify.Compile"])
checks.equal("an empty type", lines, ["0x00000000 #1", "0x00000000 []", "0x00000000 []", NO_MORE_FILES, E_FAIL,
                                      E_FAIL, "0x80004001", "0x80004001"])

# A routine added to a type names it as its declaring type; removing it through its Query
# interface (another pointer of the same object) takes it out.
lines = meta(["new", "type"], ["call", "TypeModify.SetName", "Orders"], ["new", "method"],
             ["call", "MethodModify.SetName", "Total"], ["use", "#1"], ["call", "TypeModify.AddMethod", "#2"],
             ["use", "#2"], ["call", "MethodQuery.GetDeclaringType", "TypeQuery"], ["use", "#1"],
             ["call", "TypeQuery.GetMethods", "MethodQuery"], ["call", "TypeModify.RemoveMethod", "#2"],
             ["call", "TypeQuery.GetMethods", "MethodQuery"], ["call", "TypeModify.RemoveMethod", "#2"])
checks.equal("back-link and removal by identity", lines,
             ["0x00000000 #1", "0x00000000", "0x00000000 #2", "0x00000000", "0x00000000", "0x00000000 #1",
              "0x00000000 [#2]", "0x00000000", "0x00000000 []", "0x00000001"])

# Initial values: 5 stored as a boolean reads back as TRUE; TRUE/FALSE in any case read as
# booleans, other texts fail.
lines = meta(["new", "var"], ["call", "VariableModify.SetInitialValueAsBool", "5"],
             ["call", "VariableQuery.GetInitialValueAsString"], ["call", "VariableModify.SetInitialValueAsString",
                                                                 "fAlSe"],
             ["call", "VariableQuery.GetInitialValueAsBool"], ["call", "VariableModify.SetInitialValueAsString", "on"],
             ["call", "VariableQuery.GetInitialValueAsBool"], ["call", "VariableModify.SetInitialValueAsInt", "-31"],
             ["call", "VariableQuery.GetInitialValueAsInt"], ["call", "VariableQuery.GetType", "TypeQuery"])
checks.equal("initial values", lines, ["0x00000000 #1", "0x00000000", "0x00000000 TRUE", "0x00000000",
                                       "0x00000000 0", "0x00000000", E_FAIL, "0x00000000", "0x00000000 -31", E_FAIL])

# A numeric property reads back as its decimal text.
lines = meta(["new", "method"], ["call", "PropertySet.SetPropertyAsLong", "Depth", "-12"],
             ["call", "PropertySet.GetPropertyAsString", "Depth"], ["call", "PropertySet.Enumerate"],
             ["call", "PropertySet.GetPropertyEditFormat", "Depth"])
checks.equal("numeric property", lines[1:], ["0x00000000", "0x00000000 -12", "0x00000000 [Depth]", "0x80004001"])

# Nested types: the outer name, a grave accent and the own name, one more level another;
# a type cannot be nested inside itself.
lines = meta(["new", "type"], ["call", "TypeModify.SetName", "Outer"], ["new", "type"],
             ["call", "TypeModify.SetName", "Inner"], ["new", "type"], ["call", "TypeModify.SetName", "Deep"],
             ["use", "#2"], ["call", "TypeModify.AddNestedType", "#3"], ["use", "#1"],
             ["call", "TypeModify.AddNestedType", "#2"], ["use", "#3"], ["call", "TypeQuery.GetQualifiedName"],
             ["call", "TypeModify.AddNestedType", "#1"], ["use", "#1"],
             ["call", "TypeQuery.FindNestedType", "Inner", "TypeQuery"],
             ["call", "TypeQuery.FindNestedType", "Other", "TypeQuery"])
checks.equal("qualified names of nested types", lines[-4:],
             ["0x00000000 Outer`Inner`Deep", E_INVALIDARG, "0x00000000 #2", "0x00000000 null"])

# The subscriptions' interface is not handed out; a variable is no routine.
lines = meta(["new", "var"], ["call", "Notify.Subscribe"], ["call", "MethodQuery.GetName"])
checks.equal("interfaces refused", lines, ["0x00000000 #1", E_NOINTERFACE, E_NOINTERFACE])

# Assembly entries over the checks' sample assembly and a text file.
samples = os.path.join(BIN, "netmeta", "items", "Samples.dll")
checks.true("sample assembly built", os.path.exists(samples))
with temp_dir() as folder:
    text = os.path.join(folder, "notes.dll")
    with open(text, "w") as f:
        f.write("not an assembly\n")
    out = run("kxdevhost", "--netmeta", "entry", samples, "--netmeta", "again", samples, "--netmeta", "enumerate",
              "1", "--netmeta", "enumerate", "2", "--netmeta", "enumerate", "5", "--netmeta", "entry", text,
              "--netmeta", "again", samples, "Other")[1].splitlines()
    first = out[0].split()
    checks.equal("entry: types of kind 1", (first[0], int(first[1]) if len(first) > 1 else None),
                 ("0x00000000", 3))
    tail = out[-6:]
    checks.equal("the same entry again; the kinds; a text file", tail,
                 ["0x00000000 same", "0x00000000 3", "0x00000000 0", E_NOINTERFACE + " -1", "0x00000000 0",
                  "0x00000000 same"])
    checks.true("the interface is left out", not any("IShape" in line for line in out))

checks.done()
