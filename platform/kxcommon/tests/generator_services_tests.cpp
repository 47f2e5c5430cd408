// The shared run-time's services the component generators call: programs started in a
// folder, a library attached to a DLL and opened from it again, the save dialog told to the
// host's answerer, image lists and edges drawn into a bitmap, and the kinds of the class
// tree's items.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_images.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_lib_embed.h"
#include "kxcommon/kc_process.h"
#include "kxsupport/temp.h"

namespace {

using kxsupport::FreshTempPath;
using kxsupport::ReadFileBytes;

// The folder is created here but belongs to the test. RemoveDirectoryW removes only an empty
// folder, so the files in it have to go first.
std::wstring Folder(const wchar_t* name) {
  const std::wstring folder = FreshTempPath(L"kcgen", name);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

TEST(GeneratorServices, ProcessStartsInItsFolder) {
  const std::wstring folder = Folder(L"run");
  HANDLE process = nullptr;
  // The command prints its current directory into a file with a relative name, so both the file's
  // place and its content tell where the program started.
  ASSERT_EQ(KcProcessStart(L"cmd.exe /c cd > where.txt", folder.c_str(), SW_HIDE, &process), 1);
  ASSERT_NE(process, nullptr);
  // The file is complete only after the program has ended. The time limit turns a program that
  // hangs into a failure.
  ASSERT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
  CloseHandle(process);
  std::string where = ReadFileBytes(folder + L"\\where.txt");
  while (!where.empty() && (where.back() == '\n' || where.back() == '\r' || where.back() == ' ')) where.pop_back();
  wchar_t expected[MAX_PATH] = L"";
  GetFullPathNameW(folder.c_str(), MAX_PATH, expected, nullptr);
  // Paths on Windows ignore case, so the comparison does too. The wide path is narrowed unit by
  // unit, which suits plain ASCII folder names.
  EXPECT_EQ(_stricmp(where.c_str(), std::string(expected, expected + wcslen(expected)).c_str()), 0) << where;

  // A null folder is allowed. The exit code is read after the wait and before the handle is
  // closed, since a running program would report STILL_ACTIVE instead.
  ASSERT_EQ(KcProcessStart(L"cmd.exe /c exit 7", nullptr, SW_HIDE, &process), 1);
  ASSERT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  EXPECT_EQ(code, 7u);

  struct Case {
    const wchar_t* line;
    const wchar_t* folder;
  } refused[] = {{nullptr, nullptr},
                 {L"", nullptr},
                 {L"\"C:\\no such\\program.exe\" a", nullptr},
                 {L"cmd.exe /c exit 0", L"C:\\no such folder\\at all"}};
  for (const Case& c : refused) {
    // The false handle makes the check below meaningful: a refused start has to set the output to
    // null and not leave the old value there.
    process = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(KcProcessStart(c.line, c.folder, SW_HIDE, &process), 0) << (c.line ? c.line : L"(null)");
    EXPECT_EQ(process, nullptr);
  }
  RemoveDirectoryW(folder.c_str());
}

// Makes a library with one entry of the six bytes "object". A file left from an earlier run is
// deleted first.
bool MakeLibrary(const std::wstring& path, const wchar_t* entry) {
  DeleteFileW(path.c_str());
  if (KcLibCreate(nullptr, path.c_str(), L"consolidated") != 0) return false;
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  if (!lib) return false;
  const bool put = KcLibPutEntry(lib, entry, "object", 6, L"");
  // Closing comes first in the condition, so the library is closed even when the entry could not
  // be written.
  return KcLibClose(lib) == 0 && put;
}

// The library goes behind the DLL's own bytes, which stay as they were; a second one
// replaces the first; the DLL still loads.
TEST(GeneratorServices, LibraryAttachedToDllOpensFromIt) {
  const std::wstring folder = Folder(L"attach");
  const std::wstring dll = folder + L"\\server.dll", first = folder + L"\\first.kxd", second = folder + L"\\b.kxd";
  wchar_t self[MAX_PATH] = L"";
  // The run-time's own DLL serves as a real program file. It has to be loaded in this process for
  // GetModuleHandleW to find it.
  GetModuleFileNameW(GetModuleHandleW(L"kxcommon.dll"), self, MAX_PATH);
  ASSERT_TRUE(CopyFileW(self, dll.c_str(), FALSE));
  // These bytes are kept from before the attachment, to compare with the start of the file
  // afterwards.
  const std::string program = ReadFileBytes(dll);
  ASSERT_TRUE(MakeLibrary(first, L"n_first.udo"));
  ASSERT_TRUE(MakeLibrary(second, L"n_second.udo"));

  ASSERT_EQ(KcAddLibraryToExecutable(nullptr, dll.c_str(), first.c_str()), 0);
  ASSERT_EQ(KcAddLibraryToExecutable(nullptr, dll.c_str(), second.c_str()), 0);
  // Only the first program.size() bytes are compared, because the library follows behind them.
  EXPECT_EQ(ReadFileBytes(dll).substr(0, program.size()), program);
  KCLIB lib = KcLibOpen(nullptr, dll.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(lib, nullptr);
  // The second attachment must be the one that is found. The first library's entry has to be gone,
  // not hidden behind the new one.
  EXPECT_EQ(KcLibEntryFind(lib, L"n_second.udo"), 0);
  EXPECT_EQ(KcLibEntryFind(lib, L"n_first.udo"), KC_LIB_E_NOT_FOUND);
  KcLibClose(lib);
  EXPECT_EQ(KcLibFileKind(nullptr, dll.c_str()), 2);
  // With this flag the image is mapped without running its entry point or loading the DLLs it
  // needs. That is enough to show that the system still accepts the file. It is freed before the
  // clean-up, as a loaded DLL cannot be deleted.
  HMODULE loaded = LoadLibraryExW(dll.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  EXPECT_NE(loaded, nullptr);
  if (loaded) FreeLibrary(loaded);

  // A missing library or DLL is an error and leaves the DLL as it was.
  const std::string attached = ReadFileBytes(dll);
  EXPECT_NE(KcAddLibraryToExecutable(nullptr, dll.c_str(), (folder + L"\\none.kxd").c_str()), 0);
  EXPECT_NE(KcAddLibraryToExecutable(nullptr, (folder + L"\\none.dll").c_str(), first.c_str()), 0);
  EXPECT_NE(KcAddLibraryToExecutable(nullptr, dll.c_str(), nullptr), 0);
  EXPECT_EQ(ReadFileBytes(dll), attached);
  for (const std::wstring& path : {dll, first, second}) DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
}

// Stands in for the user: notes the kind and the request in the string behind data, then supplies
// a fixed path. Returning 1 reports that the dialog was answered.
int CALLBACK Answer(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  *static_cast<std::wstring*>(data) = std::wstring(kind) + L":" + request;
  wcsncpy(answer, L"C:\\out\\server.dll", static_cast<size_t>(size));
  return 1;
}

TEST(GeneratorServices, SaveDialogIsToldToTheAnswerer) {
  std::wstring told;
  KcSetDialogAnswerer(Answer, &told);
  wchar_t file[MAX_PATH] = L"old.dll";
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.lpstrFile = file;
  request.nMaxFile = MAX_PATH;
  request.lpstrTitle = L"Select the server file name";
  request.lpstrDefExt = L"dll";
  // The filter is a list of zero-terminated strings with an empty one at its end; the literal's
  // own terminator supplies the last zero. The answerer sees the zeros between the parts as
  // vertical bars.
  request.lpstrFilter = L"Server Files (*.dll)\0*.dll\0";
  request.nFilterIndex = 1;
  request.Flags = OFN_HIDEREADONLY;
  wchar_t current[MAX_PATH] = L"";
  // A save dialog can change the current directory to the folder chosen, so it is restored for the
  // tests that follow.
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_NE(KcFileSaveDialog(L"", &request), 0);
  SetCurrentDirectoryW(current);
  EXPECT_STREQ(file, L"C:\\out\\server.dll");
  EXPECT_EQ(told, L"file-dialog:Select the server file name|dll|1|Server Files (*.dll)|*.dll");
  // Without a buffer for the file name there is nowhere to put the answer, and the call returns 0.
  request.lpstrFile = nullptr;
  EXPECT_EQ(KcFileSaveDialog(L"", &request), 0);
  // The answerer points to the local string told, so it has to be removed before the test returns.
  KcSetDialogAnswerer(nullptr, nullptr);
}

// Images and edges land in a bitmap as pixels.
TEST(GeneratorServices, ImageListsAndEdgesDraw) {
  HIMAGELIST list = KcImageListCreate(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
  ASSERT_NE(list, nullptr);
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  // Index -1 appends and an existing index replaces, so both calls answer 0 and the list still
  // holds one image. Index 5 lies past the end and is refused.
  EXPECT_EQ(KcImageListAddIcon(list, -1, icon), 0);
  EXPECT_EQ(KcImageListAddIcon(list, 0, icon), 0);
  EXPECT_EQ(KcImageListAddIcon(list, 5, icon), -1);
  EXPECT_EQ(KcImageListAddIcon(nullptr, -1, icon), -1);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made for the screen because a new memory DC holds a monochrome bitmap, and one
  // compatible with it would have no colours. At 32 by 16 it contains two images of the list's
  // size.
  HBITMAP strip = CreateCompatibleBitmap(screen, 32, 16);
  HGDIOBJ before = SelectObject(dc, strip);
  RECT all{0, 0, 32, 16};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // x = 20 lies in the second half, so after the strip is split this becomes the pixel at (4, 8)
  // of the second image.
  SetPixel(dc, 20, 8, RGB(255, 0, 255));
  // A bitmap should not be selected into a DC while it is added to an image list.
  SelectObject(dc, before);
  // The two halves become images 1 and 2 behind the icon. The call answers with the first new
  // index, and the count rises to 3.
  EXPECT_EQ(KcImageListAddMasked(list, strip, RGB(255, 0, 255)), 1);
  EXPECT_EQ(KcImageListCount(list), 3);
  EXPECT_EQ(KcImageListCount(nullptr), 0);

  HBITMAP canvas = CreateCompatibleBitmap(screen, 40, 40);
  before = SelectObject(dc, canvas);
  RECT area{0, 0, 40, 40};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(KcImageListDraw(list, 2, dc, 0, 0, ILD_NORMAL), 1);  // the strip's second image
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));                   // the strip's black
  EXPECT_EQ(GetPixel(dc, 4, 8), RGB(255, 255, 255));             // its mask colour let the white through
  EXPECT_EQ(KcImageListDraw(list, 3, dc, 0, 0, ILD_NORMAL), 0);
  RECT edge{20, 20, 40, 40};
  EXPECT_EQ(KcDrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT), 1);
  // The border is drawn on the left edge at x = 20, while the middle at (30, 30) stays white
  // because BF_RECT does not ask for a fill.
  EXPECT_NE(GetPixel(dc, 20, 30), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 255, 255));
  EXPECT_EQ(KcDrawEdge(dc, nullptr, EDGE_SUNKEN, BF_RECT), 0);
  // The old bitmap goes back first, because a bitmap still selected into a DC cannot be deleted.
  SelectObject(dc, before);
  DeleteObject(canvas);
  DeleteObject(strip);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  KcImageListDestroy(list);
  KcImageListDestroy(nullptr);
}

// An image taken out as an icon draws the image's pixels, its mask colour transparent.
TEST(GeneratorServices, ImageListGivesAnIconOfAnImage) {
  HIMAGELIST list = KcImageListCreate(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  ASSERT_NE(list, nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP image = CreateCompatibleBitmap(screen, 16, 16);
  HGDIOBJ before = SelectObject(dc, image);
  RECT all{0, 0, 16, 16};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  // The lower right quarter gets the mask colour. A pixel at (2, 2) therefore tests the image, and
  // one at (12, 12) tests its transparent part.
  RECT hole{8, 8, 16, 16};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &hole, magenta);
  SelectObject(dc, before);
  ASSERT_EQ(KcImageListAddMasked(list, image, RGB(255, 0, 255)), 0);

  HICON icon = KcImageListGetIcon(list, 0, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 16, 16);
  before = SelectObject(dc, canvas);
  // A white canvas tells the cases apart: red is drawn, magenta would mean the mask was lost, and
  // white means the background shows through.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 12, 12), RGB(255, 255, 255));
  // The icon belongs to the caller, who destroys it separately from the list.
  DestroyIcon(icon);
  for (int index : {1, -1}) EXPECT_EQ(KcImageListGetIcon(list, index, ILD_NORMAL), nullptr) << index;
  EXPECT_EQ(KcImageListGetIcon(nullptr, 0, ILD_NORMAL), nullptr);
  SelectObject(dc, before);
  DeleteObject(canvas);
  DeleteObject(image);
  DeleteObject(red);
  DeleteObject(magenta);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  KcImageListDestroy(list);
}

// Reads an entry in pieces of up to 256 bytes until a read returns 0 or less. The texts in angle
// brackets keep a missing library or entry apart from an empty entry, which gives an empty string.
std::string EntryBytes(const std::wstring& library, const wchar_t* entry) {
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READ, 0);
  if (!lib) return "<no library>";
  std::string bytes = "<no entry>";
  if (KcLibEntryOpen(lib, entry, KC_LIB_READ, nullptr) == 0) {
    bytes.clear();
    char chunk[256];
    int n;
    while ((n = KcLibEntryRead(lib, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  return bytes;
}

// A text stored into a runtime library: its resource list by default, a relative library
// name taken against the folder, an entry of that name replaced, the library's other
// entries kept; a library that is missing or no library is not made or touched.
TEST(GeneratorServices, TextStoredIntoALibrary) {
  const std::wstring folder = Folder(L"store");
  const std::wstring library = folder + L"\\app.kxd";
  ASSERT_TRUE(MakeLibrary(library, L"n_server.udo"));
  const std::wstring list = L"logo.bmp\nhelp.chm\n";
  // The length is passed in bytes, not characters: the 18 characters here take 36 bytes, without a
  // terminator.
  const uint32_t bytes = static_cast<uint32_t>(list.size() * sizeof(wchar_t));
  const std::string listBytes(reinterpret_cast<const char*>(list.data()), bytes);

  // The folder works with and without a trailing backslash. The second round also stores over the
  // entry written by the first.
  for (const std::wstring& folderForm : {folder, folder + L"\\"}) {
    EXPECT_EQ(KcLibStoreText(nullptr, nullptr, nullptr, L"app.kxd", list.c_str(), bytes, folderForm.c_str()), 0);
    EXPECT_EQ(EntryBytes(library, KC_LIB_RESOURCE_LIST), listBytes);
  }
  // A full library path is used as it is, so the unrelated folder given last has no effect.
  EXPECT_EQ(KcLibStoreText(nullptr, L"notes.txt", L"made by the build", library.c_str(), L"ab", 4, L"C:\\elsewhere"),
            0);
  EXPECT_EQ(EntryBytes(library, L"notes.txt"), std::string("a\0b\0", 4));
  // An empty entry name means the same as a null one, and both select the resource list.
  EXPECT_EQ(KcLibStoreText(nullptr, L"", nullptr, library.c_str(), L"x", 2, nullptr), 0);
  EXPECT_EQ(EntryBytes(library, KC_LIB_RESOURCE_LIST), std::string("x\0", 2));
  // Null text with 0 bytes is valid and leaves an entry that exists but is empty.
  EXPECT_EQ(KcLibStoreText(nullptr, nullptr, nullptr, library.c_str(), nullptr, 0, nullptr), 0);
  EXPECT_EQ(EntryBytes(library, KC_LIB_RESOURCE_LIST), "");
  EXPECT_EQ(EntryBytes(library, L"n_server.udo"), "object");
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(lib, nullptr);
  // The comment given with the text is stored with the entry and is read back through the record.
  KcLibEntryRecord record{};
  EXPECT_EQ(KcLibEntryGetComment(lib, L"notes.txt", &record), 0);
  EXPECT_STREQ(record.comment, L"made by the build");
  KcLibClose(lib);

  const std::wstring missing = folder + L"\\none.kxd", plain = folder + L"\\plain.kxd";
  HANDLE file = CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "not a library", 13, &written, nullptr);
  CloseHandle(file);
  // Taken after the successful stores, so the comparison at the end shows that refused calls did
  // not change a byte.
  const std::string before = ReadFileBytes(library);
  // Three bytes are refused because they are not a whole number of two-byte characters. Null text
  // is refused as soon as its length is not 0. The relative name none.kxd is looked up in the
  // folder and is missing there as well.
  const struct {
    const wchar_t* path;
    const wchar_t* text;
    uint32_t bytes;
    int result;
  } refused[] = {
      {missing.c_str(), L"x", 2, KC_LIB_E_NOT_FOUND},
      {L"none.kxd", L"x", 2, KC_LIB_E_NOT_FOUND},
      {plain.c_str(), L"x", 2, KC_LIB_E_NOT_LIBRARY},
      {library.c_str(), L"x", 3, KC_LIB_E_ARGUMENT},
      {library.c_str(), nullptr, 2, KC_LIB_E_ARGUMENT},
      {L"", L"x", 2, KC_LIB_E_BAD_NAME},
      {nullptr, L"x", 2, KC_LIB_E_BAD_NAME},
  };
  for (const auto& c : refused)
    EXPECT_EQ(KcLibStoreText(nullptr, nullptr, nullptr, c.path, c.text, c.bytes, folder.c_str()), c.result)
        << (c.path ? std::string(c.path, c.path + wcslen(c.path)) : "null") << " " << c.bytes;
  // A store into a missing library must not create the file.
  EXPECT_EQ(ReadFileBytes(missing), "<missing>");
  EXPECT_EQ(ReadFileBytes(plain), "not a library");
  EXPECT_EQ(ReadFileBytes(library), before);
  for (const std::wstring& path : {library, plain}) DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
}

// The host's product kind is 0 until the host sets it.
TEST(GeneratorServices, HostProductKindIsTheHostsSetting) {
  // The setting outlives a single call, so this expects that nothing in the process has set it
  // earlier. The test puts it back to 0 for the same reason.
  EXPECT_EQ(KcHostProductKind(), 0u);
  KcSetHostProductKind(KC_PRODUCT_DOTNET_REPORT);
  EXPECT_EQ(KcHostProductKind(), 0x20000u);
  KcSetHostProductKind(0);
  EXPECT_EQ(KcHostProductKind(), 0u);
}

TEST(GeneratorServices, ClassTreeItemKinds) {
  // The tree view class has to be registered before a window of it can be created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(tree, nullptr);
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  // The structure wants a writable pointer because it also serves for reading text back. Inserting
  // an item only reads the text.
  insert.item.pszText = const_cast<wchar_t*>(L"app.kxl");
  HTREEITEM library = TreeView_InsertItem(tree, &insert);
  insert.hParent = library;
  insert.item.pszText = const_cast<wchar_t*>(L"n_server");
  HTREEITEM server = TreeView_InsertItem(tree, &insert);
  // The item below the library is of kind 1 and the library at the root of kind 0. A null item or
  // a window that is no tree gives -1, so 0 must not be taken for a failure.
  EXPECT_EQ(KcOleTreeItemKind(tree, server), 1);
  EXPECT_EQ(KcOleTreeItemKind(tree, library), 0);
  EXPECT_EQ(KcOleTreeItemKind(tree, nullptr), -1);
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(KcOleTreeItemKind(other, server), -1);
  DestroyWindow(other);
  DestroyWindow(tree);
}

}  // namespace
