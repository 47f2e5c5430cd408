// The export and import utilities of the library painter (export_import.h): export texts,
// the export save dialog and writer, the import of source files, the import-export folder,
// the modal dialogs of the module's templates and the Print Options dialog.
#include "export_import.h"

#include <commdlg.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "entry_utilities.h"
#include "gitsvn/compiler_parts.h"
#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_string.h"
#include "sourcecontrol/entry_import.h"
#include "sourcecontrol/library_module.h"
#include "systemtree/library_utilities.h"

namespace {

struct Kind {
  wchar_t letter;
  const wchar_t* extension;
};
constexpr Kind kKinds[] = {{L'a', L"apl"}, {L'd', L"gvo"}, {L'f', L"fun"}, {L'j', L"jjj"},
                           {L'm', L"men"}, {L'p', L"pip"}, {L'q', L"qry"}, {L's', L"str"},
                           {L'u', L"udo"}, {L'w', L"win"}, {L'x', L"xxy"}};

const Kind* KindOfLetter(wchar_t letter) {
  for (const Kind& kind : kKinds)
    if (kind.letter == letter) return &kind;
  return nullptr;
}

std::wstring Extension(const std::wstring& name) {
  const size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

// The source name of an entry name: itself when it has a source extension.
std::wstring SourceNameOf(const std::wstring& entryName) {
  if (!PL_CompiledEntryName(entryName).empty()) return entryName;
  const std::wstring extension = PL_SourceExtensionOf(entryName);
  if (extension.empty()) return {};
  return entryName.substr(0, entryName.find_last_of(L'.') + 1) + extension;
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// A text with every "%s" given the argument.
std::wstring Formatted(UINT id, const std::wstring& argument) {
  std::wstring text = PL_LoadText(id, 512);
  for (size_t at = text.find(L"%s"); at != std::wstring::npos; at = text.find(L"%s", at + argument.size()))
    text.replace(at, 2, argument);
  return text;
}

// The export save dialog: the chosen path, or empty when cancelled.
std::wstring ChooseExportFile(HWND owner, const std::wstring& defaultName, const std::wstring& extension) {
  const std::wstring title = PL_LoadText(30094, 81);
  std::wstring filter = Formatted(30093, extension);
  wchar_t answer[MAX_PATH + 1] = {};
  // A host without a user answers the dialog as it answers the run time's file dialogs.
  const std::wstring told = title + L"|" + extension + L"|1|" + filter;
  int ok = 0;
  if (KcDialogAsk(L"file-dialog", told.c_str(), answer, MAX_PATH + 1, &ok)) return ok ? std::wstring(answer) : L"";
  if (KcIsQuiet() && ok != -1) return {};
  std::wstring pieces = filter;
  for (wchar_t& c : pieces)
    if (c == L'|') c = L'\0';
  pieces.append(2, L'\0');
  wcsncpy(answer, defaultName.c_str(), MAX_PATH);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = pieces.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = answer;
  dialog.nMaxFile = MAX_PATH + 1;
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  return GetSaveFileNameW(&dialog) ? std::wstring(answer) : L"";
}

ISyObjectCache* ObjectCache(SyIdeContext* context) {
  ISyObjectCache* cache = nullptr;
  if (!context || !context->services ||
      FAILED(context->services->QueryService(IID_ISyObjectCache, reinterpret_cast<void**>(&cache))))
    return nullptr;
  return cache;
}

}  // namespace

int PL_SetName(wchar_t* buffer, int room, wchar_t letter, int kind) {
  if (!buffer || room < 1) return 0;
  const Kind* found = KindOfLetter(static_cast<wchar_t>(towlower(letter)));
  std::wstring text;
  switch (kind) {
    case 1:
      if (found) text = found->extension;
      break;
    case 2:
    case 3:
      if (found) text = std::wstring(kind == 2 ? L"pr" : L"sr") + found->letter;
      break;
    case 4:
      text = L"bin";
      break;
    default:
      break;
  }
  if (text.empty() || static_cast<int>(text.size()) >= room) return 0;
  wcscpy(buffer, text.c_str());
  return 1;
}

std::wstring PL_SourceExtensionOf(const std::wstring& entryName) {
  const std::wstring extension = Extension(entryName);
  for (const Kind& kind : kKinds)
    if (_wcsicmp(extension.c_str(), kind.extension) == 0) return std::wstring(L"sr") + kind.letter;
  return {};
}

extern "C" int WINAPI PL_ExportEntryText(KCPOOL pool, KCLIB library, const wchar_t* entryName, wchar_t** text,
                                         uint32_t* length, wchar_t** comment) {
  if (text) *text = nullptr;
  if (length) *length = 0;
  if (comment) *comment = nullptr;
  if (!pool || !library || !entryName || !text) return 0;
  const std::wstring source = SourceNameOf(entryName);
  if (source.empty()) return 0;
  *text = KcLibEntryExportText(library, pool, source.c_str(), length);
  if (!*text) return 0;
  if (comment) {
    KcLibEntryRecord record{};
    if (KcLibEntryGetComment(library, source.c_str(), &record) == 0)
      *comment = KcPoolStrDup(pool, record.comment, nullptr);
  }
  return 1;
}

int PL_WriteExportFile(KCPOOL pool, const wchar_t* library, const wchar_t* entryName, const wchar_t* file) {
  if (!pool || !library || !entryName || !file || !*file) return 0;
  const int form = KcLibGetForm(pool, library);
  KCLIB open = KcLibOpen(pool, library, KC_LIB_READ, 0);
  if (!open) return 0;
  wchar_t* text = nullptr;
  uint32_t length = 0;
  const int built = PL_ExportEntryText(pool, open, entryName, &text, &length, nullptr);
  KcLibClose(open);
  if (!built || !text) return 0;
  bool written = false;
  try {
    written = SourceControlNS::WriteSourceFile(file, std::wstring(text, length), FILE_ATTRIBUTE_NORMAL,
                                               form == KC_LIB_FORM_SINGLE_BYTE ? KC_TEXT_ANSI : KC_TEXT_UTF16LE);
  } catch (...) {
    written = false;
  }
  KcPoolFree(pool, text);
  return written ? 1 : 0;
}

int PL_ExportEntryDialog(PL_PainterContext* painter) {
  if (!painter || !painter->exportEntryName || !painter->exportLibrary) return 2;
  try {
    const std::wstring entry = painter->exportEntryName;
    const std::wstring extension = PL_SourceExtensionOf(entry);
    if (extension.empty()) return 1;
    const size_t dot = entry.find_last_of(L'.');
    const std::wstring defaultName = entry.substr(0, dot < 40 ? dot : 40) + L"." + extension;
    const std::wstring file = ChooseExportFile(painter->painterWindow, defaultName, extension);
    if (file.empty()) return 2;
    const std::wstring folder = FolderOf(file);
    if (!folder.empty()) SetCurrentDirectoryW(folder.c_str());
    if (!PL_WriteExportFile(painter->pool, painter->exportLibrary, entry.c_str(), file.c_str()))
      PL_MessageBoxWith(painter->painterWindow, 30256, MB_OK | MB_ICONEXCLAMATION, file.c_str());
    return 1;
  } catch (...) {
    return 2;
  }
}

std::wstring PL_GetImportExportFolder(SyIdeContext* context) {
  ISyObjectCache* cache = ObjectCache(context);
  if (!cache) return {};
  std::wstring folder;
  IUnknown* object = nullptr;
  if (cache->Lookup(PL_IMPORT_EXPORT_FOLDER_KEY, &object) == S_OK && object) {
    IKcString* text = nullptr;
    const wchar_t* chars = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&text))) && text) {
      if (SUCCEEDED(text->GetText(&chars)) && chars) folder.assign(chars, wcsnlen(chars, MAX_PATH));
      text->Release();
    }
    object->Release();
  }
  cache->Release();
  return folder;
}

void PL_SetImportExportFolder(SyIdeContext* context, const std::wstring& folder) {
  ISyObjectCache* cache = ObjectCache(context);
  if (!cache) return;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcStringCreate(folder.c_str(), &text)) && text) {
    cache->Store(PL_IMPORT_EXPORT_FOLDER_KEY, text);
    text->Release();
  }
  cache->Release();
}

std::wstring PL_CurrentFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, folder);
  return length && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

namespace {

// Imports each (file, entry name) into the library and compiles it: the files refused are
// named in a box each. 1 when all were imported and compiled.
int ImportRun(SyIdeContext* context, void* entryTable, HWND owner, const wchar_t* library,
              const std::vector<std::pair<std::wstring, std::wstring>>& files) {
  if (!context || !context->pool || !library || !*library || files.empty()) return 0;
  KCLIST list = KcListCreate(context->pool, nullptr);
  if (!list) return 0;
  int count = 0;
  bool all = true;
  std::vector<std::wstring> refused;
  for (const auto& [file, name] : files) {
    if (PL_CompiledEntryName(name).empty() ||
        !PL_AppendImportEntry(context->pool, list, name.c_str(), library, file.c_str(), PL_IMPORT_ENTRY)) {
      refused.push_back(file);
      continue;
    }
    ++count;
  }
  if (count && !PL_UtilEntryDeleteEx(context, entryTable, owner, count, list, 0)) {
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      auto* entry = static_cast<PL_ImportEntry*>(item);
      // The run time compiles scripts only: a report's compiled form is made by its
      // regenerate, and the pipelines, projects and queries keep their imported source.
      if (entry->status == PL_STATUS_TYPES && entry->objectName && entry->library) {
        const std::wstring compiled = PL_CompiledEntryName(entry->objectName);
        const std::wstring extension = Extension(compiled);
        if (extension == L"gvo" && PL_DlgRegenGV(nullptr, context->session, entry->library, compiled.c_str()) == 1)
          entry->status = 0;
        else if (extension == L"pip" || extension == L"jjj" || extension == L"qry") entry->status = 0;
      }
      if (entry->status && entry->sourceFile) {
        all = false;
        refused.push_back(entry->sourceFile);
      }
    }
  }
  PL_FreeEntryList(context->pool, list);
  for (const std::wstring& file : refused) PL_MessageBoxWith(owner, 30338, MB_OK | MB_ICONEXCLAMATION, file.c_str());
  return all && refused.empty() && count ? 1 : 0;
}

}  // namespace

int PL_UtilImportFile(SyIdeContext* context, void* entryTable, HWND painter, const wchar_t* file,
                      const wchar_t* library, const wchar_t* entryName, int, int, int) {
  if (!file || !*file) return 0;
  try {
    const std::wstring name = entryName && *entryName ? std::wstring(entryName) : FileNameOf(file);
    return ImportRun(context, entryTable, painter, library, {{file, name}});
  } catch (...) {
    return 0;
  }
}

int PL_ImportFiles(PL_PainterContext* painter, HWND owner, const wchar_t* library,
                   const std::vector<std::wstring>& files) {
  if (!painter) return 0;
  try {
    std::vector<std::pair<std::wstring, std::wstring>> named;
    for (const std::wstring& file : files) named.emplace_back(file, FileNameOf(file));
    return ImportRun(painter->context, painter->entryTable, owner, library, named);
  } catch (...) {
    return 0;
  }
}

INT_PTR PL_DialogBox(void* data, HWND owner, UINT templateId, DLGPROC procedure) {
  HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int result = KcDialogBoxParam(PL_LibraryModule(), templateId, owner, procedure, reinterpret_cast<LPARAM>(data));
  SetCursor(before);
  return result;
}

namespace {

// The Print Options dialog's check boxes (flags 0-9) and the copies field.
constexpr int kPrintFlagFirst = 10300;
constexpr int kPrintCopies = 10310;
constexpr const wchar_t* kPrintKeys[10] = {L"PrintScripts",   L"PrintProperties", L"PrintVariables", L"PrintFunctions",
                                           L"PrintEvents",    L"PrintStructures", L"PrintComments",  L"PrintAncestors",
                                           L"PrintPageBreak", L"PrintLineNumbers"};

}  // namespace

INT_PTR CALLBACK PL_UtilPrtBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    switch (message) {
      case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        auto* painter = reinterpret_cast<PL_PainterContext*>(lparam);
        SyIdeContext* context = painter ? painter->context : nullptr;
        for (int i = 0; i < 10; ++i)
          CheckDlgButton(
              dialog, kPrintFlagFirst + i,
              SyProfileGetInt(context, L"Library", kPrintKeys[i], i < 3 ? 1 : 0) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemInt(dialog, kPrintCopies, 1, FALSE);
        return TRUE;
      }
      case WM_COMMAND:
        if (LOWORD(wparam) == IDCANCEL) {
          EndDialog(dialog, 0);
          return TRUE;
        }
        if (LOWORD(wparam) == IDOK) {
          auto* painter = reinterpret_cast<PL_PainterContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
          BOOL translated = FALSE;
          const UINT copies = GetDlgItemInt(dialog, kPrintCopies, &translated, FALSE);
          if (!translated || copies == 0) {
            PL_MessageBox(dialog, 30270, MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
          }
          if (!painter || !painter->pool) {
            EndDialog(dialog, 0);
            return TRUE;
          }
          auto* options = static_cast<PL_PrintOptions*>(KcPoolAlloc(painter->pool, sizeof(PL_PrintOptions), nullptr));
          if (!options) {
            EndDialog(dialog, 0);
            return TRUE;
          }
          for (int i = 0; i < 10; ++i) {
            options->flags[i] = IsDlgButtonChecked(dialog, kPrintFlagFirst + i) == BST_CHECKED ? 1 : 0;
            SyProfileWriteString(painter->context, L"Library", kPrintKeys[i], options->flags[i] ? L"1" : L"0");
          }
          options->copies = static_cast<int32_t>(copies > 999 ? 999 : copies);
          painter->printOptions = options;
          EndDialog(dialog, 1);
          return TRUE;
        }
        break;
      default:
        break;
    }
  } catch (...) {
    EndDialog(dialog, 0);
  }
  return FALSE;
}

bool PL_CheckCommandContext(SyIdeContext* context, HWND owner) {
  if (!context) {
    PL_MessageBox(owner, 30518, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if ((context->mode & 0x31) && !context->session) {
    PL_MessageBox(owner, 30518, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (context->mode & 0x08) {
    IUnknown* project = nullptr;
    if (!context->services ||
        FAILED(context->services->QueryService(IID_ISyCurrentProject, reinterpret_cast<void**>(&project))) ||
        !project) {
      PL_MessageBox(owner, 30708, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    project->Release();
  }
  return true;
}

std::wstring PL_RecordLibrary(const PL_EntryRecord* record) {
  if (!record) return {};
  if (record->type != PL_ENTRY_OWN_LIBRARY && record->parent && record->parent->path) return record->parent->path;
  return record->path ? record->path : L"";
}

INT_PTR CALLBACK PL_DlgImpBoxProc2(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  constexpr int kLibraries = 10100;
  try {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      auto* destination = reinterpret_cast<PL_ImportDestination*>(lparam);
      SyIdeContext* context = destination && destination->painter ? destination->painter->context : nullptr;
      if (wchar_t* list = context ? PL_CheckLibraryInList(context) : nullptr) {
        for (wchar_t* start = list; start && *start;) {
          wchar_t* end = wcschr(start, L';');
          if (end) *end = L'\0';
          if (*start) SendDlgItemMessageW(dialog, kLibraries, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(start));
          start = end ? end + 1 : nullptr;
        }
        KcPoolFree(context->pool, list);
      }
      SendDlgItemMessageW(dialog, kLibraries, LB_SETCURSEL, 0, 0);
      return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wparam);
    if (id == IDCANCEL) {
      EndDialog(dialog, 0);
      return TRUE;
    }
    if (id != IDOK && !(id == kLibraries && HIWORD(wparam) == LBN_DBLCLK)) return FALSE;
    auto* destination = reinterpret_cast<PL_ImportDestination*>(GetWindowLongPtrW(dialog, DWLP_USER));
    const LRESULT chosen = SendDlgItemMessageW(dialog, kLibraries, LB_GETCURSEL, 0, 0);
    if (!destination || !destination->files || chosen == LB_ERR) {
      EndDialog(dialog, 0);
      return TRUE;
    }
    const LRESULT length = SendDlgItemMessageW(dialog, kLibraries, LB_GETTEXTLEN, static_cast<WPARAM>(chosen), 0);
    std::wstring library(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendDlgItemMessageW(dialog, kLibraries, LB_GETTEXT, static_cast<WPARAM>(chosen),
                        reinterpret_cast<LPARAM>(library.data()));
    library.resize(wcsnlen(library.c_str(), library.size()));
    const int done = PL_ImportFiles(destination->painter, dialog, library.c_str(), *destination->files);
    EndDialog(dialog, done ? 1 : 0);
    return TRUE;
  } catch (...) {
    EndDialog(dialog, 0);
    return TRUE;
  }
}
