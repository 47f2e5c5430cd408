// kxgv_gen_jsfile: the script-callable export that writes the report engine's client-script
// file. Its arguments are an array of option names, an array of their values and a string
// by reference for the message; every call starts from the options' initial values, so an
// option a call does not name never keeps the value an earlier call gave it.
#include <windows.h>

#include <cwchar>
#include <string>

#include "gvengine/gve_object.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "propertymodel/report/web_lists.h"

namespace {

// The export's options in the order the writer takes its flags.
struct ScriptOptions {
  int common = 0;
  int datetime = 0;
  int number = 0;
  int string = 0;
  int events = 0;
  int scripts = 0;
  int version40 = 1;
  std::wstring fileName;
};

bool Yes(const wchar_t* value) { return _wcsicmp(value, L"yes") == 0 || _wcsicmp(value, L"true") == 0; }

// Applies one named value; names that match no option are ignored.
void Apply(ScriptOptions& options, const wchar_t* name, const wchar_t* value) {
  static const struct {
    const wchar_t* name;
    int ScriptOptions::*flag;
  } kFlags[] = {{L"CommonFunctions", &ScriptOptions::common}, {L"DatetimeFunctions", &ScriptOptions::datetime},
                {L"NumberFunctions", &ScriptOptions::number}, {L"StringFunctions", &ScriptOptions::string},
                {L"ClientEvents", &ScriptOptions::events},    {L"ClientScripts", &ScriptOptions::scripts},
                {L"Version40", &ScriptOptions::version40}};
  for (const auto& flag : kFlags)
    if (_wcsicmp(name, flag.name) == 0) {
      options.*flag.flag = Yes(value) ? 1 : 0;
      return;
    }
  if (_wcsicmp(name, L"JSFileName") == 0) options.fileName = value;
}

// A present text of a string array's element, or null.
const wchar_t* ElementText(const RtArray* array, int index) {
  const RtValue* element = RtArrayElementAt(array, index);
  if (!element || (element->info & RT_VALUE_NULL)) return nullptr;
  return element->value.text;
}

}  // namespace

extern "C" int __stdcall kxgv_gen_jsfile(RtCallContext* call, int count) {
  if (!call || count != 3) return 0;
  int namesNull = 0, valuesNull = 0;
  const RtArray* names = RtArgArray(call, &namesNull);
  const RtArray* values = RtArgArray(call, &valuesNull);
  RtValue* message = RtArgRef(call);
  if (namesNull || valuesNull || !names || !values || !message) return 0;
  const int elements = RtArrayElements(names);
  if (elements != RtArrayElements(values)) return 0;
  ScriptOptions options;
  for (int i = 1; i <= elements; ++i) {
    const wchar_t* name = ElementText(names, i);
    const wchar_t* value = ElementText(values, i);
    if (name && value) Apply(options, name, value);
  }
  int32_t result = -1;
  const wchar_t* text = L"Output File Name Cannot be empty";
  if (!options.fileName.empty()) {
    const HRESULT written =
        GveGenerateScriptFile(options.fileName.c_str(), options.common, options.datetime, options.number,
                              options.string, options.events, options.scripts, options.version40);
    if (SUCCEEDED(written)) {
      text = L"";
      pgvAddScriptFileName(options.fileName.c_str());
      result = 1;
    } else {
      text = written == static_cast<HRESULT>(0x80000000) ? L"Could not open Output File" : L"File Generation Failed!";
    }
  }
  RtSetRefString(call, message, text, 0);
  RtValue item{};
  item.value.number = result;
  item.info = RT_INFO_NUMBER;
  item.type = RT_T_INT;
  RtSetReturnValue(call, &item);
  return 1;
}
