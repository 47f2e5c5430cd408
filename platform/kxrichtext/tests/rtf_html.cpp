// kxrtc_html IN OUT [IN OUT ...]: loads each UTF-8 file IN into a window of the
// rich-text module and writes the module's HTML form of it to OUT as UTF-8, for the
// Linux-side HTML check. A file the module refuses prints "refused IN" and writes no OUT.
#include <kxrichtext/kxrichtext.h>

#include <kxcommon/kc_pool.h>
#include <kxsupport/utf8.h>

#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>

int wmain(int argc, wchar_t** argv) {
  HMODULE module = LoadLibraryW(KXRTC_MODULE_NAME);
  auto save = module ? reinterpret_cast<KXRTC_SAVE_TO_MEMORY>(
                           reinterpret_cast<void*>(GetProcAddress(module, KXRTC_EXPORT_SAVE_TO_MEMORY)))
                     : nullptr;
  if (!save || argc < 3 || argc % 2 == 0) {
    fprintf(stderr, "usage: kxrtc_html IN OUT [IN OUT ...] (with %ls beside it)\n", KXRTC_MODULE_NAME);
    return 2;
  }
  HWND window = CreateWindowExW(0, KXRTC_WINDOW_CLASS, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!window) return 2;
  int status = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto text = kxsupport::FromUtf8(bytes);
    if (!in.good() && !in.eof()) return 2;
    if (!text || SendMessageW(window, KXRTC_MSG_LOAD_TEXT, 0, reinterpret_cast<LPARAM>(text->c_str())) != KXRTC_OK) {
      printf("refused %ls\n", argv[i]);
      status = 1;
      continue;
    }
    wchar_t* html = save(window, KXRTC_FORMAT_HTML);
    if (!html) return 2;
    std::ofstream out(argv[i + 1], std::ios::binary);
    out << kxsupport::ToUtf8(html);
    KcDelete(html);
    if (!out.good()) return 2;
  }
  DestroyWindow(window);
  return status;
}
