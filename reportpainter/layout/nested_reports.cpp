// Nested reports: the objects they name, found in the session's libraries, and the copies
// of their argument lists.
#include "layout/nested_reports.h"

#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_walk.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace {

GvTextList* NewTextList(GvPainterContext* context, size_t count) {
  const size_t size = sizeof(GvTextList) + sizeof(wchar_t*) * count;
  auto* list = static_cast<GvTextList*>(KcPoolAlloc(context->pool, size, context->subPool));
  if (!list) return nullptr;
  memset(list, 0, size);
  list->count = static_cast<int16_t>(count);
  return list;
}

GvTextList* TextListOf(GvPainterContext* context, const std::vector<std::wstring>& texts) {
  if (texts.empty()) return nullptr;
  const size_t count = texts.size() > 32767 ? 32767 : texts.size();
  GvTextList* list = NewTextList(context, count);
  if (!list) return nullptr;
  for (size_t i = 0; i < count; ++i) list->texts[i] = KcPoolStrDup(context->pool, texts[i].c_str(), context->subPool);
  return list;
}

// One quoted text at `at` (at its opening quote): its value, the engine's escapes undone;
// `at` is left after the closing quote. False when the quote is not closed.
bool QuotedText(const std::wstring& text, size_t& at, std::wstring* value) {
  const wchar_t quote = text[at++];
  value->clear();
  while (at < text.size()) {
    wchar_t c = text[at++];
    if (c == quote) return true;
    if (c == L'~' && at < text.size()) {
      c = text[at++];
      if (c == L't') c = L'\t';
      else if (c == L'r') c = L'\r';
      else if (c == L'n') c = L'\n';
    }
    *value += c;
  }
  return false;
}

// A table attribute of the walk; none for the engine's "?" and "!" and for no answer.
const wchar_t* Table(GveWalk* walk, const wchar_t* attribute) {
  const wchar_t* text = GveWalkReportAttribute(walk, (std::wstring(L"table.") + attribute).c_str());
  return text && wcscmp(text, L"?") != 0 && wcscmp(text, L"!") != 0 ? text : nullptr;
}

GvArgumentList* WalkArguments(GvPainterContext* context, GveWalk* walk) {
  const wchar_t* text = Table(walk, L"arguments");
  GvArgumentList* list = text && text[0] ? pgvCopyArgumentLines(context, text) : nullptr;
  if (list) list->capacity = list->count;
  return list;
}

wchar_t* Dup(GvPainterContext* context, const wchar_t* text) {
  return text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

void* Zeroed(GvPainterContext* context, size_t size) {
  void* block = KcPoolAlloc(context->pool, size, context->subPool);
  if (block) memset(block, 0, size);
  return block;
}

}  // namespace

GvTextList* pgvCopyTextArray(const GvTextList* array, GvPainterContext* context) {
  if (!array || !context || array->count <= 0) return nullptr;
  GvTextList* copy = NewTextList(context, static_cast<size_t>(array->count));
  if (!copy) return nullptr;
  for (int i = 0; i < array->count; ++i)
    copy->texts[i] = array->texts[i] ? KcPoolStrDup(context->pool, array->texts[i], context->subPool) : nullptr;
  return copy;
}

GvTextList* pgvNestArgumentTexts(GvPainterContext* context, const wchar_t* text) {
  if (!context || !text) return nullptr;
  const std::wstring all = text;
  std::vector<std::wstring> values;
  for (size_t at = 0; at < all.size();) {
    const wchar_t c = all[at];
    if (c == L'"' || c == L'\'') {
      std::wstring value;
      if (!QuotedText(all, at, &value)) break;
      values.push_back(value);
    } else {
      ++at;
    }
  }
  return TextListOf(context, values);
}

GvArgumentList* pgvCopyNestedArguments(GvPainterContext* context, GveObject* report) {
  if (!context || !report) return nullptr;
  GveWalk* walk = GveWalkOpen(report);
  if (!walk) return nullptr;
  GvArgumentList* list = WalkArguments(context, walk);
  GveWalkClose(walk);
  return list;
}

GvLayoutRecord* pgvCopyNestedReportInfo(GvPainterContext* context, GveObject* report) {
  if (!context || !report) return nullptr;
  GveWalk* walk = GveWalkOpen(report);
  if (!walk) return nullptr;
  auto* info = static_cast<GvLayoutRecord*>(Zeroed(context, sizeof(GvLayoutRecord)));
  auto* data = info ? static_cast<GvDataDefinition*>(Zeroed(context, sizeof(GvDataDefinition))) : nullptr;
  if (!data) {
    if (info) KcPoolFree(context->pool, info);
    GveWalkClose(walk);
    return nullptr;
  }
  info->data = data;
  pgvReadDataSource(context, walk, data);
  data->language = Dup(context, Table(walk, L"language"));
  data->arguments = WalkArguments(context, walk);
  GveWalkClose(walk);
  return info;
}

void pgvFreeNestedReportInfo(GvPainterContext* context, GvLayoutRecord* info) {
  if (!context || !info) return;
  if (GvDataDefinition* data = info->data) {
    for (wchar_t* text : {data->source, data->language})
      if (text) KcPoolFree(context->pool, text);
    pgvFreeArgumentList(context, data->arguments);
    KcPoolFree(context->pool, data);
  }
  KcPoolFree(context->pool, info);
}

int pgvGetReportStyle(GveObject* report) {
  if (!report) return -1;
  wchar_t* text = GveDescribe(report, L"gridvale.processing");
  const int style = text && iswdigit(text[0]) ? _wtoi(text) : 0;
  GveFreeString(text);
  return style;
}

HWND pgvCreateNestedReportControl(GvPainterContext* context, const wchar_t* dataObject, GveObject** report) {
  if (report) *report = nullptr;
  if (!report || !context || !dataObject || !dataObject[0]) return nullptr;
  RtSession* session = context->ide ? context->ide->session : nullptr;
  if (!session) return nullptr;
  int count = 0;
  wchar_t** libraries = RtGetLibraryList(session, &count);
  GveObject* object = nullptr;
  for (int i = 0; i < count && !object; ++i)
    if (libraries[i] && libraries[i][0]) object = GveLoadObject(libraries[i], dataObject);
  if (libraries) RtSessionFree(session, libraries);
  if (!object) return nullptr;
  GveRegisterControlClass();
  HWND window =
      GveCreateControl(GVE_CONTROL_CLASS, L"", 0x80800040, 0, 0, 0, 0, context->viewWindow, 0, nullptr, object);
  if (!window) {
    GveDestroyObject(object);
    return nullptr;
  }
  *report = object;
  return window;
}
