// The managed generators' own read-only library reader and the run-time library steps.
//
// KXLibReader reads as much of a library file as deciding "is the run-time library older
// than its library" needs: the trailer of a library appended to an executable, the header,
// the directory tree and each entry's name and time. It stays inside the file and inside
// each node: an offset, a name or an entry that reaches outside ends that part of the
// search, and a node met a second time is not read again, so a damaged tree never loops.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "mg_build_logs.h"

struct RtSession;

namespace kxmg {

class KXLibReader {
 public:
  static constexpr uint32_t kHeaderSize = 4608;
  static constexpr uint32_t kRootOffset = 1536;
  static constexpr uint32_t kNodeSize = 3072;
  static constexpr int kFound = 1;
  static constexpr int kNotFound = 2;
  static constexpr int kReadError = -18;

  // Opens and checks the library (a name without a backslash is searched for first).
  explicit KXLibReader(const std::wstring& path);
  ~KXLibReader();
  KXLibReader(const KXLibReader&) = delete;
  KXLibReader& operator=(const KXLibReader&) = delete;

  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  const std::wstring& Path() const { return path_; }
  uint32_t StartOffset() const { return start_; }
  // The root node's file offset.
  uint32_t RootOffset() const { return start_ + kRootOffset; }

  // Searches the subtree at the node offset: kFound (the entry is remembered), kNotFound,
  // or kReadError for a node that cannot be read. `direction` (may be null) gets the last
  // step: -1 left, 1 right, 0 inside a node.
  int FindLibraryEntry(const std::wstring& name, uint32_t nodeOffset, int* direction);
  // The time of the entry the last successful search found (seconds since 1970, UTC).
  uint32_t FoundEntryTime() const { return foundTime_; }
  // Appends the names of the subtree: a node's entries in order, then its left subtree,
  // then its right one.
  void CollectEntryNames(uint32_t nodeOffset, std::vector<std::wstring>& names);
  // The report, pipeline and query sources (".srd", ".srp", ".srq"), built once.
  const std::vector<std::wstring>& ListReportSources();
  // Whether one of those sources changed after the time.
  bool HasReportSourceNewerThan(const FILETIME& time);

 private:
  // The node at the file offset in `node_`; false when it cannot be read or lies outside
  // the file.
  bool ReadNode(uint32_t offset);
  const uint8_t* Node() const { return nodeIsRoot_ ? header_.data() + kRootOffset : node_.data(); }
  // The terminated UTF-16 name at a byte offset inside the node; false when it does not end
  // inside the node.
  bool NameAt(uint32_t at, std::wstring& name) const;

  std::wstring path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint64_t size_ = 0;
  uint32_t start_ = 0;
  std::vector<uint8_t> header_;
  std::vector<uint8_t> node_;
  uint32_t nodeOffset_ = 0;  // the offset of what node_ holds, 0 for nothing
  bool nodeIsRoot_ = false;
  uint32_t foundTime_ = 0;
  bool sourcesListed_ = false;
  std::vector<std::wstring> sources_;
};

// The run-time library of a library: its file name in the output folder (or the library's
// own path without one), the last character made "d".
std::wstring RuntimeLibraryName(const std::wstring& library, const std::wstring& outputFolder);

// 1 when the run-time library is missing or older than a report source of its library, else 0.
int IsRuntimeLibraryOutdated(const std::wstring& library, const std::wstring& outputFolder);

// What the run-time library steps need besides the messages: the session that builds.
class RuntimeLibrarySink : public BuildMessageSink {
 public:
  virtual RtSession* Session() = 0;
  // The application's library search path, ";" between the libraries, each absolute.
  virtual std::wstring LibrarySearchPath() = 0;
};

// Rebuilds the run-time library of each existing ".kxl" of the list (with `checkDates` only
// the outdated ones). 1 when none needed it or the last build succeeded, else 0 with string
// 125 reported as an error.
int RegenerateRuntimeLibraries(RuntimeLibrarySink& sink, const std::vector<std::wstring>& libraries,
                               const std::wstring& outputFolder, bool checkDates);
// One run-time library from all the libraries, named after `runtimeLibrary`. 1 or 0 as above.
int BuildRuntimeLibraries(RuntimeLibrarySink& sink, const std::vector<std::wstring>& libraries,
                          const std::wstring& runtimeLibrary);
// 1 when every project library (relative ones taken against the target folder) is in the
// application's library search path, any case; else 0 with string 137 in a box
// (interactive) or string 135 reported as an error.
int CheckLibraryList(RuntimeLibrarySink& sink, const std::vector<std::wstring>& libraries, bool interactive);

}  // namespace kxmg
