// The script-callable functions of the Git and SVN module: its SVN and Git settings, the
// system type it works with and its settings dialog.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sourcecontrol/scc_services.h"
#include "front_end.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "kxsystem.h"
#include "srcctl_module.h"

#define PL_SCRIPT(name) extern "C" int __stdcall name(RtCallContext* call, int count)

namespace {

using namespace SourceControlNS;

constexpr long kTextLength = 260;

void ReturnInt(RtCallContext* call, int value, bool isNull) {
  RtValue item{};
  item.value.number = static_cast<int16_t>(value);
  item.info = static_cast<uint16_t>(RT_INFO_NUMBER | (isNull ? RT_VALUE_NULL : 0));
  item.type = RT_T_INT;
  RtSetReturnValue(call, &item);
}

bool RefNull(const RtValue* variable) { return !variable || (variable->info & RT_VALUE_NULL); }

void SetRefNumber(RtValue* variable, int32_t value) {
  if (!variable) return;
  variable->value.number = value;
  variable->info = static_cast<uint16_t>(variable->info & ~RT_VALUE_NULL);
}

// One value of the module's settings and the argument it comes from.
struct Setting {
  int key;
  int type;  // SourceControlPropertyType
};

// Arguments in order: SVN keys 0-9; Git keys 0, 1, 2, 10, 11, 3-9.
const Setting kSvnSettings[] = {{0, kPropertyText},    {1, kPropertyText},    {2, kPropertyText}, {3, kPropertyText},
                                {4, kPropertyText},    {5, kPropertyBoolean}, {6, kPropertyText}, {7, kPropertyInteger},
                                {8, kPropertyBoolean}, {9, kPropertyInteger}};
const Setting kGitSettings[] = {{0, kPropertyText},    {1, kPropertyText},    {2, kPropertyText},
                                {10, kPropertyText},   {11, kPropertyText},   {3, kPropertyText},
                                {4, kPropertyText},    {5, kPropertyBoolean}, {6, kPropertyText},
                                {7, kPropertyInteger}, {8, kPropertyBoolean}, {9, kPropertyInteger}};
constexpr int kPasswordKey = 2;

struct Value {
  std::wstring text;
  int32_t number = 0;
};

int MapModuleCode(long code) {
  switch (code) {
    case 0:
      return 0;
    case 2:
      return -1;
    case 3:
      return -2;
    case 6:
      return -3;
    case 7:
      return -4;
    case 8:
      return -5;
    default:
      return -6;
  }
}

// Reads the arguments, verifies user, password and URL (the Git URL only when given),
// stores every value and saves. The copies of the password are wiped before return.
int StoreSettings(RtCallContext* call, const Setting* settings, size_t count, int type, size_t urlArgument) {
  std::vector<Value> values(count);
  bool isNull = false;
  for (size_t i = 0; i < count; ++i) {
    int null = 0;
    if (settings[i].type == kPropertyText) {
      const wchar_t* text = RtArgString(call, &null);
      values[i].text = text ? text : L"";
    } else if (settings[i].type == kPropertyBoolean) {
      values[i].number = RtArgBoolean(call, &null) ? 1 : 0;
    } else {
      values[i].number = RtArgInt(call, &null);
    }
    isNull = isNull || null;
  }
  long code = 0;
  const std::wstring& url = values[urlArgument].text;
  if (type == kSourceControlSvn || !url.empty()) {
    const auto verified = SrcctlVerifyServerInfo(type, values[1].text.c_str(), values[2].text.c_str(), url.c_str());
    code = verified ? *verified : -1;
  }
  if (code == 0) {
    for (size_t i = 0; i < count; ++i) {
      Value& value = values[i];
      const auto stored = settings[i].type == kPropertyText
                              ? SrcctlSetConfigInfo(settings[i].key, kPropertyText, value.text.data(),
                                                    static_cast<long>(value.text.size()))
                              : SrcctlSetConfigInfo(settings[i].key, settings[i].type, &value.number, 4);
      if (!stored) {
        code = -1;
        break;
      }
    }
    if (code == 0) {
      const auto saved = SrcctlSaveInfo();
      code = saved ? *saved : -1;
    }
  }
  for (size_t i = 0; i < count; ++i)
    if (settings[i].key == kPasswordKey) WipeText(values[i].text);
  ReturnInt(call, MapModuleCode(code), isNull);
  return 1;
}

int ReadSettings(RtCallContext* call, const Setting* settings, size_t count) {
  std::vector<RtValue*> variables(count);
  bool isNull = false;
  for (size_t i = 0; i < count; ++i) {
    variables[i] = RtArgRef(call);
    isNull = isNull || RefNull(variables[i]);
  }
  for (size_t i = 0; i < count; ++i) {
    if (settings[i].type == kPropertyText) {
      wchar_t buffer[kTextLength + 1] = {};
      const auto read = SrcctlGetConfigInfo(settings[i].key, kPropertyText, buffer, kTextLength);
      buffer[kTextLength] = L'\0';
      if (variables[i]) RtSetRefString(call, variables[i], read && *read == 0 ? buffer : L"", 0);
      if (settings[i].key == kPasswordKey) SecureZeroMemory(buffer, sizeof buffer);
    } else {
      int32_t number = 0;
      const auto read = SrcctlGetConfigInfo(settings[i].key, settings[i].type, &number, 4);
      if (read && *read == 0) SetRefNumber(variables[i], settings[i].type == kPropertyBoolean ? number != 0 : number);
    }
  }
  ReturnInt(call, 0, isNull);
  return 1;
}

}  // namespace

PL_SCRIPT(pl_setsvnsourcecontrolinfo) {
  (void)count;
  return StoreSettings(call, kSvnSettings, std::size(kSvnSettings), kSourceControlSvn, 3);
}

PL_SCRIPT(pl_setgitsourcecontrolinfo) {
  (void)count;
  return StoreSettings(call, kGitSettings, std::size(kGitSettings), kSourceControlGit, 5);
}

PL_SCRIPT(pl_getsvnsourcecontrolinfo) {
  (void)count;
  return ReadSettings(call, kSvnSettings, std::size(kSvnSettings));
}

PL_SCRIPT(pl_getgitsourcecontrolinfo) {
  (void)count;
  return ReadSettings(call, kGitSettings, std::size(kGitSettings));
}

PL_SCRIPT(PL_GetSourceControlSystemType) {
  (void)count;
  RtValue* variable = RtArgRef(call);
  const bool isNull = RefNull(variable);
  wchar_t buffer[kTextLength + 1] = {};
  const auto filled = SrcctlGetSystemType(buffer, kTextLength);
  buffer[kTextLength] = L'\0';
  if (variable) RtSetRefString(call, variable, filled && *filled != 0 ? buffer : L"", 0);
  ReturnInt(call, 0, isNull);
  return 1;
}

// Kept for scripts written against them: they read nothing and set no result.
PL_SCRIPT(pl_getsourcedworkspaces) {
  (void)call;
  (void)count;
  return 1;
}
PL_SCRIPT(pl_getsourcedkxobjects) {
  (void)call;
  (void)count;
  return 1;
}
PL_SCRIPT(pl_getsourcecontrolledworkspace) {
  (void)call;
  (void)count;
  return 1;
}
PL_SCRIPT(pl_migratesourcedapplication) {
  (void)call;
  (void)count;
  return 1;
}
PL_SCRIPT(pl_migratekxnativesource) {
  (void)call;
  (void)count;
  return 1;
}

// The advanced settings dialog for "SVN" or "Git" named in the text; 0 for neither.
PL_SCRIPT(pl_sourcecontroladvancedoptions) {
  (void)count;
  int isNull = 0;
  const wchar_t* name = RtArgString(call, &isNull);
  const std::wstring text = name ? name : L"";
  const int type = text.find(L"SVN") != std::wstring::npos ? 1 : text.find(L"Git") != std::wstring::npos ? 2 : 0;
  int result = 0;
  if (type) {
    const std::wstring title = kxscc::LoadText(906);
    SyIdeContext* context = SyGetIdeContext();
    ISourceControlUserUI* ui = NewUserUI();
    if (ui) {
      result = static_cast<int>(ui->ShowSettingsDialog(context ? context->services : nullptr, type, 0, title.c_str()));
      ui->Release();
    }
  }
  ReturnInt(call, result, isNull != 0);
  return 1;
}
