// kxdevhost's operation groups on the development core's service objects: --props (a
// property list over the client of a frame window, driven as an owner drives it) and
// --undo (an undo manager with units of the host's), --images (the image services),
// --popup (message popups of a host window).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

struct IKX_PropertyList;
struct IKX_UndoManager;

namespace kxdevhost {

// "0x%08x".
std::wstring HexCode(uint32_t code);
// The text with each TAB, CR and LF written as a backslash and t, r or n (null as empty).
std::wstring EscapedText(const wchar_t* text);
// The text with each U+000C, TAB, CR and LF written as a backslash and f, t, r or n, and each
// backslash doubled when `backslashes`; null as "null".
std::wstring ShownText(const wchar_t* text, bool backslashes = false);
// The parts of the text between the separators (one part, the whole text, without any).
std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t separator);
// A bad command line: the message on stderr, exit code 2.
[[noreturn]] void Fail(const std::wstring& message);
std::wstring TakeArgument(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what);
long TakeNumber(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what);
// Another argument of this operation follows (not the next "--" group).
bool HasArgument(const std::vector<std::wstring>& args, size_t next);
// Each ";" or "|" item that is a Linux path (its first non-blank a "/") as Wine's Z: path,
// its leading blanks kept; other text as it is.
std::wstring WinePathOf(std::wstring text);
// The folder of this program, with its closing backslash.
std::wstring ProgramFolder();
// The module of that file name in this program's folder, loaded; null when it does not load.
HMODULE LoadBeside(const wchar_t* file);

// Answers the run time's dialogs (kxcommon's answerer): each prints "KIND REQUEST" and
// takes the next queued answer; none queued, or "-", cancels.
void QueueFileAnswer(const std::wstring& answer);
// The folder browser's next answer (kind "folder"; "-" cancels it); while none is queued the
// browser takes the file answers.
void QueueFolderAnswer(const std::wstring& answer);
// The next answer of the resource browser (Linux paths as Z: paths, per ";" item).
void QueueResourceAnswer(const std::wstring& answer);
// A menu's answer: the chosen command id, or "-".
void QueueMenuAnswer(const std::wstring& answer);
// The open-object dialog's answer: the chosen object name, or "-".
void QueueObjectAnswer(const std::wstring& answer);
// An answer for the dialogs of one kind ("open-object" and "delete-object" share the
// library dialogs' queue, "text" is the text-entry dialogs' queue, "modify-expression"
// among them); "-" cancels.
void QueueKindAnswer(const std::wstring& kind, const std::wstring& answer);
void AnswerDialogs();
// Sets the answerer before any answer is queued: every dialog shows (the watcher drives
// it) until one is.
void WatchUnansweredDialogs();

// A 24-bit top-down DIB section with its device context, saved as a BMP file.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  bool Save(const std::wstring& path) const;

 private:
  int width_, height_;
  BITMAPINFO info_{};
  void* bits_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Dispatches pending messages until none is left for a few rounds (windows mapped and
// painted on a real screen), a bounded number of rounds.
void Settle();
// The screen's pixels in the box (screen coordinates) as a 24-bit BMP file.
bool SaveScreen(const RECT& box, const std::wstring& path);

// Writes one line of output (kxdevhost's writer).
void HostLine(const std::wstring& text);

// Runs the operation at args[next] and its arguments; `next` moves past them. Ends the
// program with 2 for a bad operation.
void PropsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);

// Releases the list and its frame; first writes "foreground lost" when another program took
// the foreground from the frame meanwhile (the run's answers may then differ) and the
// environment has KXDEVHOST_NOTE_FOREGROUND.
void PropsShutdown();

// From now on the --props operations work on `list` (a view's, one reference taken),
// whose rows are children of `owner`.
void PropsUseList(IKX_PropertyList* list, HWND owner);

// The --undo group, as PropsOperation.
void UndoOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void UndoShutdown();
// The host's undo manager (made on first use; no reference for the caller): the one the
// --undo operations drive and the views and models file their units with.
IKX_UndoManager* UndoManager(HMODULE devcore);

// --model FILE|OPERATION ... and --model-report FILE (`report`): the object models the
// property views show.
void ModelOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next, bool report);
// The object of that name in the loaded models with a reference, or null.
IUnknown* ModelObject(const std::wstring& name);
void ModelShutdown();
// Files a unit named after a changed row, as a painter's write would.
void UndoFileChange(HMODULE devcore, const std::wstring& name);

// The --images group.
void ImagesOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void ImagesShutdown();

// The --views group: a frame window with its docking view service.
void ViewsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void ViewsShutdown();
// The painter of the --views group as its views see it (publisher and undo manager);
// ends the program when there is none.
IUnknown* ViewsHost();

// The --grid group: the property grid service of that painter.
void GridOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void GridShutdown();

// The --layouts group: the layout page of that service, modeless.
void LayoutsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);

// The --dnd group: the drag-and-drop service over two targets of the host's.
void DndOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void DndShutdown();

// The --popup group.
void PopupOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void PopupShutdown();

// The canvas group (--canvas, --draw, --picture, --syscolor): a bare canvas of gvdesign.dll.
void CanvasOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
// --write-source PATH, --write-xml PATH, --crosstab-source PATH (source_ops.cpp).
void SourceOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next);
void CanvasShutdown();
// --classnames LIB CLASS: the class-name iterator of the generator family.
void ClassNamesOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
// --build OPERATION ...: one C++ build services object.
void BuildOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void BuildShutdown();
// --generator-double CLSID and --component OPERATION ...: the component builder.
void GeneratorDoubleOperation(const std::vector<std::wstring>& args, size_t& next);
void ComponentOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void ComponentShutdown();

}  // namespace kxdevhost
