// The painter's commands on a rich-text report's band controls.
#include "dialogs/richtext_commands.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "dialogs/richtext_host.h"
#include "kxrichtext/kxrichtext.h"
#include "layout/painter_utils.h"

int pgvRichTextInsertFile(GvPainterContext* painter, int command, HWND owner) {
  if (command < 3124 || command > 3126) return 0;
  HWND control = pgvRichTextControl(painter, command - 3124);
  if (!control) return 0;
  wchar_t path[257] = L"";
  if (!pgvAskFileName(owner, path, nullptr, 2) || !path[0]) return 0;
  // The file's own name decides: a folder named with a period changes nothing.
  const wchar_t* slash = wcsrchr(path, L'\\');
  const wchar_t* dot = wcsrchr(slash ? slash + 1 : path, L'.');
  std::wstring extension = dot ? dot + 1 : L"";
  for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
  const WPARAM format = extension == L"rtf" ? KXRTC_FILE_RTF : KXRTC_FILE_TEXT;
  const LRESULT answer = SendMessageW(control, KXRTC_MSG_INSERT_FILE, format, reinterpret_cast<LPARAM>(path));
  if (answer == KXRTC_OK) painter->modified = 1;
  return answer == KXRTC_OK ? 1 : -1;
}
