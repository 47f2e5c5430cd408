// The neighbouring services of the layout in their least form.
#include "layout/painter_services.h"

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_ole.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxdbprofiles.h"
#include "kxruntime/rt_session.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"

namespace {

// The connection this module made, and how many use it.
KcDbTransaction* g_connection = nullptr;
int g_users = 0;

// The text of a report source entry's bytes: UTF-16 (with or without its mark) or UTF-8.
std::wstring SourceText(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) at = 3;
  const bool wide =
      at == 0 && bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] != 0 && bytes[1] == 0));
  std::wstring text;
  if (wide) {
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  } else if (bytes.size() > at) {
    const char* start = reinterpret_cast<const char*>(bytes.data()) + at;
    const int length = static_cast<int>(bytes.size() - at);
    const int n = MultiByteToWideChar(CP_UTF8, 0, start, length, nullptr, 0);
    if (n > 0) {
      text.resize(static_cast<size_t>(n));
      MultiByteToWideChar(CP_UTF8, 0, start, length, text.data(), n);
    }
  }
  text.resize(wcsnlen(text.c_str(), text.size()));
  // The export header lines ("$...") before the report's own text go.
  while (!text.empty() && text[0] == L'$') {
    const size_t end = text.find(L'\n');
    text.erase(0, end == std::wstring::npos ? text.size() : end + 1);
  }
  return text;
}

// The comment of the entry's source (ENTRY.srd, the extension given replaced), empty when
// it has none or the library does not hold it.
std::wstring SourceComment(GvPainterContext* context, const std::wstring& library, const std::wstring& entry) {
  std::wstring source = entry;
  const size_t dot = source.find_last_of(L'.');
  if (dot != std::wstring::npos) source.resize(dot);
  if (source.empty()) return std::wstring();
  source += L".srd";
  KCLIB handle = KcLibOpen(context->pool, library.c_str(), KC_LIB_READ, 0);
  if (!handle) return std::wstring();
  KcLibEntryRecord record{};
  std::wstring comment;
  if (KcLibEntryGetComment(handle, source.c_str(), &record) == 0)
    comment.assign(record.comment, wcsnlen(record.comment, KC_LIB_MAX_COMMENT));
  KcLibClose(handle);
  return comment;
}

// The report object compiled from the entry's source (ENTRY.srd, the extension given
// replaced) when the library holds the source and no compiled entry (ENTRY.gvo) as new as
// it, the compiled form stored as ENTRY.gvo; null otherwise, and when the source does not
// compile.
GveObject* CompiledFromSource(GvPainterContext* context, const std::wstring& library, const std::wstring& entry) {
  std::wstring base = entry;
  const size_t dot = base.find_last_of(L'.');
  if (dot != std::wstring::npos) base.resize(dot);
  if (base.empty()) return nullptr;
  const std::wstring source = base + L".srd", compiled = base + L".gvo";
  KCLIB handle = KcLibOpen(context->pool, library.c_str(), KC_LIB_READ, 0);
  if (!handle) return nullptr;
  KcLibEntryInfoRecord sourceInfo{}, compiledInfo{};
  std::vector<uint8_t> bytes;
  bool wanted =
      KcLibEntryInfo(handle, source.c_str(), &sourceInfo) == 0 && sourceInfo.size > 0 && sourceInfo.size < (64u << 20);
  if (wanted && KcLibEntryInfo(handle, compiled.c_str(), &compiledInfo) == 0)
    wanted = compiledInfo.time < sourceInfo.time;
  if (wanted && KcLibEntryOpen(handle, source.c_str(), KC_LIB_READ, nullptr) == 0) {
    bytes.resize(sourceInfo.size);
    uint32_t have = 0;
    while (have < sourceInfo.size) {
      const int got = KcLibEntryRead(handle, bytes.data() + have, sourceInfo.size - have);
      if (got <= 0) break;
      have += static_cast<uint32_t>(got);
    }
    bytes.resize(have);
    KcLibEntryClose(handle);
  }
  KcLibClose(handle);
  const std::wstring text = SourceText(bytes);
  GveObject* report = text.empty() ? nullptr : GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
  // The compiled form is stored again, so that the next load takes it.
  if (report) GveWriteObjectFile(report, library.c_str(), base.c_str());
  return report;
}

}  // namespace

void* PDX_Signon(SyIdeContext* ide, const wchar_t* caption, HWND owner, int flag) {
  if (!ide) return nullptr;
  if (g_connection) {
    ++g_users;
    return g_connection;
  }
  // With the database tools loaded, their sign-on keeps the one shared connection.
  if (const SyDbSignonHooks* hooks = SyGetDbSignonHooks(); hooks && hooks->signon)
    return hooks->signon(ide, caption, owner, flag);
  wchar_t connect[1024] = L"";
  if (SyProfileGetString(ide, L"Database", L"ConnectString", L"", connect, 1024) <= 0 || !connect[0]) return nullptr;
  KcDbTransaction* transaction = nullptr;
  if (!KcDbTransInitFromProfile(ide->pool, L"ODBC", connect, 0, 0, &transaction) || !transaction) {
    if (transaction) KcDbTransFree(transaction);
    return nullptr;
  }
  if (!KcDbConnect(transaction, nullptr, nullptr, nullptr, 0)) {
    KcDbTransFree(transaction);
    return nullptr;
  }
  g_connection = transaction;
  g_users = 1;
  SySetCurrentTransaction(ide, transaction);
  return transaction;
}

void PDX_Signoff(SyIdeContext* ide) {
  if (!g_connection) {
    const SyDbSignonHooks* hooks = SyGetDbSignonHooks();
    if (!hooks || !hooks->signoff) return;
    if (hooks->signoffEnds && hooks->signoffEnds(ide)) EwizDisconnect(ide);
    hooks->signoff(ide);
    return;
  }
  if (--g_users > 0) return;
  if (ide && (ide->mode & 0x8000)) return;
  if (SyProfileGetInt(ide, L"Database", L"StayConnected", 1) != 0) {
    g_users = 1;
    return;
  }
  EwizDisconnect(ide);
  KcDbDisconnect(g_connection, 0);
  KcDbTransFree(g_connection);
  g_connection = nullptr;
  if (ide) SySetCurrentTransaction(ide, nullptr);
}

GveObject* pgvLoadLibraryEntry(GvPainterContext* context, const wchar_t* name, int) {
  if (!context || !name) return nullptr;
  std::wstring text(name);
  if (text.size() > 359) text.resize(359);
  const size_t open = text.find_last_of(L'(');
  const size_t close = text.find_last_of(L')');
  if (open == std::wstring::npos || close == std::wstring::npos || close < open) return nullptr;
  const std::wstring library = text.substr(0, open);
  std::wstring entry = text.substr(open + 1, close - open - 1);
  KcOpenFileRecord record{};
  if (library.empty() || KcOpenFile(library.c_str(), &record, KC_OF_EXIST) != 1) {
    pgvMessageBox(context, nullptr, MB_ICONSTOP, 3776, library.c_str());
    return nullptr;
  }
  // The source entry's comment becomes the painter's entry comment.
  const std::wstring comment = SourceComment(context, library, entry);
  // A source entry newer than the compiled one, or kept without one, is compiled anew.
  GveObject* report = CompiledFromSource(context, library, entry);
  if (!report) report = GveLoadObject(library.c_str(), entry.c_str());
  if (!report) {
    const size_t dot = entry.find_last_of(L'.');
    if (dot != std::wstring::npos) report = GveLoadObject(library.c_str(), entry.substr(0, dot).c_str());
  }
  if (report) {
    // The OLE controls' objects kept beside the entry: their data only, which the load
    // gives to the canvas's sites.
    GveOleLoadLibraryObjects(report, library.c_str(), entry.c_str(), 0);
    wcsncpy(context->displayName, text.c_str(), GV_DISPLAY_NAME - 1);
    context->displayName[GV_DISPLAY_NAME - 1] = L'\0';
    // An entry without a comment leaves none from an entry loaded before.
    wcsncpy(context->entryComment, comment.c_str(), KC_LIB_MAX_COMMENT);
    context->entryComment[KC_LIB_MAX_COMMENT] = L'\0';
  }
  return report;
}

int pgvGiveLibraryList(SyIdeContext* ide, GveObject* report) {
  RtSession* session = ide ? ide->session : nullptr;
  if (!session || !report) return 0;
  int count = 0;
  wchar_t** libraries = RtGetLibraryList(session, &count);
  const int given = libraries && count > 0 ? GveSetLibraryList(report, libraries, count) : 0;
  if (libraries) RtSessionFree(session, libraries);
  return given;
}

GvTreeLevel* pgvNewGroupRecord(GvPainterContext* context) {
  if (!context || !context->pool) return nullptr;
  auto* level = static_cast<GvTreeLevel*>(KcPoolAlloc(context->pool, sizeof(GvTreeLevel), context->subPool));
  if (!level) return nullptr;
  memset(level, 0, sizeof(GvTreeLevel));
  level->transparentColors[0] = level->transparentColors[1] = 0x20FFFFFF;
  return level;
}

void pgvAppendGroupRecord(GvPainterContext* context, GvTreeLevel* level) {
  if (!context || !level || !context->tree) return;
  GvTreeDefinition* tree = context->tree;
  level->prior = tree->last;
  level->next = nullptr;
  if (tree->last) tree->last->next = level;
  else tree->first = level;
  tree->last = level;
  ++tree->levelCount;
}

void pgvInsertTreeLevelRecord(GvPainterContext* context) {
  if (!context || !context->tree || !context->tree->last) return;
  GvTreeDefinition* tree = context->tree;
  GvTreeLevel* level = pgvNewGroupRecord(context);
  if (!level) return;
  GvTreeLevel* last = tree->last;
  level->next = last;
  level->prior = last->prior;
  if (last->prior) last->prior->next = level;
  else tree->first = level;
  last->prior = level;
  ++tree->levelCount;
}

GvTreeLevel* pgvGetTreeLevelRecord(GvPainterContext* context, int index) {
  if (!context || !context->tree || index < 0 || index >= context->tree->levelCount) return nullptr;
  GvTreeLevel* level = context->tree->first;
  for (int i = 0; level && i < index; ++i) level = level->next;
  return level;
}

int pgvRemoveTreeLevelRecord(GvPainterContext* context, int index) {
  GvTreeLevel* level = pgvGetTreeLevelRecord(context, index);
  if (!level) return 0;
  GvTreeDefinition* tree = context->tree;
  if (level->prior) level->prior->next = level->next;
  else tree->first = level->next;
  if (level->next) level->next->prior = level->prior;
  else tree->last = level->prior;
  --tree->levelCount;
  for (wchar_t* text : {level->expandedIcon, level->collapsedIcon, level->expressions[0], level->expressions[1],
                        level->expressions[2], level->expressions[3]})
    if (text) KcPoolFree(context->pool, text);
  KcPoolFree(context->pool, level);
  return 1;
}

void pgvAppendGroupMenu(GvPainterContext* context, int level) {
  if (!context || !context->frame || level < 2) return;
  HMENU menu = SyGetFrameMenu(nullptr, context->frame);
  if (!menu) return;
  HMENU remove = nullptr, edit = nullptr;
  for (int i = 0; i < GetMenuItemCount(menu) && !(remove && edit); ++i) {
    HMENU popup = GetSubMenu(menu, i);
    for (int j = 0; popup && j < GetMenuItemCount(popup); ++j) {
      HMENU sub = GetSubMenu(popup, j);
      if (sub && GetMenuState(sub, 3351, MF_BYCOMMAND) != static_cast<UINT>(-1)) remove = sub;
      if (sub && GetMenuState(sub, 3352, MF_BYCOMMAND) != static_cast<UINT>(-1)) edit = sub;
    }
  }
  wchar_t text[16];
  swprintf(text, 16, L"%d", level);
  if (remove) AppendMenuW(remove, MF_STRING, static_cast<UINT_PTR>(2 * level + 3349), text);
  swprintf(text, 16, L"%d...", level);
  if (edit) AppendMenuW(edit, MF_STRING, static_cast<UINT_PTR>(2 * level + 3350), text);
}

void pgvFreeTreeDefinition(GvPainterContext* context) {
  if (!context || !context->tree) return;
  for (GvTreeLevel* level = context->tree->first; level;) {
    GvTreeLevel* next = level->next;
    for (wchar_t* text : {level->expandedIcon, level->collapsedIcon, level->expressions[0], level->expressions[1],
                          level->expressions[2], level->expressions[3]})
      if (text) KcPoolFree(context->pool, text);
    KcPoolFree(context->pool, level);
    level = next;
  }
  KcPoolFree(context->pool, context->tree);
  context->tree = nullptr;
}

int pgvSetBandTreeLevels(GvPainterContext* context) {
  if (!context || !context->canvas || context->style != 8 || !context->layout || !context->layout->data) return 1;
  const GvDataDefinition* data = context->layout->data;
  const int indent = 16;
  for (int i = 0; i < data->levelCount; ++i) {
    const GvGroupLevel& level = data->levels[i];
    if (level.header) kxDrawSectionTree(context->canvas, level.header, indent, i + 1, 0, 1, 0);
    if (level.trailer) kxDrawSectionTree(context->canvas, level.trailer, indent, i + 1, 0, 1, 0);
  }
  if (context->layout->detail)
    kxDrawSectionTree(context->canvas, context->layout->detail, indent, data->levelCount + 1, 0, 1, 0);
  InvalidateRect(context->canvas, nullptr, TRUE);
  return 1;
}

void pgvRemoveGroupMenus(GvPainterContext* context) {
  if (!context || !context->frame || !context->layout || !context->layout->data) return;
  if (context->layout->data->levelCount < 2) return;
  HMENU menu = SyGetFrameMenu(nullptr, context->frame);
  if (!menu) return;
  for (int level = 2; level <= context->layout->data->levelCount; ++level) {
    DeleteMenu(menu, static_cast<UINT>(2 * level + 3349), MF_BYCOMMAND);
    DeleteMenu(menu, static_cast<UINT>(2 * level + 3350), MF_BYCOMMAND);
  }
}

int pgvSetDisplayFormat(GvPainterContext* context, void* gob, const wchar_t* format, int kind) {
  const auto* record =
      context && gob
          ? static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, static_cast<KXDrawGob*>(gob)))
          : nullptr;
  const std::wstring call = L"SetDisplayFormat " + std::wstring(record && record->name ? record->name : L"") + L" " +
                            std::to_wstring(kind) + L" " + (format ? format : L"");
  pgvRecordCall(context, call.c_str());
  return 0;
}
