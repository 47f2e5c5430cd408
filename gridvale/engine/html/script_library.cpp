// The client-script library file writer and the table of which group holds a section.
#include "html/script_library.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <type_traits>

#include "gvnetengine/gvnetengine.h"
#include "html/script_template.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"

namespace {

struct SectionGroup {
  const wchar_t* name;
  int group;
};

// In the order a library file holds them, group by group.
constexpr SectionGroup kGroupSections[] = {
    {L"CommonClass", 0},
    {L"GV_ShowCodeTableDisplayValue", 0},
    {L"GV_Between", 0},
    {L"GV_BetweenByFunc", 0},
    {L"GV_In", 0},
    {L"GV_InByFunc", 0},
    {L"DatetimeManagement", 1},
    {L"GV_FormatDate", 1},
    {L"GV_DaysAfter", 1},
    {L"GV_SecondsAfter", 1},
    {L"GV_DatetimeToDate", 1},
    {L"GV_DatetimeToTime", 1},
    {L"GV_RelativeDate", 1},
    {L"GV_RelativeTime", 1},
    {L"GV_DatetimeCompare", 1},
    {L"GV_DateCompare", 1},
    {L"GV_TimeCompare", 1},
    {L"GV_DayNumber", 1},
    {L"GV_DayName", 1},
    {L"NumberManagement", 2},
    {L"GV_FormatNumber", 2},
    {L"GV_Fact", 2},
    {L"GV_Sign", 2},
    {L"GV_Truncate", 2},
    {L"StringManagement", 3},
    {L"GV_FormatString", 3},
    {L"GV_LeftTrim", 3},
    {L"GV_RightTrim", 3},
    {L"GV_ConvertLike", 3},
    {L"GV_Fill", 3},
    {L"GV_Mid", 3},
    {L"GV_Replace", 3},
    {L"GV_Right", 3},
    {L"GV_Space", 3},
    {L"GV_WordCap", 3},
};
static_assert(sizeof kGroupSections / sizeof kGroupSections[0] == 35);

// Expands one section into `scratch`, writes it in the ANSI code page and empties the buffer.
bool writeSection(KCFILE file, SH_TEMPLATE_EXPANDER& expander, const wchar_t* text, const wchar_t* section,
                  GVHTMLTemplateArgs& args, GVTextBuffer* scratch) {
  args.Init(-1, -1);
  if (expander.ExpandSection(text, section, scratch, &args) != KC_TEMPLATE_OK) return false;
  char* bytes = GVTextBufToMultiByte(scratch);
  KcTextBufClear(scratch);
  if (!bytes) return false;
  const int status = KcFileWrite(file, bytes, static_cast<uint32_t>(strlen(bytes)));
  KcDelete(bytes);
  return status == KC_FILE_OK;
}

}  // namespace

int gvScriptSectionGroup(const wchar_t* section) {
  if (!section) return -1;
  for (const SectionGroup& entry : kGroupSections) {
    if (wcscmp(entry.name, section) == 0) return entry.group;
  }
  return -1;
}

int GVWriteScriptLibrary(const wchar_t* path, uint32_t groups, uint32_t options) {
  if (!path || !*path) return -3;
  const std::unique_ptr<KcFile, decltype(&KcFileClose)> owned(KcFileCreate(path), &KcFileClose);
  KCFILE file = owned.get();
  if (!file) return -2;
  const wchar_t* text = gvScriptTemplateText();
  if (!text) return -3;

  GVScriptSwitches switches;
  switches.xslMode = 1;
  switches.inputForm = 1;
  switches.rowFocusIndicator = 1;
  switches.dynamicEventHook = 1;
  switches.clientCallback = 1;
  switches.shareDataRendering = 1;
  switches.queryModeRendering = 1;
  switches.javaScript40 = 1;
  switches.clientEvents = (options & GV_SCRIPT_OPTION_EVENTS) != 0;
  switches.clientScriptable = (options & GV_SCRIPT_OPTION_SCRIPTABLE) != 0;
  GVHTMLTemplateArgs args(&switches);
  SH_TEMPLATE_EXPANDER expander;
  GVOwnedTextBuffer scratch;

  if (!writeSection(file, expander, text, L"CommonClassHeader", args, scratch.get())) return -3;
  for (const SectionGroup& entry : kGroupSections) {
    if (!(groups & (1u << entry.group))) continue;
    if (!writeSection(file, expander, text, entry.name, args, scratch.get())) return -3;
  }
  return 0;
}

extern "C" int32_t GV_STDCALL gvGenerateScriptLibrary(const wchar_t* path, int32_t groups, int32_t options,
                                                      int32_t* result) {
  if (!path) {
    if (result) *result = -1;
    return 0;
  }
  int32_t status;
  try {
    status = GVWriteScriptLibrary(path, static_cast<uint32_t>(groups), static_cast<uint32_t>(options));
  } catch (...) {
    status = -3;
  }
  if (result) *result = status;
  return 1;
}

static_assert(std::is_same_v<decltype(&gvGenerateScriptLibrary), GV_PFN_gvGenerateScriptLibrary>);
