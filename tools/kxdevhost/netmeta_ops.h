// kxdevhost --meta and --netmeta: kxnetmeta.dll's editable meta-type objects and its assembly
// entries, through its exports.
//
// --meta works on objects kept in a table for the run, named #1, #2 ... in the order they are
// first seen (an object handed out again keeps its name); the last made or named is current.
//   --meta new type|method|var   CreateTypeModify / CreateMethodModify / CreateVariableModify:
//                                "0x%08x #N"; the new object is current
//   --meta use #N                makes #N current
//   --meta call IFACE.OP ARG...  calls the operation on the current object asked for IFACE
//                                (TypeQuery, TypeModify, RootTypeModify, TypeMisc, MethodQuery,
//                                MethodModify, MethodMisc, VariableQuery, VariableModify,
//                                VariableMisc, PropertySet): "0x%08x[ VALUE]"
// Arguments: a text as it is ("-" null), a number in decimal, an object as #N, an interface
// identifier by one of the IFACE names above (or Unknown), an element list of SetEnumeration
// as "NAME=VALUE,..." ("-" none), bounds of SetArrayType as "LOW:HIGH,...", the arguments of
// SetArgList as "#N,#M" ("-" none). VALUE: a text as --gen prints one ("null" for none), a
// number in decimal, an object as #N (or "null"), an enumerator's members as "[#N #M]",
// enumeration elements as "NAME=VALUE,...", GetArgList as "N [#N ...] VARARGS" (the vector
// "null" when none), GetVariableScope "START END", GetExternalFunctionInfo "NAME LIBRARY".
// A call that fails prints its status alone; on an object that does not answer IFACE it is
// the refusal (E_NOINTERFACE), the operation's arguments skipped.
//
// --netmeta reads assemblies into entries of one stand-in target (IKX_Target, IKX_DNTarget,
// its register of entries kept for the run):
//   --netmeta entry FILE [NAME]  KX_CreateDNTargetDNAEntry (NAME: the file's name without its
//                                extension): "0x%08x N" (N the number of types of kind 1, -1
//                                without an entry), then each type as
//                                "type QNAME<TAB>NAME<TAB>LIBRARY[<TAB>Enum|Struct]" and, two
//                                blanks deeper, its "method SIG", "var NAME", "enum NAME=VALUE"
//                                lines and nested types
//   --netmeta again FILE [NAME]  the factory once more: "0x%08x same|new" (same: the entry
//                                the last `entry` of that file made)
//   --netmeta enumerate K        Enumerate(K) of the last entry: "0x%08x N"
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

void MetaOperation(const std::vector<std::wstring>& args, size_t& next);
void NetMetaOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
