// Saving the report: the target chosen, the text written or compiled, the frame told.
#include "sourcewriter/save_report.h"

#include <cstddef>
#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "gvengine/gve_ole.h"
#include "gvengine/gve_storage.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "canvas/kxdraw.h"
#include "kxsystem.h"
#include "kxdevcore/kxdevcore.h"
#include "layout/report_loader.h"
#include "layout/control_record.h"
#include "layout/layout_context.h"
#include "layout/layout_writer.h"
#include "layout/ole_document.h"
#include "layout/ole_objects.h"
#include "layout/painter_utils.h"
#include "layout/query_save.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

constexpr UINT kReady = 3600;
constexpr UINT kReplaceExisting = 3608;
constexpr UINT kCannotOpen = 3776;
constexpr UINT kSavingGridvale = 3783;
constexpr uint32_t kConfirmationsOff = 0x8000;
constexpr int16_t kStateSource = 4, kStateEngine = 5, kNoticeKind = 1006;

// The extension of a path: the text after its last "." (none without one).
const wchar_t* Extension(const wchar_t* path) {
  const wchar_t* dot = wcsrchr(path, L'.');
  const wchar_t* slash = wcspbrk(dot ? dot : path, L"\\/");
  return dot && !slash ? dot + 1 : L"";
}

bool BeginsWith(const wchar_t* extension, const wchar_t* three) { return _wcsnicmp(extension, three, 3) == 0; }

void Status(GvPainterContext* context, UINT id) {
  if (context->ide) SyStatusText(context->ide, kxgvd::Module(), id, 0);
}

// Nothing was edited since the report was opened from its source file.
bool UneditedSince(GvPainterContext* context, bool xml) {
  const bool canvasModified = context->canvas && kxDrawIsModified(context->canvas);
  return context->loadedBytes && context->loadedSize && !context->modified && !canvasModified && !context->untitled &&
         (context->loadedXml != 0) == xml;
}

// The source file's bytes as they were loaded, written to PATH through a file beside it
// that replaces it once whole (a read-only file stays as it is): 1, or 0.
int WriteLoadedBytes(GvPainterContext* context, const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return 0;
  const std::wstring temporary = std::wstring(path) + L".~tmp";
  HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  bool ok =
      WriteFile(file, context->loadedBytes, context->loadedSize, &written, nullptr) && written == context->loadedSize;
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok ? 1 : 0;
}

void ClearModified(GvPainterContext* context) {
  pgvClearModifiedMarks(context);
  context->untitled = 0;
}

}  // namespace

std::wstring pgvExportHeader(const wchar_t* currentName) {
  std::wstring name = currentName ? currentName : L"";
  const size_t open = name.rfind(L'(');
  if (open != std::wstring::npos && open > 0) {
    // library(entry): the entry.
    name = name.substr(open + 1);
    const size_t close = name.rfind(L')');
    if (close != std::wstring::npos) name.resize(close);
  } else {
    const size_t slash = name.find_last_of(L"\\/:");
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
  }
  if (name.empty()) name = L"Untitled";
  return L"$KXExportHeader$" + name + L".srd\r\n";
}

void pgvSendSavedNotice(GvPainterContext* context, int16_t state) {
  PgvSavedNotice notice{};
  wcsncpy(notice.object, context->displayName, 259);
  notice.object[259] = L'\0';
  notice.state = state;
  notice.kind = kNoticeKind;
  HWND frame = context->ide ? context->ide->mainWindow : nullptr;
  if (context->ide) SySetCurrentNotice(context->ide, reinterpret_cast<const wchar_t*>(&notice));
  if (frame) SendMessageW(frame, PGV_MSG_SAVED, 2, 0);
  if (context->ide) {
    SyBroadcastMessage(context->ide, PGV_MSG_SAVED, 2);
    SySetCurrentNotice(context->ide, nullptr);
  }
}

namespace {

constexpr UINT kCannotOpenEntry = 3777;
constexpr UINT kSaveChanges = 3790;
constexpr UINT kUntitledName = 3605;
constexpr UINT kCannotWriteEntry = 3778;
constexpr size_t kLongestName = 360;
constexpr UINT kTitleMessage = 3201;

constexpr UINT kGroupStillNamed = 8534;
constexpr UINT kRichTextTooLarge = 3974;
constexpr UINT kSavingReport = 3645;

// Renumbers "for group N" in the content of the XML document's expression elements, as
// pgvRenumberGroupReferences does in quoted values: 1 changed, 0 unchanged, -1 one names a
// deleted group.
int RenumberExpressionElements(std::wstring* document, const std::vector<int>& deleted) {
  static const wchar_t kOpen[] = L"<expression>", kClose[] = L"</expression>";
  bool changed = false, named = false;
  for (size_t at = document->find(kOpen); at != std::wstring::npos; at = document->find(kOpen, at)) {
    const size_t start = at + wcslen(kOpen);
    const size_t end = document->find(kClose, start);
    if (end == std::wstring::npos) break;
    // The content holds no double quote (XML writes it as an entity): quoted, it is one
    // expression value.
    std::wstring value = L"expression=\"" + document->substr(start, end - start) + L"\"";
    const int result = pgvRenumberGroupReferences(&value, deleted);
    if (result < 0) named = true;
    if (result > 0) {
      changed = true;
      document->replace(start, end - start, value.substr(12, value.size() - 13));
    }
    at = document->find(kClose, start) + wcslen(kClose);
  }
  return named ? -1 : changed ? 1 : 0;
}

// The text a target takes (a pool text the caller frees) and its length: the XML document
// for `xml`, else the report source. Either names a later group by its number after the
// groups deleted since the load went. 0 when nothing was written; -1 when an expression
// still names a deleted group (box 8534 told it) and the report is not saved.
int SavedText(GvPainterContext* context, bool xml, wchar_t** text) {
  *text = nullptr;
  const int length = xml ? pgvWriteXmlSource(context, text) : pgvPrepareSource(context, text);
  if (length <= 0 || !*text) {
    if (*text) KcPoolFree(context->pool, *text);
    *text = nullptr;
    return 0;
  }
  const std::vector<int> deleted = pgvDeletedGroups(context);
  if (deleted.empty()) return length;
  std::wstring renumbered(*text, static_cast<size_t>(length));
  int changed = pgvRenumberGroupReferences(&renumbered, deleted);
  if (xml) {
    // A computed field's expression is the content of its element.
    const int inElements = RenumberExpressionElements(&renumbered, deleted);
    changed = changed < 0 || inElements < 0 ? -1 : changed > 0 || inElements > 0 ? 1 : 0;
  }
  if (changed == 0) return length;
  KcPoolFree(context->pool, *text);
  *text = nullptr;
  if (changed < 0) {
    // It would name another group, or none, once written.
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, kGroupStillNamed);
    return -1;
  }
  *text = KcPoolStrDup(context->pool, renumbered.c_str(), context->subPool);
  return *text ? static_cast<int>(renumbered.size()) : 0;
}

// The box of a text that could not be written: 3974 for a rich-text report, else 3776 with
// the name.
void NothingWritten(GvPainterContext* context, const wchar_t* name) {
  if (context->style == 7) pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kRichTextTooLarge);
  else pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, name);
}

// The OLE controls of the canvas in the order the writer writes them (grouped controls
// through their members).
void OleGobs(HWND canvas, KXDrawGob* first, bool members, std::vector<KXDrawGob*>* out) {
  for (KXDrawGob* gob = first; gob; gob = members ? kxDrawGetGroupNext(canvas, gob) : kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record) continue;
    if (record->kind == GV_KIND_SELECTION) OleGobs(canvas, kxDrawGetGroupFirst(canvas, gob), true, out);
    else if (record->kind == GV_KIND_OLE) out->push_back(gob);
  }
}

// The report a target stores: the text compiled with the IDE's session, each OLE control
// that holds an object given its object's data (a named control by its name, an unnamed one
// by its place among the compiled report's OLE controls). Null when the text does not
// compile (the compiler told why) or an object cannot be given: the save fails rather than
// losing it.
GveObject* CompiledReport(GvPainterContext* context, const wchar_t* text) {
  GveObject* report = GveCreateFromSyntax(text, nullptr, context->ide ? context->ide->session : nullptr, 0);
  if (!report || !context->canvas) return report;
  std::vector<KXDrawGob*> gobs;
  OleGobs(context->canvas, kxDrawGetGobFirst(context->canvas), false, &gobs);
  std::vector<std::wstring> compiled;
  if (!gobs.empty()) {
    wchar_t* objects = GveDescribe(report, L"gridvale.objects");
    const std::wstring names = objects ? objects : L"";
    GveFreeString(objects);
    for (size_t start = 0; start < names.size();) {
      size_t end = names.find(L'\t', start);
      if (end == std::wstring::npos) end = names.size();
      const std::wstring name = names.substr(start, end - start);
      start = end + 1;
      wchar_t* type = name.empty() ? nullptr : GveDescribe(report, (name + L".type").c_str());
      if (type && wcscmp(type, L"ole") == 0) compiled.push_back(name);
      GveFreeString(type);
    }
  }
  for (size_t i = 0; i < gobs.size(); ++i) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gobs[i]));
    if (!kxDrawGetOleControl(context->canvas, gobs[i])) continue;
    const bool named = record->name && record->name[0] && !record->unnamed;
    const std::wstring name = named ? std::wstring(record->name) : i < compiled.size() ? compiled[i] : L"";
    if (name.empty() || pgvGiveOleObjectData(context, gobs[i], report, name.c_str()) != 0) {
      GveDestroyObject(report);
      return nullptr;
    }
  }
  return report;
}

bool ConfirmationsOff(GvPainterContext* context) { return context->ide && (context->ide->mode & kConfirmationsOff); }

// The library and the entry of a name: library(entry) when a "(" stands after the first
// character (the entry cut at the last ")" and to `entryLength`), else the whole name as
// the library and no entry.
void SplitName(const wchar_t* name, size_t entryLength, size_t libraryLength, std::wstring* library,
               std::wstring* entry) {
  const std::wstring text = name ? name : L"";
  const size_t open = text.rfind(L'(');
  library->clear();
  entry->clear();
  if (open != std::wstring::npos && open > 0) {
    *library = text.substr(0, open);
    *entry = text.substr(open + 1);
    const size_t close = entry->rfind(L')');
    if (close != std::wstring::npos) entry->resize(close);
    if (entry->size() > entryLength) entry->resize(entryLength);
  } else {
    *library = text;
  }
  if (library->size() > libraryLength) library->resize(libraryLength);
}

// Runs the library's save dialog: the record, or false when the dialog cannot be reached.
bool SaveObjectDialog(GvPainterContext* context, const wchar_t* currentName, int mode, size_t entryLength,
                      size_t libraryLength, PgvSaveObjectResult* result) {
  using Dialog = void*(__cdecl*)(void*, SyIdeContext*, int, HWND, const wchar_t*, const wchar_t*, int);
  std::wstring library, entry;
  SplitName(currentName, entryLength, libraryLength, &library, &entry);
  *result = PgvSaveObjectResult{};
  result->cancelled = 1;
  HMODULE module = LoadLibraryW(L"kxlibrary.dll");
  auto dialog =
      module ? reinterpret_cast<Dialog>(reinterpret_cast<void*>(GetProcAddress(module, "PL_SaveObjectDlg"))) : nullptr;
  if (dialog) dialog(result, context->ide, 1, context->viewWindow, entry.c_str(), library.c_str(), mode);
  if (module) FreeLibrary(module);
  return dialog != nullptr;
}

// The compiled report stored in the library: its ".srd" entry with the comment, the OLE
// data beside it, its ".gvo" entry. 1, or 0 after the message of what failed.
int StoreInLibrary(GvPainterContext* context, const std::wstring& library, const std::wstring& entry,
                   const wchar_t* comment, const wchar_t* text, int length, GveObject* report) {
  KCLIB handle = KcLibOpen(context->pool, library.c_str(), KC_LIB_READWRITE, 0x2000);
  if (!handle) {
    pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, library.c_str());
    return 0;
  }
  const std::wstring source = entry + L".srd";
  KcLibEntryRecord description{};
  if (comment) wcsncpy(description.comment, comment, KC_LIB_MAX_COMMENT);
  if (KcLibEntryOpen(handle, source.c_str(), KC_LIB_READWRITE, &description) != 0) {
    pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpenEntry, source.c_str(), library.c_str());
    KcLibClose(handle);
    return 0;
  }
  const uint32_t bytes = static_cast<uint32_t>(length) * sizeof(wchar_t);
  const bool whole = KcLibEntryWrite(handle, text, bytes) == static_cast<int>(bytes);
  if (!whole) pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotWriteEntry, source.c_str(), library.c_str());
  // A failed close ends the save without a message of its own.
  const bool closed = KcLibEntryClose(handle) == 0;
  if (KcLibClose(handle) != 0 || !whole || !closed) return 0;
  // The compiled report and its OLE data (an entry only when a control holds data).
  const std::wstring compiled = entry + L".gvo";
  if (!GveWriteObjectFile(report, library.c_str(), entry.c_str()) ||
      GveOleSaveLibraryObjects(report, library.c_str(), entry.c_str()) < 0) {
    pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotWriteEntry, compiled.c_str(), library.c_str());
    return 0;
  }
  return 1;
}

// The file target of the report: the path, or empty after a refused overwrite.
bool ReplaceAllowed(GvPainterContext* context, const std::wstring& path) {
  return ConfirmationsOff(context) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ||
         pgvMessageBox(context, nullptr, MB_YESNO | MB_ICONQUESTION, kReplaceExisting, path.c_str()) == IDYES;
}

}  // namespace

int pgvSaveSource(GvPainterContext* context, int askForFile) {
  if (!context) return 0;
  const wchar_t* target = nullptr;
  wchar_t chosen[MAX_PATH + 1] = {};
  if (context->fileName && context->fileName[0]) {
    target = context->fileName;
  } else if (!askForFile) {
    target = context->displayName;
  } else {
    KcFileDialogRequest request{};
    request.owner = context->viewWindow;
    request.title = L"Select a File Name";
    request.defaultExtension = L"srd";
    request.filter =
        L"Quenford Report (*.qfr)|*.qfr|Gridvale Source File (*.srd)|*.srd|Gridvale Source in XML (*.xml)|*.xml";
    request.filterIndex = 2;
    request.save = 1;
    if (!KcFileDialog(&request, chosen, MAX_PATH + 1) || !chosen[0]) {
      Status(context, kReady);
      return 0;
    }
    target = chosen;
  }
  if (!target[0]) return 0;
  if (wcslen(target) > kPgvLongestTarget) {
    pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, target);
    return 0;
  }
  const std::wstring path = target;
  if ((target == context->fileName || target == chosen) && !ReplaceAllowed(context, path)) return 0;
  Status(context, kSavingGridvale);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const wchar_t* extension = Extension(path.c_str());
  const bool xml = BeginsWith(extension, L"xml");
  const bool source = xml || BeginsWith(extension, L"srd");
  int result = 0;
  const int16_t state = source ? kStateSource : kStateEngine;
  wchar_t* text = nullptr;
  // A report saved in the form it was opened from with no edit keeps its file as it was:
  // its encoding, its comment line and its line ends.
  const bool unedited = source && UneditedSince(context, xml);
  const int length = unedited ? 0 : SavedText(context, xml, &text);
  if (unedited) {
    result = WriteLoadedBytes(context, path.c_str());
    if (result == 0) pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, path.c_str());
  } else if (length == 0) {
    NothingWritten(context, path.c_str());
  } else if (length > 0) {
    if (source) {
      // The text form with its export header, CR LF; the XML document as written, LF.
      const std::wstring header = xml ? L"" : pgvExportHeader(context->displayName);
      result = pgvWriteSourceTarget(context, path.c_str(), text, header.c_str(), xml ? 0 : 1);
      // A write that failed is told here; a cancelled one was told already.
      if (result == 0) pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, path.c_str());
    } else if (GveObject* report = CompiledReport(context, text)) {
      result = GveSaveReportFile(report, path.c_str()) >= 0 ? 1 : 0;
      if (!result) pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, path.c_str());
      GveDestroyObject(report);
    }
  }
  if (text) KcPoolFree(context->pool, text);
  if (result < 0) result = 0;
  SetCursor(cursor);
  Status(context, kReady);
  if (result == 1 && !askForFile) pgvSendSavedNotice(context, state);
  if (result == 1) ClearModified(context);
  if (result == 1 && target == chosen) {
    // The report is kept in the chosen file from now on.
    wcsncpy(context->displayName, chosen, GV_DISPLAY_NAME - 1);
    context->displayName[GV_DISPLAY_NAME - 1] = L'\0';
    context->flags &= ~static_cast<uint32_t>(GVF_QFR | GVF_SRD);
    context->flags |= GVF_NOT_ENTRY | (pgvIsReportFileName(chosen) ? GVF_QFR : 0u) |
                      (_wcsicmp(Extension(chosen), L"srd") == 0 ? GVF_SRD : 0u);
  }
  return result;
}

int pgvSaveAsDialog(GvPainterContext* context, const wchar_t* currentName, wchar_t* comment, size_t capacity,
                    std::wstring* chosen) {
  if (!context) return 0;
  PgvSaveObjectResult result;
  if (!SaveObjectDialog(context, currentName, 0, 40, kLongestName, &result) || result.cancelled) return 0;
  std::wstring library(result.library, wcsnlen(result.library, 260));
  if (library.size() > kLongestName) library.resize(kLongestName);
  const std::wstring entry(result.entry, wcsnlen(result.entry, 260));
  if (chosen) *chosen = library + L"(" + entry + L")";
  if (comment && capacity) {
    wcsncpy(comment, result.comment, capacity - 1);
    comment[capacity - 1] = L'\0';
  }
  return 1;
}

int pgvSaveConfirmDialog(GvPainterContext* context, const wchar_t* currentName) {
  if (!context) return 0;
  PgvSaveObjectResult result;
  if (!SaveObjectDialog(context, currentName, 1, kLongestName, kLongestName - 1, &result)) return 0;
  return result.cancelled ? 0 : 1;
}

int pgvSaveToLibrary(GvPainterContext* context, int saveAs) {
  if (!context) return 0;
  std::wstring name;
  // A save into the entry the report came from keeps the entry's comment; Save As takes
  // the one typed in its dialog.
  wchar_t comment[256] = {};
  wcsncpy(comment, context->entryComment, 255);
  if (saveAs) {
    if (!pgvSaveAsDialog(context, context->displayName, comment, 256, &name)) {
      Status(context, kReady);
      return 0;
    }
  } else if (context->fileName && context->fileName[0]) {
    const int saved = pgvSaveSource(context, 0);
    if (saved) ClearModified(context);
    return saved;
  } else if (context->entryName && context->entryName[0]) {
    name.assign(context->entryName, wcsnlen(context->entryName, kLongestName));
    wchar_t* library = nullptr;
    wchar_t* entry = nullptr;
    if (!pgvSplitEntryName(context->pool, context->subPool, name.c_str(), &library, &entry, nullptr)) {
      pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, name.c_str());
      return 0;
    }
    KCLIB handle = KcLibOpen(context->pool, library, KC_LIB_READ, 0);
    KcLibEntryInfoRecord info{};
    const bool exists = handle && KcLibEntryInfo(handle, entry, &info) == 0;
    if (handle) KcLibClose(handle);
    KcPoolFree(context->pool, library);
    KcPoolFree(context->pool, entry);
    if (!handle) {
      pgvMessageBox(context, nullptr, MB_OK | MB_ICONWARNING, kCannotOpen, name.c_str());
      return 0;
    }
    if (exists && !ConfirmationsOff(context) &&
        pgvMessageBox(context, nullptr, MB_YESNO | MB_ICONQUESTION, kReplaceExisting, name.c_str()) != IDYES)
      return 0;
  } else {
    if (!ConfirmationsOff(context) && !pgvSaveConfirmDialog(context, context->displayName)) {
      Status(context, kReady);
      return 0;
    }
    name.assign(context->displayName, wcsnlen(context->displayName, kLongestName));
  }
  Status(context, kSavingGridvale);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  int result = 0;
  wchar_t* library = nullptr;
  wchar_t* entry = nullptr;
  wchar_t* text = nullptr;
  if (!pgvSplitEntryName(context->pool, context->subPool, name.c_str(), &library, &entry, nullptr)) {
    pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, name.c_str());
  } else if (const int length = SavedText(context, false, &text); length == 0) {
    NothingWritten(context, name.c_str());
  } else if (length > 0) {
    // The entry's name without the ".srd" the split adds.
    std::wstring bare = entry;
    if (bare.size() > 4) bare.resize(bare.size() - 4);
    if (GveObject* report = CompiledReport(context, text)) {
      result = StoreInLibrary(context, library, bare, comment, text, length, report);
      GveDestroyObject(report);
    }
  }
  if (text) KcPoolFree(context->pool, text);
  if (library) KcPoolFree(context->pool, library);
  if (entry) KcPoolFree(context->pool, entry);
  if (result) {
    wcsncpy(context->displayName, name.c_str(), GV_DISPLAY_NAME - 1);
    context->displayName[GV_DISPLAY_NAME - 1] = L'\0';
    wcsncpy(context->entryComment, comment, 255);
    context->entryComment[255] = L'\0';
    // The report is kept in the library from now on.
    context->flags &= ~static_cast<uint32_t>(GVF_NOT_ENTRY | GVF_QFR | GVF_SRD);
    if (context->fileMode == 1) context->fileMode = 0;
    ClearModified(context);
    struct {
      wchar_t* name;
      GvPainterContext* context;
    } title{context->displayName, context};
    if (context->frame) SendMessageW(context->frame, kTitleMessage, 0, reinterpret_cast<LPARAM>(&title));
  }
  SetCursor(cursor);
  Status(context, kReady);
  return result;
}

int pgvSaveReport(GvPainterContext* context, int saveAs) {
  if (!context) return 0;
  const bool inFile = (context->flags & GVF_NOT_ENTRY) || context->fileMode == 1;
  if (inFile) return pgvSaveSource(context, saveAs ? 1 : context->untitled);
  return pgvSaveToLibrary(context, saveAs ? 1 : context->untitled);
}

int pgvSaveToContainer(GvPainterContext* context, IStorage* storage) {
  if (!context || !storage) return 0;
  Status(context, kSavingReport);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  int saved = 0;
  wchar_t* text = nullptr;
  const int length = SavedText(context, false, &text);
  if (length == 0) {
    NothingWritten(context, context->displayName);
  } else if (length > 0) {
    // The compiled report with its OLE controls' objects, the retained rows with it.
    if (GveObject* report = CompiledReport(context, text)) {
      saved = pgvStoreReport(context, storage, report);
      if (!saved) pgvMessageBox(context, nullptr, MB_OK | MB_ICONSTOP, kCannotOpen, context->displayName);
      GveDestroyObject(report);
    }
  }
  if (text) KcPoolFree(context->pool, text);
  if (saved) ClearModified(context);
  SetCursor(cursor);
  Status(context, kReady);
  return saved;
}

namespace {

// An embedded painter's container saves through pgvSaveToContainer.
const int kContainerSaveSet = (pgvSetContainerSave(&pgvSaveToContainer), 1);

}  // namespace

int pgvQuerySave(GvPainterContext* context) {
  if (!context) return 0;
  // A view that may not close yet (an export template with changes its developer kept)
  // stops the close.
  if (context->site) {
    IKX_Publisher* publisher = nullptr;
    if (SUCCEEDED(
            context->site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) &&
        publisher) {
      int32_t answer = 0;
      publisher->PublishEx(nullptr, PGVN_QUERY_SAVE, nullptr, &answer);
      publisher->Release();
      if (answer == 1) return 1;
    }
  }
  const bool canvasModified = context->canvas && kxDrawIsModified(context->canvas);
  if (!context->modified && !canvasModified && !context->untitled) return 0;
  // The container saves an embedded report: its caller tells the container.
  if (context->flags & GVF_IN_OLE) return 1;
  wchar_t name[kPgvQuerySaveShown + 4];
  if (context->untitled) {
    name[0] = L'\0';
    LoadStringW(kxgvd::Module(), kUntitledName, name, kPgvQuerySaveShown + 4);
  } else {
    pgvQuerySaveName(context->displayName, name);
  }
  const int button = SyMessageBox(context->ide, context->viewWindow, context->painterName ? context->painterName : L"",
                                  MB_YESNOCANCEL | MB_ICONQUESTION, kxgvd::Module(), kSaveChanges, name);
  if (button == IDYES) {
    const bool inFile = (context->flags & GVF_NOT_ENTRY) || context->fileMode == 1;
    const int saved = inFile ? pgvSaveSource(context, context->untitled) : pgvSaveToLibrary(context, context->untitled);
    return saved ? 0 : 1;
  }
  return button == IDCANCEL ? 1 : 0;
}

namespace {

GvPainterContext* ContextOfView(HWND view) {
  if (!view || !IsWindow(view) || !GetPropW(view, L"PROPPGV")) return nullptr;
  return pgvContextOfWindow(view);
}

}  // namespace

int32_t __stdcall PGV_SaveSource(HWND view, int32_t askForFile) {
  GvPainterContext* context = ContextOfView(view);
  return context ? pgvSaveSource(context, askForFile) : 0;
}

int32_t __stdcall PGV_SaveState(HWND view, int32_t* second, int32_t* isNew, int32_t* canvas) {
  GvPainterContext* context = ContextOfView(view);
  if (!context) return 0;
  if (second) *second = context->modified ? 1 : 0;
  if (isNew) *isNew = context->untitled ? 1 : 0;
  if (canvas) *canvas = context->canvas && kxDrawIsModified(context->canvas) ? 1 : 0;
  return 1;
}

int32_t __stdcall PGV_QuerySave(HWND view) {
  GvPainterContext* context = ContextOfView(view);
  return context ? pgvQuerySave(context) : 0;
}

int32_t __stdcall PGV_SaveReport(HWND view, int32_t saveAs) {
  GvPainterContext* context = ContextOfView(view);
  return context ? pgvSaveReport(context, saveAs) : 0;
}

int32_t __stdcall PGV_SaveContainer(HWND view, const wchar_t* path) {
  GvPainterContext* context = ContextOfView(view);
  if (!context || !path || !path[0]) return 0;
  IStorage* storage = nullptr;
  if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)) || !storage)
    return 0;
  int saved = pgvSaveToContainer(context, storage);
  if (saved && FAILED(storage->Commit(STGC_DEFAULT))) saved = 0;
  storage->Release();
  // A container that could not be written whole is not left behind.
  if (!saved) DeleteFileW(path);
  return saved;
}
