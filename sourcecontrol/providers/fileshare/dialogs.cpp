// The provider's dialogs: project settings, command options and history.
#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "fileshare_internal.h"
#include "resource_ids.h"

namespace fileshare {

namespace {

// Window property that holds the handle of the dialog's SettingsData block from one message to the
// next.
const char kSettingsProperty[] = "TALSCCSET";

// What SettingsProc needs while it runs. The dialog copies this struct but not the context behind
// the pointer, so accepted input lands directly in the caller's context, which must outlive the
// dialog.
struct SettingsData {
  ProviderContext* context;
  BOOL allowChangePath;
};

void CentreOnScreen(HWND dialog) {
  RECT box;
  GetWindowRect(dialog, &box);
  // On a 1920 pixel wide screen a 400 pixel wide dialog gets its left edge at 760. The zero sizes
  // in the call are ignored because of SWP_NOSIZE.
  const int width = box.right - box.left, height = box.bottom - box.top;
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

std::string ItemText(HWND dialog, int id, int size) {
  // The count passed to Windows includes the NUL, hence the extra byte. Longer text is cut to size
  // characters, and an empty or unreadable control gives an empty string.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  text.resize(static_cast<size_t>(GetDlgItemTextA(dialog, id, text.data(), size + 1)));
  return text;
}

// Yes keeps the dialog open; No ends it with 0.
void AskToContinue(HWND dialog, UINT textId) {
  // Called for refused input and for Cancel alike; only the text differs. The dialog's result of 0
  // tells the caller that nothing was confirmed.
  const std::string caption = LoadText(1);
  if (MessageBoxA(dialog, LoadText(textId).c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO) == IDNO)
    EndDialog(dialog, 0);
}

// Lets the user pick a folder and puts it in the edit control; when the user cancels, the control
// keeps its text.
void BrowseFolder(HWND dialog, UINT titleId, int editId) {
  const std::string title = LoadText(titleId);
  char chosen[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = dialog;
  info.pszDisplayName = chosen;
  info.lpszTitle = title.c_str();
  // Limits the choice to file system folders, since others have no path to put in the control.
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  if (!item) return;
  if (SHGetPathFromIDListA(item, chosen)) SetDlgItemTextA(dialog, editId, chosen);
  // The shell allocates the item list and leaves it to the caller to free.
  CoTaskMemFree(item);
}

// Locks the block and returns its data, or null while the property isn't set. A non-null result
// must be matched by ReleaseSettings.
SettingsData* Settings(HWND dialog) {
  HGLOBAL block = GetPropA(dialog, kSettingsProperty);
  return block ? static_cast<SettingsData*>(GlobalLock(block)) : nullptr;
}

void ReleaseSettings(HWND dialog) {
  if (HGLOBAL block = GetPropA(dialog, kSettingsProperty)) GlobalUnlock(block);
}

// Checks user, storage folder and local folder in that order and stops at the first that fails,
// asking whether to go on. A field is stored as soon as it passes its check.
void ConfirmSettings(HWND dialog, SettingsData& data) {
  const std::string user = ItemText(dialog, FS_ID_USER, 30);
  if (user.empty()) return AskToContinue(dialog, 4);
  CopyBounded(data.context->user, sizeof data.context->user, user.c_str());
  const std::string storage = ItemText(dialog, FS_ID_STORAGE, 299);
  if (!IsFolder(storage)) return AskToContinue(dialog, 12);
  // Goes through SetStorageRoot rather than a plain copy, so that the depth ArchivePath climbs by
  // stays in step with the root.
  SetStorageRoot(*data.context, storage.c_str());
  // With a fixed local path the control is disabled and its text is not read back.
  if (data.allowChangePath) {
    const std::string local = ItemText(dialog, FS_ID_LOCAL, 259);
    if (!IsFolder(local)) return AskToContinue(dialog, 13);
    CopyBounded(data.context->localRoot, sizeof data.context->localRoot, local.c_str());
  }
  EndDialog(dialog, 1);
}

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG: {
      // A movable block is known by its handle, which is what the property stores; a pointer
      // exists only between GlobalLock and GlobalUnlock.
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(SettingsData));
      if (!block) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      *static_cast<SettingsData*>(GlobalLock(block)) = *reinterpret_cast<SettingsData*>(l);
      GlobalUnlock(block);
      // Set before the edit controls are filled, because their change notices come back as
      // WM_COMMAND and look for the block.
      SetPropA(dialog, kSettingsProperty, block);
      const SettingsData& data = *reinterpret_cast<SettingsData*>(l);
      SetDlgItemTextA(dialog, FS_ID_USER, data.context->user);
      SetDlgItemTextA(dialog, FS_ID_STORAGE, data.context->storageRoot);
      SetDlgItemTextA(dialog, FS_ID_LOCAL, data.context->localRoot);
      if (!data.allowChangePath) {
        EnableWindow(GetDlgItem(dialog, FS_ID_LOCAL), FALSE);
        EnableWindow(GetDlgItem(dialog, FS_ID_LOCAL_BROWSE), FALSE);
      }
      CentreOnScreen(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      SettingsData* data = Settings(dialog);
      if (!data) return FALSE;
      switch (LOWORD(w)) {
        case FS_ID_STORAGE_BROWSE:
          BrowseFolder(dialog, 2, FS_ID_STORAGE);
          break;
        case FS_ID_LOCAL_BROWSE:
          BrowseFolder(dialog, 6, FS_ID_LOCAL);
          break;
        case IDOK:
          // EndDialog only marks the dialog as finished; the window is destroyed later, so data is
          // still valid and locked until it is released below.
          ConfirmSettings(dialog, *data);
          break;
        case IDCANCEL:
          AskToContinue(dialog, 4);
          break;
        default:
          break;
      }
      ReleaseSettings(dialog);
      return TRUE;
    }
    case WM_DESTROY:
      // The block is freed here, however the dialog ended. RemoveProp returns the handle and takes
      // the property off the window, as must happen before the window is gone.
      if (HGLOBAL block = RemovePropA(dialog, kSettingsProperty)) GlobalFree(block);
      return FALSE;
    default:
      return FALSE;
  }
}

// Option bits and their check boxes.
constexpr struct {
  // The one table for both loading and saving, so a new option needs just one row here. Quotes and
  // short names checked give 1 + 4 = 5, stored as the text "5". Argument and VisualDiff in the
  // comparison code read the same bits.
  unsigned bit;
  int id;
} kOptionBoxes[] = {{1, FS_ID_OPTIONS_QUOTES},
                    {2, FS_ID_OPTIONS_LOCAL_FIRST},
                    {4, FS_ID_OPTIONS_SHORT_NAMES},
                    {8, FS_ID_OPTIONS_EXTRA_BLANK}};

// Opens the file chooser where the present command points: "C:\Tools\cmp.exe %s %s" starts in
// "C:\Tools" with "cmp.exe" filled in. A chosen file replaces the entire command text, its %s
// places included.
void BrowseUtility(HWND dialog) {
  const std::string command = ItemText(dialog, FS_ID_OPTIONS_COMMAND, 299);
  const size_t slash = command.rfind('\\');
  const std::string folder = slash == std::string::npos ? std::string() : command.substr(0, slash);
  std::string file = slash == std::string::npos ? command : command.substr(slash + 1);
  file = file.substr(0, file.find(' '));
  char chosen[MAX_PATH] = {};
  // A name too long for the buffer isn't copied, and the chooser then starts with an empty name.
  CopyBounded(chosen, sizeof chosen, file.c_str());
  const std::string title = LoadText(17);
  // Pairs of label and pattern, ended by an empty string: the written \0 and the literal's own NUL
  // together make that end.
  static const char kFilters[] = "*.exe;*.bat;*.com\0*.exe;*.bat;*.com\0All Files\0*.*\0";
  OPENFILENAMEA open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = dialog;
  open.lpstrFilter = kFilters;
  open.lpstrFile = chosen;
  open.nMaxFile = sizeof chosen;
  open.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  open.lpstrTitle = title.c_str();
  open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_LONGNAMES | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (GetOpenFileNameA(&open)) SetDlgItemTextA(dialog, FS_ID_OPTIONS_COMMAND, chosen);
}

// Writes the command and the option bits to the registry and closes the dialog only when no error
// came up; otherwise the user chooses between staying and leaving.
void SaveOptions(HWND dialog) {
  const std::string command = ItemText(dialog, FS_ID_OPTIONS_COMMAND, 299);
  std::string error;
  if (!command.empty()) {
    HKEY key = nullptr;
    // The key lies under HKEY_LOCAL_MACHINE, where an ordinary user usually may not write, so this
    // failure gets its own message.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProviderKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      error =
          "Unable to write KXNative configuration settings to HKEY_LOCAL_MACHINE.\r\nSystem administrator "
          "privilages are required.";
    } else {
      // Applies the same test as VisualDiff, which refuses to start a command without exactly two
      // file places.
      if (CountFilePlaces(command) != 2) error = LoadText(14);
      else if (RegSetValueExA(key, "SccDiffUtil", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                              static_cast<DWORD>(command.size() + 1)) != ERROR_SUCCESS)
        error = "Unable to write diff command string to registry.";
      unsigned bits = 0;
      for (const auto& box : kOptionBoxes)
        if (IsDlgButtonChecked(dialog, box.id) == BST_CHECKED) bits |= box.bit;
      const std::string flags = std::to_string(bits);
      if (RegSetValueExA(key, "SccDiffFlags", 0, REG_SZ, reinterpret_cast<const BYTE*>(flags.c_str()),
                         static_cast<DWORD>(flags.size() + 1)) != ERROR_SUCCESS)
        error += "\r\nUnable to write diff flags to registry.";
      RegCloseKey(key);
      if (error.empty()) {
        EndDialog(dialog, 1);
        return;
      }
    }
  }
  if (MessageBoxA(dialog, (error + "  Continue?").c_str(), "Error Saving Settings", MB_ICONQUESTION | MB_YESNO) == IDNO)
    EndDialog(dialog, 0);
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM w, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      RECT box;
      GetWindowRect(dialog, &box);
      const int width = box.right - box.left, height = box.bottom - box.top;
      // Sits 10 pixels from the right edge and 45 below the middle: on a 1920 by 1080 screen a 400
      // by 300 dialog goes to 1510, 435.
      SetWindowPos(dialog, nullptr, GetSystemMetrics(SM_CXSCREEN) - width - 10,
                   GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2 + 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      std::string command;
      unsigned bits = 0;
      // Without stored settings the controls stay as the dialog template has them.
      if (ReadDiffSettings(&command, &bits)) {
        SetDlgItemTextA(dialog, FS_ID_OPTIONS_COMMAND, command.c_str());
        for (const auto& box : kOptionBoxes)
          CheckDlgButton(dialog, box.id, (bits & box.bit) ? BST_CHECKED : BST_UNCHECKED);
      }
      // No command case below handles this button, so it isn't shown.
      ShowWindow(GetDlgItem(dialog, FS_ID_OPTIONS_HELP), SW_HIDE);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case FS_ID_OPTIONS_BROWSE:
          BrowseUtility(dialog);
          return TRUE;
        case IDOK:
          SaveOptions(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK HistoryProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG: {
      // The record is needed during this message only, as the controls take their own copies of
      // the texts.
      const HistoryRecord& record = *reinterpret_cast<const HistoryRecord*>(l);
      SetDlgItemTextA(dialog, FS_ID_HISTORY_NAME, record.fileName);
      SetDlgItemTextA(dialog, FS_ID_HISTORY_STATUS, record.status);
      SetDlgItemTextA(dialog, FS_ID_HISTORY_REVISION, record.revision);
      SetDlgItemTextA(dialog, FS_ID_HISTORY_DATE, record.date);
      // The name's control as wide as its text, the dialog as wide as that and never
      // narrower than before nor wider than the screen.
      HWND name = GetDlgItem(dialog, FS_ID_HISTORY_NAME);
      HDC dc = GetDC(name);
      // A fresh device context has the system font, so the control's own font must be selected for
      // the measured width to fit. The old font goes back before the context is released.
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(name, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32A(dc, record.fileName, static_cast<int>(strlen(record.fileName)), &extent);
      SelectObject(dc, old);
      ReleaseDC(name, dc);
      RECT nameBox, dialogBox, client;
      GetWindowRect(name, &nameBox);
      // Turns screen coordinates into the dialog's own; a RECT is passed as its two corner points.
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&nameBox), 2);
      SetWindowPos(name, nullptr, 0, 0, extent.cx, nameBox.bottom - nameBox.top, SWP_NOMOVE | SWP_NOZORDER);
      GetWindowRect(dialog, &dialogBox);
      GetClientRect(dialog, &client);
      const int frame = (dialogBox.right - dialogBox.left) - client.right;
      // Text 500 wide, starting at 80, with a frame of 6 gives 500 + 80 + 10 + 6 = 596. The screen
      // limit is applied last, so it wins over the old width.
      int width = extent.cx + nameBox.left + 10 + frame;
      if (width < dialogBox.right - dialogBox.left) width = dialogBox.right - dialogBox.left;
      if (width > GetSystemMetrics(SM_CXSCREEN)) width = GetSystemMetrics(SM_CXSCREEN);
      SetWindowPos(dialog, nullptr, 0, 0, width, dialogBox.bottom - dialogBox.top, SWP_NOMOVE | SWP_NOZORDER);
      HWND close = GetDlgItem(dialog, IDOK);
      RECT closeBox;
      GetWindowRect(close, &closeBox);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&closeBox), 2);
      // Read again because the dialog has just changed its width, and the button is centred in the
      // new one.
      GetClientRect(dialog, &client);
      SetWindowPos(close, nullptr, (client.right - (closeBox.right - closeBox.left)) / 2, closeBox.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
      // Last, since the position depends on the final width.
      CentreOnScreen(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR ShowSettingsDialog(HWND owner, ProviderContext& context, bool allowChangePath) {
  SettingsData data{&context, allowChangePath ? TRUE : FALSE};
  // The call returns only once the dialog is closed, so a pointer to the local data is enough. A
  // dialog that can't be created returns -1, which becomes 0 like a cancel.
  const INT_PTR result = DialogBoxParamA(g_module, MAKEINTRESOURCEA(FS_DLG_SETTINGS), owner, &SettingsProc,
                                         reinterpret_cast<LPARAM>(&data));
  return result == 1 ? 1 : 0;
}

INT_PTR ShowCommandOptionsDialog(HWND owner) {
  // 1 only when SaveOptions stored everything; cancelling and a failed creation both give 0.
  return DialogBoxParamA(g_module, MAKEINTRESOURCEA(FS_DLG_OPTIONS), owner, &OptionsProc, 0) == 1 ? 1 : 0;
}

void ShowHistoryDialog(HWND owner, const HistoryRecord& record) {
  DialogBoxParamA(g_module, MAKEINTRESOURCEA(FS_DLG_HISTORY), owner, &HistoryProc, reinterpret_cast<LPARAM>(&record));
}

}  // namespace fileshare
