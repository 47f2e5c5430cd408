// kxdevhost --gen: the component class parser and the IDL emitters over the session's
// compiled classes; the other operations drive a generator plug-in (gen_driver_ops.cpp,
// gen_pages_ops.cpp).
#include "gen_ops.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "gen_driver.h"
#include "host_ops.h"
#include "idl_class_parser.h"
#include "idl_run.h"
#include "kxframework/kxg_ocg_records.h"
#include "kxframework/kxg_options.h"
#include "kxruntime/rt_reflection.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

// Value types of the options' values: a number and a text.
constexpr uint32_t kNumberValue = 15;
constexpr uint32_t kTextValue = 19;

// A null string object, a failing GetText and a null buffer all give an empty text. The characters
// are copied into the result and the string object is not released here, so PrintDecls releases
// the member names it fetched once they are printed.
std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"";
}

// What the OPTIONS argument asks for, preset with the defaults for names it leaves out. The
// numbers table is also the list of numeric names ReadSettings accepts, compared with case, and
// FillOptions hands each row to the options object, so a new numeric option needs just a row here.
struct GenSettings {
  std::vector<std::pair<std::wstring, long>> numbers = {{L"IssueErrorForUnsupportedTypes", 0},
                                                        {L"SupportNullValues", 0},
                                                        {L"DeployVariables", 1},
                                                        {L"DeployEvents", 1},
                                                        {L"RaiseKXUserException", 1},
                                                        {L"FunctionIsOverloaded", 0},
                                                        {L"IsWithinStructure", 0},
                                                        {L"IsWithinException", 0},
                                                        {L"CollapseClassHierarchy", 0},
                                                        {L"IsServiceComponent", 0},
                                                        {L"IncludeEventsInScriptList", 1},
                                                        {L"AllowVisualTypes", 0}};
  std::wstring implemented;
  std::vector<std::wstring> services;
  std::vector<std::pair<std::wstring, std::wstring>> componentNames;
};

GenSettings ReadSettings(const std::wstring& text) {
  GenSettings settings;
  for (const std::wstring& item : SplitText(text, L',')) {
    // Empty items are skipped, so a missing OPTIONS argument, passed in as an empty text, leaves
    // the defaults.
    if (item.empty()) continue;
    const size_t equals = item.find(L'=');
    if (equals == std::wstring::npos) Fail(L"--gen: an option is NAME=VALUE: " + item);
    // The split is at the first equals sign, so a value may hold further ones: A=b=c gives the
    // name A and the value b=c. A comma cannot be part of a value, since it has already ended the
    // item.
    const std::wstring name = item.substr(0, equals), value = item.substr(equals + 1);
    if (name == L"IsServiceComponent") {
      // Tested before the numbers table, so the row of the same name there keeps its 0. The class
      // names travel apart from the options object and go to Generate as a list; repeating the
      // option adds a class.
      settings.services.push_back(value);
    } else if (name == L"ImplementedInterfaceName") {
      settings.implemented = value;
    } else if (name == L"ComponentName") {
      // The first colon divides the two: n_a:Order gives the class n_a and the component name
      // Order.
      const size_t colon = value.find(L':');
      if (colon == std::wstring::npos) Fail(L"--gen: ComponentName=CLASS:NAME");
      settings.componentNames.emplace_back(value.substr(0, colon), value.substr(colon + 1));
    } else {
      bool known = false;
      for (auto& [optionName, number] : settings.numbers) {
        if (optionName == name) {
          // wcstol reads decimal digits up to the first other character: 1x gives 1, and a text
          // without a leading number gives 0.
          number = wcstol(value.c_str(), nullptr, 10);
          known = true;
        }
      }
      if (!known) Fail(L"--gen: unknown option " + name);
    }
  }
  return settings;
}

// The options object of the run: every name with a value object of its own.
void FillOptions(RtSession* session, const GenSettings& settings, KXGOptions& options) {
  // A fresh value object per row; the reference from its creation is dropped once SetByName has
  // been given the object.
  for (const auto& [name, number] : settings.numbers) {
    KXIValue* value = nullptr;
    if (CreateKXIValue(kNumberValue, session, &value) < 0 || !value) Fail(L"--gen: no value object");
    value->SetValueFromLong(number);
    options.SetByName(name.c_str(), value);
    value->Release();
  }
  KXIValue* value = nullptr;
  KXIString* text = nullptr;
  // The one text option lies outside the numbers table. It is set even when the text is empty, so
  // the name is present in the options of each run.
  if (CreateKXIValue(kTextValue, session, &value) < 0 || CreateKXIString(settings.implemented.c_str(), &text) < 0)
    Fail(L"--gen: no value object");
  value->SetValueFromString(text);
  options.SetByName(L"ImplementedInterfaceName", value);
  text->Release();
  value->Release();
}

void ShowBox(const wchar_t* caption, const wchar_t* text) {
  SyMessageBoxText(SyGetIdeContext(), nullptr, caption, text, MB_OK);
}

// Prints the declarations of the parser's list.
void PrintDecls(KXGLinkedList* decls) {
  KXGLinkedListNode* node = decls->head;
  // The walk ends at the list's count or at a null node, whichever comes first; the two member
  // lists below are walked the same way.
  for (int32_t i = 0; node && i < decls->GetCount(); ++i, node = node->next) {
    auto* decl = static_cast<KXGTypeDecl*>(node->data);
    HostLine(L"decl " + std::to_wstring(decl->GetDepth()) + L" " + std::to_wstring(decl->GetCategory()) + L" " +
             TextOf(decl->GetName()));
    // The cast to KXGClassDecl holds for this category alone, so other declarations are done after
    // their decl line.
    if (decl->GetCategory() != KXG_CATEGORY_CLASS) continue;
    auto* classDecl = static_cast<KXGClassDecl*>(decl);
    KXGLinkedList* variables = classDecl->GetVariables();
    KXGLinkedListNode* member = variables->head;
    for (int32_t v = 0; member && v < variables->GetCount(); ++v, member = member->next) {
      KXIString* name = nullptr;
      KXIVariableDef* variable = static_cast<KXGVariableDecl*>(member->data)->GetVariableDef();
      // Without a variable definition the name stays null, and the var line is still printed with
      // an empty name, which keeps one line per list entry.
      if (variable) variable->GetName(&name);
      HostLine(L"var " + TextOf(name));
      if (name) name->Release();
    }
    KXGLinkedList* scripts = classDecl->GetScripts();
    member = scripts->head;
    for (int32_t s = 0; member && s < scripts->GetCount(); ++s, member = member->next) {
      KXIString* name = nullptr;
      KXIString* signature = nullptr;
      KXIScriptDef* script = static_cast<KXGScriptDecl*>(member->data)->GetScriptDef();
      if (script) {
        script->GetName(&name);
        script->GetSignature(&signature);
      }
      HostLine(L"script " + TextOf(name) + L" " + TextOf(signature));
      if (name) name->Release();
      if (signature) signature->Release();
    }
  }
}

// Each line of a text as an output line; a text ending in a line end gives no empty last line.
void PrintLines(const std::wstring& text) {
  size_t start = 0;
  // For the text a, LF, b, LF the passes start at 0 and 2; start is then 4, the size, and the loop
  // ends without a third line. An empty line in the middle is printed as one, and an empty text
  // prints nothing.
  while (start < text.size()) {
    const size_t end = text.find(L'\n', start);
    HostLine(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
}

}  // namespace

void GenOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"OP");
  // The driver gets next already past the operation's name and reads its own arguments from there.
  if (operation != L"parse" && operation != L"idl") return GenDriverOperation(operation, args, next);
  const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
  const std::wstring package = TakeArgument(args, next, L"PKG");
  const std::vector<std::wstring> classes = SplitText(TakeArgument(args, next, L"CLASS;..."), L';');
  const GenSettings settings = ReadSettings(HasArgument(args, next) ? TakeArgument(args, next, L"OPTIONS") : L"");

  RtSession* session = SyGetIdeContext()->session;
  const wchar_t* list[] = {library.c_str()};
  RtSetLibraryList(session, list, 1);

  KXGOptions options;
  FillOptions(session, settings, options);
  auto* parser = new KXOCGClassParser();
  if (!parser) Fail(L"--gen: no parser");
  parser->Reset();
  parser->SetOptions(options);
  HRESULT result = 0;
  // The definitions are held while the declarations are printed or generated from, and released
  // after the parser is destroyed.
  std::vector<KXIClassDef*> definitions;
  for (const std::wstring& name : classes) {
    KXIClassDef* definition = nullptr;
    HRESULT hr = RtGetClassDefinition(session, library.c_str(), name.c_str(), &definition);
    if (hr >= 0 && definition) hr = parser->Parse(definition);
    if (hr < 0) {
      // Without a definition Parse did not run for this class, so a fixed text stands in for the
      // parser's last error.
      HostLine(L"error " + name + L" " +
               (definition ? TextOf(parser->GetLastError()) : std::wstring(L"no such class")));
      // The first failure is kept and the loop goes on: if the second and third of four classes
      // fail, all four are tried and the second's code is printed at the end.
      if (result >= 0) result = hr;
    }
    if (definition) definitions.push_back(definition);
  }

  if (operation == L"parse") {
    PrintDecls(parser->GetDeclList());
    if (parser->GetRecursionFlag()) {
      std::wstring names;
      const KXGStringList& recursive = parser->GetRecursiveNames();
      for (int i = 0; i < recursive.GetCount(); ++i) names += (i ? L"," : L"") + std::wstring(recursive.GetAt(i));
      HostLine(L"recursion " + names);
    }
  } else {
    KXGOCGCompNamelist names;
    for (const auto& [object, component] : settings.componentNames) {
      const int at = names.Add(object.c_str());
      // The component name is attached by the index Add returned; a negative index means there is
      // no entry to attach it to.
      if (at >= 0) names.SetComponentName(at, component.c_str());
    }
    // ShowBox is the message box hook for this one Generate call and is cleared right after it.
    KXOCGSetMessageBoxHook(ShowBox);
    KXOCGIdlRun run;
    const HRESULT hr = run.Generate(parser->GetDeclList(), &options, &names, settings.services);
    KXOCGSetMessageBoxHook(nullptr);
    // A parse failure outranks the run's code. Generate still runs over the declarations there
    // are, but its result counts only if no class failed before.
    if (result >= 0) result = hr;
    for (const KXOCGIdlText& entry : run.texts) {
      HostLine(L"entity " + package + L"::" + entry.name);
      PrintLines(entry.text);
      HostLine(L"end");
    }
    for (const std::wstring& line : KXOCGTypedefLines(run.typedefs)) HostLine(line);
    for (int i = 0; i < run.messages.GetCount(); ++i) HostLine(L"msg " + EscapedText(run.messages.GetAt(i)));
  }
  // The parser goes first, then the references RtGetClassDefinition handed out, one per entry of
  // the list.
  parser->Destroy(1);
  for (KXIClassDef* definition : definitions) definition->Release();
  HostLine(HexCode(static_cast<uint32_t>(result)));
}

}  // namespace kxdevhost
