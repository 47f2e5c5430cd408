// kxdevhost --gen: the component generator's class parsing and IDL over classes the session
// compiles from a library.
//
//   --gen parse LIB PKG CLASS;... [OPTION=V,...]
//       parses each class (the library becomes the session's library list) and prints the
//       parser's declarations in list order: "decl DEPTH CATEGORY NAME", then for a class
//       "var NAME" per variable and "script NAME SIG" per script; "recursion NAMES" (","
//       between) when a circular reference was met; "error CLASS TEXT" for a class that does
//       not parse; then the code (the first failure, or 0).
//   --gen idl LIB PKG CLASS;... [OPTION=V,...]
//       parses as above, then writes the IDL: per class "entity PKG::NAME", its text after
//       the name line as written (one output line per line), "end"; the typedef lines of
//       the run; "msg TEXT" per message (TAB, CR, LF as \t \r \n); then the code.
//
// OPTION: the generator's option names (IssueErrorForUnsupportedTypes, SupportNullValues,
// DeployVariables, DeployEvents, RaiseKXUserException, CollapseClassHierarchy,
// ImplementedInterfaceName, IncludeEventsInScriptList, AllowVisualTypes) with a number
// (the name a text); IsServiceComponent=CLASS names a service component's class (repeatable);
// ComponentName=CLASS:NAME deploys the class under another component name. The defaults are
// a new project's: variables, events and run-time errors on, events in the script lists.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

void GenOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
