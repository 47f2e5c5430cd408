// The library painter's shared utilities for its commands: the painter's message boxes,
// the painter request that opens an entry in its painter, the entry status texts, the
// report of a library outside the library list and the regenerate of a report entry.
//
// User-interface thread only. No exception leaves a function.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "gitsvn/library_view.h"
#include "kxcommon/kc_lib.h"
#include "kxsystem.h"
#include "painter/library_painter_service.h"

// The painter context's IDE context replaced for a call and put back after it.
class PL_ContextSwap {
 public:
  PL_ContextSwap(PL_PainterContext* painter, SyIdeContext* context) : painter_(painter), saved_(painter->context) {
    painter_->context = context;
  }
  ~PL_ContextSwap() { painter_->context = saved_; }
  PL_ContextSwap(const PL_ContextSwap&) = delete;
  PL_ContextSwap& operator=(const PL_ContextSwap&) = delete;

 private:
  PL_PainterContext* painter_;
  SyIdeContext* saved_;
};

// The request record the painter hands to the IDE frame and the source editor (1052 bytes,
// kxsystem's layout).
using PL_PainterRequest = SyPainterRequest;

// Request kinds.
enum : uint16_t {
  PL_REQUEST_OPEN = 0,
  PL_REQUEST_PROJECT = 2,
  PL_REQUEST_INHERIT = 6,
  PL_REQUEST_OPEN_SOURCE_MODE = 7,
  PL_REQUEST_SOURCE = 9,
};

// The longest name or path a request holds (the field's 260 units with the terminator).
inline constexpr size_t PL_REQUEST_TEXT_MAX = 259;

// The painter code the IDE frame knows an entry type by (application 1000 ... window 1002),
// 0 for the types without a painter.
uint16_t PL_PainterCodeOfType(int32_t type);

// The painter's message box: the text of string `id` (at most 240 characters), caption
// "Library" (30079); the owner is repainted afterwards. The button pressed.
int PL_MessageBox(HWND owner, UINT id, UINT style);
// The same with the text formatted with one text argument.
int PL_MessageBoxWith(HWND owner, UINT id, UINT style, const wchar_t* argument);
// A string of the module (at most `size` - 1 characters), "" when it is missing.
std::wstring PL_LoadText(UINT id, int size = 512);

// A zeroed request from the pool with the name, the library path, the kind, the value and
// the painter code. A name or path longer than PL_REQUEST_TEXT_MAX characters is refused
// with the painter's box (30272) over `owner`: a cut one names another entry. Null then,
// or when the pool gives no block.
PL_PainterRequest* PL_NewPainterRequest(KCPOOL pool, HWND owner, const wchar_t* name, const wchar_t* library,
                                        uint16_t kind, uint32_t value, uint16_t code);

// Opens an entry in its painter: a request (name, library, kind = the open mode, value = a
// pool copy of the text when given) sent to the IDE frame with the painter code of the
// type; types without a painter send nothing. 1 when a request was sent. Exported.
extern "C" int WINAPI PL_UtilOpenEntry(PL_PainterContext* painter, const wchar_t* library, const wchar_t* name,
                                       int32_t type, int flag, const wchar_t* text, int mode, SyIdeContext* target);

// The status text of `id` with the argument "library(entry)" of the record (its parent's
// library path, or its own for type code 18; the name cut at its last "."); without a
// record the text given.
void PL_ShowEntryStatus(SyIdeContext* context, const PL_EntryRecord* record, UINT id, const wchar_t* text);
// "%s is not in any target in your current workspace." (30512) with a workspace model, else
// "%s is not in your current library list." (30500), task-modal, captioned with the
// window's title (at most 80 characters).
void PL_ReportLibraryNotInList(HWND window, const wchar_t* text, SyIdeContext* context);
// The application target of the open workspace a command acts in: with two or more the
// developer chooses one in the IDE's target chooser (titled `title`), with one it is taken.
// The chosen target becomes the current one; the context, or null for none or a cancel.
// `reserved` is 0. Exported.
extern "C" SyIdeContext* WINAPI PL_ChooseTarget(SyIdeContext* context, const wchar_t* title, int reserved);
// The "Properties" sheets (30148) of a library entry (its name without extension, its
// library and the property type code of its kind: 0 application, 1 Gridvale, 2 function,
// 7 menu, 9 structure, 15 user object, 16 window, 26 query, 34 pipeline, 35 project, 36
// proxy), whose comment may be changed, and of a file and a folder (in `folder`), whose
// read-only attribute may be changed. 1 when the developer applied (and the change was
// written), 0 otherwise; an entry or file that cannot be read or written is named in a box.
extern "C" int WINAPI PL_DlgEntryProp(PL_PainterContext* painter, HWND window, const wchar_t* name,
                                      const wchar_t* library, int type, int reserved);
extern "C" int WINAPI PL_DlgFileProp(PL_PainterContext* painter, HWND window, const wchar_t* folder,
                                     const wchar_t* name, int image);
extern "C" int WINAPI PL_DlgDirProp(PL_PainterContext* painter, HWND window, const wchar_t* folder, const wchar_t* name,
                                    int image);
// The modification time of the open library's entry as "[SHORTDATE] [TIME]" (at most 63
// characters, 1999-12-31 23:59:59 when the time cannot be converted) in a new 128-byte block
// of the IDE context's pool, which the caller frees; an empty static text for a null name
// or when the pool gives no block.
wchar_t* PL_FormatEntryModTime(KCLIB library, const wchar_t* name);
// Regenerates a report entry from its stored source: the compiler's answer, 1 on success.
int PL_DlgRegenGV(void* unused, RtSession* session, const wchar_t* library, const wchar_t* entry);

// Whether two names or paths are the same, letter case aside.
bool PL_SameText(const std::wstring& a, const std::wstring& b);
// The full form of a path (the path as it is when it has none).
std::wstring PL_FullPath(const std::wstring& path);
// True when the object is the context's current application (its name and library).
bool PL_IsCurrentApplication(SyIdeContext* context, const std::wstring& name, const std::wstring& library);
