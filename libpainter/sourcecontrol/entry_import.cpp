// The import-and-compile run: every entry's source file is imported into its library
// (pass 1), then every object's types are compiled (pass 2), then every object is
// regenerated and its compiled entry written (pass 3).
#include "entry_import.h"

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "library_module.h"

namespace {

// Each row pairs a compiled extension with the last letter of its source extension. Both name
// functions search this table, so a new row works in both directions. The letter must be lower
// case, because PL_CompiledEntryName lowers its input before comparing.
struct Kind {
  const wchar_t* compiled;
  wchar_t letter;
};
const Kind kKinds[] = {{L"apl", L'a'}, {L"gvo", L'd'}, {L"fun", L'f'}, {L"jjj", L'j'}, {L"men", L'm'}, {L"pip", L'p'},
                       {L"qry", L'q'}, {L"str", L's'}, {L"udo", L'u'}, {L"win", L'w'}, {L"xxy", L'x'}};

constexpr wchar_t kHeaderMarker[] = L"$KXExportHeader$";
constexpr wchar_t kCommentsMarker[] = L"$KXExportComments$";

// The text after the export header, and the header's comment.
std::wstring StripHeader(const std::wstring& text, std::wstring& comment) {
  // While cut stays 0 no header was found, so the comments line is not looked for and the whole
  // text is returned unchanged.
  size_t cut = 0;
  const size_t end1 = text.find(L'\n');
  // A header line without a line break leaves nothing after it, so the source text comes back
  // empty.
  if (text.compare(0, wcslen(kHeaderMarker), kHeaderMarker) == 0)
    cut = end1 == std::wstring::npos ? text.size() : end1 + 1;
  // The comments line counts only when it directly follows the header line; anywhere else it stays
  // part of the source.
  if (cut && cut < text.size() && text.compare(cut, wcslen(kCommentsMarker), kCommentsMarker) == 0) {
    const size_t end2 = text.find(L'\n', cut);
    // The length is the line's end less its start and the 18 characters of the marker. With cut at
    // 30 and the line break at 53, that is 53 - 30 - 18 = 5 characters.
    comment = text.substr(cut + wcslen(kCommentsMarker),
                          (end2 == std::wstring::npos ? text.size() : end2) - cut - wcslen(kCommentsMarker));
    // The search stops at the line feed, so a CRLF file leaves a carriage return at the end of the
    // comment.
    if (!comment.empty() && comment.back() == L'\r') comment.pop_back();
    cut = end2 == std::wstring::npos ? text.size() : end2 + 1;
  }
  return text.substr(cut);
}

// Pass 1: the file's text, without its export header, becomes the source entry.
bool ImportSource(SyIdeContext* context, const PL_ImportEntry& entry) {
  int characters = 0;
  wchar_t* file = KcFileReadText(entry.sourceFile, &characters, nullptr);
  if (!file) return false;
  std::wstring comment;
  // The string is built from the reported length and holds its own copy, which lets the file
  // buffer be released right after.
  const std::wstring text = StripHeader(std::wstring(file, static_cast<size_t>(characters)), comment);
  KcDelete(file);
  KCLIB library = KcLibOpen(context->pool, entry.library, KC_LIB_READWRITE, 0);
  if (!library) return false;
  KcLibEntryRecord* description = KcLibEntryInfoFromComment(context->pool, comment.substr(0, 255).c_str());
  bool ok = false;
  if (KcLibEntryOpen(library, entry.objectName, KC_LIB_READWRITE, description) == 0) {
    const uint32_t bytes = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
    // An empty source skips the write and still succeeds, as 0 bytes written equals 0 expected.
    const int written = bytes ? KcLibEntryWrite(library, text.data(), bytes) : 0;
    // The close stands first in the condition so that the entry is closed even after a short
    // write. The library close below is ordered the same way.
    ok = KcLibEntryClose(library) == 0 && written == static_cast<int>(bytes);
  }
  if (description) KcPoolFree(context->pool, description);
  return KcLibClose(library) == 0 && ok;
}

void Status(SyIdeContext* context, UINT id, const wchar_t* name) {
  SyStatusText(context, PL_LibraryModule(), id, 0, name);
}

}  // namespace

std::wstring PL_CompiledEntryName(const std::wstring& sourceName) {
  const size_t dot = sourceName.find_last_of(L'.');
  // Exactly three characters must follow the last dot. "w_main.srw" has its dot at 6 and a size of
  // 10, which passes; "w_main.sr" does not.
  if (dot == std::wstring::npos || sourceName.size() != dot + 4 || _wcsnicmp(sourceName.c_str() + dot, L".sr", 3) != 0)
    return {};
  const wchar_t letter = static_cast<wchar_t>(towlower(sourceName[dot + 3]));
  for (const Kind& kind : kKinds)
    if (kind.letter == letter) return sourceName.substr(0, dot + 1) + kind.compiled;
  return {};
}

std::wstring PL_SourceEntryName(const std::wstring& compiledName) {
  const size_t dot = compiledName.find_last_of(L'.');
  if (dot == std::wstring::npos) return {};
  const std::wstring extension = compiledName.substr(dot + 1);
  for (const Kind& kind : kKinds)
    if (extension == kind.compiled) return compiledName.substr(0, dot + 1) + L"sr" + kind.letter;
  return {};
}

PL_ImportEntry* PL_AppendImportEntry(KCPOOL pool, KCLIST list, const wchar_t* objectName, const wchar_t* library,
                                     const wchar_t* sourceFile, uint32_t flags) {
  auto* entry = static_cast<PL_ImportEntry*>(KcPoolAlloc(pool, sizeof(PL_ImportEntry), nullptr));
  if (!entry) return nullptr;
  *entry = PL_ImportEntry{};
  entry->objectName = objectName ? KcPoolStrDup(pool, objectName, nullptr) : nullptr;
  entry->library = library ? KcPoolStrDup(pool, library, nullptr) : nullptr;
  entry->sourceFile = sourceFile ? KcPoolStrDup(pool, sourceFile, nullptr) : nullptr;
  entry->reserved = 1;
  entry->flags = flags;
  // A null copy is an error only when its argument was not null. The append comes last, so a
  // record that failed to copy never reaches the list.
  if ((objectName && !entry->objectName) || (library && !entry->library) || (sourceFile && !entry->sourceFile) ||
      !KcListAppend(list, entry)) {
    // Only these three strings can be set by now; the other pointers are still null from the
    // zeroing.
    for (wchar_t* text : {entry->objectName, entry->library, entry->sourceFile})
      if (text) KcPoolFree(pool, text);
    KcPoolFree(pool, entry);
    return nullptr;
  }
  return entry;
}

// The pool must be the one the records and all their strings came from, version and rollbackImage
// included.
extern "C" void PL_FreeEntryList(KCPOOL pool, KCLIST list) {
  if (!list) return;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    auto* entry = static_cast<PL_ImportEntry*>(item);
    for (wchar_t* text : {entry->objectName, entry->library, entry->sourceFile, entry->version, entry->rollbackImage})
      if (text) KcPoolFree(pool, text);
    KcPoolFree(pool, entry);
  }
  KcListDestroy(list);
}

extern "C" int PL_UtilEntryDeleteEx(SyIdeContext* context, void*, HWND, int count, KCLIST list, int) {
  if (!context || !context->session || !list || count < 1) return 0;
  std::vector<PL_ImportEntry*> entries;
  // Collecting the pointers first lets the three passes run over a plain vector instead of walking
  // the list again. A count larger than the list is harmless.
  for (void* item = KcListFirst(list); item && static_cast<int>(entries.size()) < count; item = KcListNext(list))
    entries.push_back(static_cast<PL_ImportEntry*>(item));
  SySetBuildMode(context, 1);
  bool all = true;
  for (PL_ImportEntry* entry : entries) {
    if (!(entry->flags & PL_IMPORT_ENTRY)) continue;
    // An entry that arrives with a status already set is left alone but still makes the run return
    // 0.
    if (entry->status != 0) {
      all = false;
      continue;
    }
    Status(context, 7048, entry->objectName);
    // The checks run left to right, so ImportSource sees only entries with all three strings and a
    // known source extension.
    if (!entry->objectName || !entry->library || !entry->sourceFile ||
        PL_CompiledEntryName(entry->objectName).empty() || !ImportSource(context, *entry)) {
      entry->status = PL_STATUS_IMPORT;
      all = false;
    }
  }
  // A pass finishes for all entries before the next one starts. An entry that fails gets a status
  // and is skipped from then on, while the others continue: a failure in pass 2 sets 7078 and pass
  // 3 leaves that entry out.
  for (int pass = 2; pass <= 3; ++pass) {
    for (PL_ImportEntry* entry : entries) {
      if (!(entry->flags & PL_IMPORT_ENTRY) || entry->status != 0) continue;
      Status(context, pass == 2 ? 7049 : 7050, entry->objectName);
      const std::wstring compiled = PL_CompiledEntryName(entry->objectName);
      if (!RtCompileEntry(context->session, entry->library, compiled.c_str(), pass == 3 ? 1 : 0)) {
        entry->status = pass == 2 ? PL_STATUS_TYPES : PL_STATUS_REGENERATE;
        all = false;
      }
    }
  }
  // Nothing returns between switching build mode on and this line, so the mode is reset after
  // failures too.
  SySetBuildMode(context, 0);
  Status(context, 150, nullptr);
  return all ? 1 : 0;
}
