// The library painter's export and import utilities: the export text of a library entry,
// the "Export Library Entry" save dialog with its writer, the import of exported source
// files into library entries (imported and compiled by the import-and-compile run), the
// IDE's import-export folder that the export and import commands share, and the modal
// dialogs of the painter's own templates.
//
// An export file is the entry's export text (KcExportHeaderFormat's two lines, then the
// source) with CR LF line ends, in the library's own form: UTF-16LE with a byte-order mark
// for a library of the Unicode form, the ANSI code page for one of the single-byte form.
//
// User-interface thread only. No exception leaves a function.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "gitsvn/library_view.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxlibrary/kxlibnames.h"
#include "kxsystem.h"
#include "painter/library_painter_service.h"

// The IDE's import-export folder: a string object kept in the IDE's object cache under
// this key.
inline constexpr GUID PL_IMPORT_EXPORT_FOLDER_KEY = {
    0xDFCA5F01, 0xA67C, 0x11D2, {0xBF, 0xC4, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xBA}};

// The source-file extension ("srw") of an entry name with its entry extension
// ("w_main.win"); empty when the extension is no entry kind.
std::wstring PL_SourceExtensionOf(const std::wstring& entryName);

// The export text of the entry (its file name with the entry extension, "w_main.win", or
// the source name, "w_main.srw") of the open library: a new block of the pool with its
// length in characters; the comment (a pool copy) when asked. *text is null when the entry
// has no source. 1 when built, 0 otherwise.
extern "C" int WINAPI PL_ExportEntryText(KCPOOL pool, KCLIB library, const wchar_t* entryName, wchar_t** text,
                                         uint32_t* length, wchar_t** comment);
// Writes the export text of the library's entry to the file in the library's form. 1 when
// written, 0 when the entry has no source or the file cannot be written.
int PL_WriteExportFile(KCPOOL pool, const wchar_t* library, const wchar_t* entryName, const wchar_t* file);

// The "Export Library Entry" save dialog for the painter context's export entry name and
// library (exportEntryName, exportLibrary), offered in the current folder with the entry's
// name (cut to 40 characters) and its source extension; the chosen file's folder becomes
// the current folder and the export file is written there. 2 when the developer cancelled,
// 1 otherwise (a write failure is reported with 30256).
int PL_ExportEntryDialog(PL_PainterContext* painter);

// The IDE's import-export folder ("" when none), and storing one (the folder given).
std::wstring PL_GetImportExportFolder(SyIdeContext* context);
void PL_SetImportExportFolder(SyIdeContext* context, const std::wstring& folder);
// The current folder.
std::wstring PL_CurrentFolder();

// Imports one exported source file into the library as the entry of that source name
// ("w_main.srw"; empty or null: the file's name) and compiles it through the
// import-and-compile run; a failure is reported with a message box. Nonzero on success.
int PL_UtilImportFile(SyIdeContext* context, void* entryTable, HWND painter, const wchar_t* file,
                      const wchar_t* library, const wchar_t* entryName, int mode, int reserved, int compile);
// Imports the files (full paths) into the library, each as the entry of its file name:
// every file is imported first, then compiled. A file whose name has no source extension,
// or that does not import or compile, is reported (30338 with its name). 1 when all
// succeeded.
int PL_ImportFiles(PL_PainterContext* painter, HWND owner, const wchar_t* library,
                   const std::vector<std::wstring>& files);
// Imports the native extensions (full paths) into the library: the objects each one
// describes are written there as source entries and compiled in the target context's
// session (the compiler's import of extensions). An extension that cannot be loaded, does
// not describe itself, gives a description that is refused or whose objects cannot be
// written or compiled is named in a box (30339-30342) and the others are still imported.
// 1 when all were imported, 0 otherwise (nothing for a context without a session).
int PL_ImportExtensions(IUnknown* services, PL_PainterContext* painter, SyIdeContext* target, const wchar_t* library,
                        const std::vector<std::wstring>& files);

// Runs the modal dialog of this module's template over the owner with the initial data
// (the wait cursor is set first): the dialog's end code, -1 when it cannot be made.
INT_PTR PL_DialogBox(void* data, HWND owner, UINT templateId, DLGPROC procedure);

// The "Print Options" dialog procedure (template 8120): on OK it stores the options in the
// section "Library" and leaves an options record in the painter context (its printOptions:
// ten 32-bit flags, then the number of copies); a copies value of 0 is refused with 30270.
struct PL_PrintOptions {
  int32_t flags[10];
  int32_t copies;
};
INT_PTR CALLBACK PL_UtilPrtBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The checks of the export, print, import and search commands on the context they act in:
// in the development environment (host mode 0x31) the context needs a run-time session
// (else 30518); in the project-based host (8) the IDE must have an open project (else
// 30708). Each message is a warning box captioned "Library" over the owner. True when the
// command may go on.
bool PL_CheckCommandContext(SyIdeContext* context, HWND owner);
// The source name of a library entry record's entry ("w_main.win" gives "w_main.srw") and
// the record's library path (its parent's, or its own for a library record).
std::wstring PL_RecordLibrary(const PL_EntryRecord* record);

// What the "Import File Into Library Entry" dialog (template 8116) imports: the chosen
// files, into the library the developer picks from the context's library list.
struct PL_ImportDestination {
  PL_PainterContext* painter;
  const std::vector<std::wstring>* files;
};
// Its dialog procedure (the initial data a PL_ImportDestination): the list box 10100 holds
// the libraries of the library list; OK imports the files into the selected one and ends
// the dialog with 1 when the import succeeded (0 otherwise), Cancel ends it with 0.
INT_PTR CALLBACK PL_DlgImpBoxProc2(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The hook record of the two import file dialogs (the open-file record's lCustData): the
// target context, its pool and the painter context; then the command whose help the Help
// button shows and the file buffer the hook grows to hold the developer's choice.
struct PL_ImportHookRecord {
  SyIdeContext* target;
  KCPOOL pool;
  PL_PainterContext* painter;
  UINT command;
  std::vector<wchar_t>* buffer;
};
// The hooks of the Import (PL_DlgImpBoxProc) and Import KX Extension
// (PL_ImportExtensionHookProc) file dialogs, Explorer-style: before the dialog takes the
// chosen names (its OK, a change of the selection) the record's buffer grows to hold them
// all, so that no choice is lost to a full buffer; a chosen file that does not exist is
// refused in the dialog with 30337 (the dialog stays open); Help shows the command's help.
extern "C" UINT_PTR CALLBACK PL_DlgImpBoxProc(HWND hook, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" UINT_PTR CALLBACK PL_ImportExtensionHookProc(HWND hook, UINT message, WPARAM wparam, LPARAM lparam);
