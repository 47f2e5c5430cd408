// The CSS writer: the style document the XHTML element writer builds (root "Stylesheet",
// "rule" elements of "selector" texts and one "declarations" element) as CSS text, one
// rule a line: the selectors joined by ",", then "{", "name:value;" for each declaration
// and "}". A rule without a selector is left out. The text is ASCII: characters beyond
// it are written as CSS escapes, so the files are UTF-8 without a byte-order mark.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "kxcommon/kc_xml.h"

struct GVInstance;

// A style sheet file longer than this is split in two at a line end near its first third.
constexpr size_t GV_CSS_SPLIT_SIZE = 0x2C000;

// A companion file (style sheet or script) written over: a file already there keeps its
// room, is written from its start and ends where the writing ends (a page written again
// to the same place takes its file's room again, not freed and found anew). Open() false:
// it could not be opened.
class GVCompanionFile {
 public:
  explicit GVCompanionFile(const wchar_t* path);
  ~GVCompanionFile();
  GVCompanionFile(const GVCompanionFile&) = delete;
  GVCompanionFile& operator=(const GVCompanionFile&) = delete;

  bool Open() const { return file_ != nullptr; }
  // False once a write has failed; nothing more is written then.
  bool Write(const char* bytes, size_t size);
  // Ends the file after the bytes written and closes it: false when it could not be opened
  // or a write or the close failed.
  bool Close();

 private:
  void* file_ = nullptr;  // the file's handle, null when not open
  bool ok_ = false;
};

// Writes a companion file whole: false when it cannot be opened or written.
bool gvXHTMLWriteFile(const wchar_t* path, const char* bytes, size_t size);

// Selectors of class rules kept as text after the document's own: by the rule's node (its
// IKcXmlNode), the selectors that follow its selector elements, each ended by a zero.
using GVCSSWaitingSelectors = std::unordered_map<const void*, std::wstring>;

// Takes text of the rules as GVCSSWriter::WriteInParts makes them: what it uses it takes off
// the front of `text`; `end` when the rules are complete. A negative status stops the
// writing.
using GVCSSTextTaker = std::function<int32_t(std::wstring* text, bool end)>;

class GVCSSWriter {
 public:
  explicit GVCSSWriter(GVInstance* instance) : instance_(instance) {}

  // The rules as text, lines ended by "\n": 0, or E_FAIL with ErrorCode() set and `text`
  // untouched.
  // `pendingRules` (may be null) are rules after the document's, as the XHTML writer keeps
  // them (GVXHTML10::PendingRules).
  // `waitingSelectors` (may be null) are selectors of the document's rules kept as text
  // (GVXHTML10::WaitingSelectors).
  int32_t WriteToText(IKcXmlDocument* document, std::wstring* text, const std::wstring* pendingRules = nullptr,
                      const GVCSSWaitingSelectors* waitingSelectors = nullptr);
  // The rules WriteToText makes, handed to `take` whenever the text made so far is longer
  // than `chunk` and once more at their end: 0; a negative status `take` answered; or
  // E_FAIL with ErrorCode() set, before anything is handed on, when the document cannot
  // be read.
  int32_t WriteInParts(IKcXmlDocument* document, size_t chunk, const GVCSSTextTaker& take,
                       const std::wstring* pendingRules = nullptr,
                       const GVCSSWaitingSelectors* waitingSelectors = nullptr);
  // The rules into the file at `path` (lines ended by CR LF), the part past the split
  // point into `secondPath` when the file is longer than GV_CSS_SPLIT_SIZE; `secondUsed`
  // tells whether it was. 0, or E_FAIL with ErrorCode() set.
  int32_t WriteToFiles(IKcXmlDocument* document, const wchar_t* path, const wchar_t* secondPath, int* secondUsed,
                       const std::wstring* pendingRules = nullptr,
                       const GVCSSWaitingSelectors* waitingSelectors = nullptr);
  // 139: a file could not be opened; 140: the document could not be read.
  int32_t ErrorCode() const { return errorCode_; }

  // The rules of the document appended to `out`, each line ended by `lineEnd`: false when
  // the document could not be read (what was formatted stays in `out`).
  static bool FormatRules(IKcXmlDocument* document, const char* lineEnd, std::string* out,
                          const std::wstring* pendingRules = nullptr,
                          const GVCSSWaitingSelectors* waitingSelectors = nullptr);
  // The waiting rules alone, in the same form.
  static void FormatPendingRules(const std::wstring& rules, const char* lineEnd, std::string* out);

 private:
  GVInstance* instance_;
  int32_t errorCode_ = 0;
};
