"""An omniidl back end: one JSON line per operation of every interface, with the types of
its in parameters, its result and its out parameters as the client stubs send and read
them.

  omniidl -p DIR -b ocelin_wire FILE.idl

A type is {"name": IDL name, "kind": ...} (an in parameter's also has "param", its name): kind "base" with "base" string, long, ulong,
boolean, octet or object; "sequence" with "element"; "struct" with "members"; "interface"
(an object reference)."""
import json

from omniidl import idlast, idltype

BASE = {
    idltype.tk_long: "long",
    idltype.tk_ulong: "ulong",
    idltype.tk_boolean: "boolean",
    idltype.tk_octet: "octet",
    idltype.tk_string: "string",
    idltype.tk_objref: "object",
    idltype.tk_void: "void",
}


def describe(t):
    if isinstance(t, idltype.String):
        return {"name": "string", "kind": "base", "base": "string"}
    if isinstance(t, idltype.Base):
        return {"name": BASE[t.kind()], "kind": "base", "base": BASE[t.kind()]}
    if isinstance(t, idltype.Sequence):
        return {"name": "sequence", "kind": "sequence", "element": describe(t.seqType())}
    if isinstance(t, idltype.Declared):
        d = t.decl()
        name = "::".join(d.scopedName())
        if isinstance(d, idlast.Declarator) and isinstance(d.alias(), idlast.Typedef):
            inner = describe(d.alias().aliasType())
            inner["name"] = name
            return inner
        if isinstance(d, idlast.Struct):
            return {"name": name, "kind": "struct", "members": [describe(m.memberType()) for m in d.members()
                                                                 for _ in m.declarators()]}
        if isinstance(d, (idlast.Interface, idlast.Forward)):
            return {"name": name, "kind": "interface"}
    raise ValueError(f"no wire form for {t}")


def walk(decl):
    if isinstance(decl, idlast.Module):
        for inner in decl.definitions():
            walk(inner)
    elif isinstance(decl, idlast.Interface):
        for op in decl.callables():
            if not isinstance(op, idlast.Operation):
                continue
            print(json.dumps({
                "interface": "::".join(decl.scopedName()),
                "operation": op.identifier(),
                "in": [dict(describe(p.paramType()), param=p.identifier()) for p in op.parameters() if p.is_in()],
                "out": [describe(p.paramType()) for p in op.parameters() if p.is_out()],
                "result": describe(op.returnType()),
                "raises": [e.repoId() for e in op.raises()],
            }))


def run(tree, args):
    for decl in tree.declarations():
        walk(decl)
