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
//
// A generator plug-in, driven as the IDE's project painter drives it: one operation per
// --gen group, the groups of a run in order, the state (the loaded module, the generator,
// its sheet) kept from group to group.
//   Calls of the generator on kxdevhost's host print first, each a line: "host begin",
//   "host end", "host title TEXT" (the title the generator gives when asked), "host status
//   TEXT", "host message TEXT", "host error TEXT|SECOND", "host changed N" (the change sink).
//   A call's answer prints "0x%08x", then " VALUE" when it gives an out value; texts print
//   with "\\", "\t", "\r", "\n" (and "\f") for those characters, "null" for a null string.
//   load DLL           loads the plug-in (Linux paths as Wine's)
//   register | unregister   its DllRegisterServer / DllUnregisterServer
//   create [nohost]    its factory's CreateGenerator, then (unless nohost) SetHost(host): a
//                      line each
//   libs LIB;...|-     the session's library list (silent)
//   name NAME | project name NAME   the project name the persist objects give (default:
//                      the file's stem; silent)
//   reset              KXIGenerator slot 3
//   def                "0x%08x {CLSID}|NAME|DESC" of KXIGeneratorDef slots 3-5
//   icon               slot 6: " new" the first time or for another address, " same" for the
//                      address of the last call, " none" for no icon
//   qi IID             QueryInterface (KXIUnknown, KXIGenerator, KXIGenerator2,
//                      KXIGenerator3, KXIGenerator4, KXIGeneratorDef, KXIGeneratorUI,
//                      KXIGeneratorRunProject, KXIGeneratorFactory or a {GUID})
//   count IID          QueryInterface, then " HELD AFTER": the count seen through the
//                      interface while it is held, and through the generator once released
//                      (" -" when it answers none)
//   edition CLSID      KXIGenerator3::SetClassID
//   override NAME [VALUE]   GetBuildOverride (" TEXT") or SetBuildOverride
//   messages           KXIGenerator2::GetMessages: " N", then "message TEXT" per message; a
//                      managed generator (no KXIGenerator2): KXIGeneratorMessage::GetMessages'
//                      code, "count N" ("count -" for no list), then each message as a line
//   lists              the project section's lists as SaveUI writes them: "L PATH" per
//                      library, "O TEXT" per object, then SaveUI's code
//   show               KXIGeneratorMessage::ShowMessages: the output tabs "Unsupported",
//                      "Warnings" and "Errors" print "output TAB|@add" when made, then per
//                      list that has entries "output TAB|@section TITLE|", "output TAB|@title
//                      |null", per entry "output TAB|TEXT" and "output TAB|@link LINK" (when
//                      it has a link), "output TAB|@end", "output TAB|@end-idle"; then the code
//   refresh            KXIGenerator4::RefreshServerSettings
//   debug              KXIGeneratorRunProject::Debug
//   slot gen|ui|run N  slot N of KXIGenerator, KXIGeneratorUI or KXIGeneratorRunProject with
//                      null arguments and out values preset to 77: " VALUE" (a text for
//                      the string outs of slots 9 and 10), " -" for a slot without out
//   objects NAME;...|-|null   SetObjects with the class definitions the session's class
//                      model finds ("no class NAME" for one it does not), none, or a null
//                      array
//   project|section load|save FILE   LoadProject/SaveProject (project lines) or LoadUI/
//                      SaveUI (the GENBC section) over a stream of the file's bytes; save
//                      writes what the generator wrote
//   modified           IsModified: " N"
//   build | run        Build; KXIGeneratorRunProject::Run
//   title | status     GetStatusTitle / GetStatusReport: " TEXT"
//   cancel K           the Kth QueryCancel from now answers 1 (silent)
// The managed generators' operations of their main table, called by position:
//   validate           ValidateProject (position 28), after the messages it reports:
//                      "valid 1|0"
//   macros             GetMacros (position 26): "count N" ("count -" for no array), then
//                      "NAME=VALUE" per macro
//   runproject         KXIGeneratorRunProject position 4: the frame prints "framequery 1083"
//                      and, for a request the generator hands it, "request APP|ARGS|START|NAME|N";
//                      then the code
// The property sheet, inside a host window of kxdevhost's:
//   sheet [modified]   SetChangeSink, then CreatePages(0, host window); with "modified" the
//                      sink is the painter's user-interface host of a managed generator,
//                      whose SetModified (slot 3) prints "host modified N"
//   sheet modal        KXIGenerator slot 11 (a managed generator's ShowProperties): its own
//                      modal sheet, which the --dialog watcher drives; then the code
//   check ID 0|1       the check box of the current page set or cleared, with the click's
//                      notification (silent; "none" for no such control)
//   page N             selects page N (message 1125; silent)
//   set ID TEXT        the control's text, as typed (edits report EN_CHANGE)
//   click ID [down]    a button clicked (BM_CLICK), a spin bar's line up (down)
//   select ID TEXT     the item of that text in a combo box, list box, list view or tree
//                      ("ROOT|CHILD" for a tree path), as the user selects it
//   toggle LIB[|CLASS] the tree item selected and its check box toggled with the space bar
//                      (on a page without a tree: the list view's row of that text)
//   text ID            the control's text
//   leave ID           the control gets the input focus and loses it to the sheet's OK button,
//                      as the user leaving it (edits report EN_KILLFOCUS; silent)
//   state ID           "enabled=E visible=V check=C"
//   items ID           a tree: "node DEPTH TEXT image=I check=S[ selected]" depth first (S the
//                      state image: 1 unchecked, 2 checked); a list view: "row COL<TAB>COL...
//                      check=S data=D image=I[ selected]"; a combo or list box: "row TEXT
//                      data=D[ selected]"
//   apply              KXIGeneratorUI::Apply
//   picture FILE       the sheet's pixels on the screen as a BMP file: "picture"
// Controls are looked up on the current page, then on the sheet; one not found prints
// "none", as does an item not found.
// The web-service generator's object and function information, read through kxwsgen.dll's
// exports (beside kxdevhost) as a script caller walks it:
//   model              a model of the IDE context's libraries: per library "lib PATH", per
//                      object "nvo NAME|WEBSERVICE|NAMESPACE", per function "func NAME|PROTOTYPE|
//                      SIGNATURE|MESSAGE|S I B" (selected, inherited, needs binding)
//   model target FILE  the same through helper_init_target_nvos_info_func, after "result R"
//                      (R "null" when built, else the number)
//   model defaults APP helper_get_project_default_values: "defaults V|B|S|SERVER|DIR|NS|I
//                      result R" (booleans as 0 or 1)
//   model dlls TARGET LIB|-   helper_get_dlls: "dll PATH" per file found, then "result N"
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

void GenOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
