// SccDiff: a local file against its archive copy, silently (white space outside quotes
// ignored) or in the visual difference utility the user configured.
#include <cctype>
#include <cstring>
#include <vector>

#include "fileshare_internal.h"

namespace fileshare {

namespace {

// Shared by the message boxes with which VisualDiff refuses to start the utility.
const char kFailureCaption[] = "Compare Differences Failure";

// The bytes of a file but its last, without tabs, line ends, NUL bytes and blanks
// outside quotes, read in pieces.
class NormalizedReader {
 public:
  // An empty file must not have 1 taken off its size, as the unsigned count would wrap round to a
  // huge number.
  NormalizedReader(HANDLE file, uint64_t size) : file_(file), left_(size ? size - 1 : 0) {}

  // The next kept byte; false at the end (or on a failed read, `failed` set).
  bool Next(char* byte) {
    for (;;) {
      if (at_ == buffer_.size()) {
        if (!left_) return false;
        buffer_.resize(static_cast<size_t>(left_ < 65536 ? left_ : 65536));
        DWORD read = 0;
        // A read of zero bytes while some are still expected means the file got shorter after its
        // size was taken, and counts as a failure.
        if (!ReadFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &read, nullptr) || !read) {
          failed = true;
          return false;
        }
        // A read may return less than asked for; the buffer shrinks to what came, and the rest is
        // fetched next time round.
        buffer_.resize(read);
        left_ -= read;
        at_ = 0;
      }
      const char c = buffer_[at_++];
      // Dropped inside quotes as well; only blanks depend on the quote state.
      if (c == '\t' || c == '\r' || c == '\n' || c == '\0') continue;
      if (c == '\'') single_ = !single_;
      if (c == '"') double_ = !double_;
      // The line a = "x y" is compared as a="x y". The quote state lives in the reader, so it
      // carries over from one piece and one line to the next.
      if (c == ' ' && !single_ && !double_) continue;
      *byte = c;
      return true;
    }
  }

  // Tells a failed read from a normal end, as Next returns false for both.
  bool failed = false;

 private:
  HANDLE file_;
  uint64_t left_;
  std::vector<char> buffer_;
  size_t at_ = 0;
  bool single_ = false, double_ = false;
};

HANDLE OpenShared(const std::string& path) {
  // Sharing for reading only: the open fails while another program has the file open for writing.
  return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool Missing(DWORD error) {
  return error == 0 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE;
}

SCCRTN SilentDiff(const std::string& archive, const std::string& local) {
  HANDLE archived = OpenShared(archive);
  if (archived == INVALID_HANDLE_VALUE)
    return Missing(GetLastError()) ? SCC_E_FILENOTCONTROLLED : SCC_E_NONSPECIFICERROR;
  HANDLE working = OpenShared(local);
  if (working == INVALID_HANDLE_VALUE) {
    // Saved before CloseHandle, which may overwrite the last error.
    const DWORD error = GetLastError();
    CloseHandle(archived);
    return Missing(error) ? SCC_E_FILENOTEXIST : SCC_E_NONSPECIFICERROR;
  }
  LARGE_INTEGER archivedSize{}, workingSize{};
  SCCRTN result = SCC_OK;
  if (!GetFileSizeEx(archived, &archivedSize) || !GetFileSizeEx(working, &workingSize)) {
    result = SCC_E_ACCESSFAILURE;
  } else if (archivedSize.QuadPart - workingSize.QuadPart > 10 || workingSize.QuadPart - archivedSize.QuadPart > 10) {
    // Sizes more than 10 bytes apart settle the result without reading: 100 against 111 differs,
    // 100 against 110 is compared byte by byte.
    result = SCC_I_FILEDIFFERS;
  } else {
    NormalizedReader a(archived, static_cast<uint64_t>(archivedSize.QuadPart));
    NormalizedReader b(working, static_cast<uint64_t>(workingSize.QuadPart));
    for (;;) {
      // Reset for each pair, so two readers that end together compare as equal.
      char x = 0, y = 0;
      const bool moreA = a.Next(&x), moreB = b.Next(&y);
      // Checked before the comparison, or a read error would pass for the end of a file and be
      // reported as a difference.
      if (a.failed || b.failed) {
        result = SCC_E_ACCESSFAILURE;
        break;
      }
      if (moreA != moreB || x != y) {
        result = SCC_I_FILEDIFFERS;
        break;
      }
      if (!moreA) break;
    }
  }
  CloseHandle(archived);
  CloseHandle(working);
  return result;
}

// Falls back to the path as given when Windows has no short form for it, for instance because the
// file doesn't exist.
std::string ShortForm(const std::string& path) {
  const DWORD needed = GetShortPathNameA(path.c_str(), nullptr, 0);
  if (!needed) return path;
  std::string shortPath(needed, '\0');
  const DWORD length = GetShortPathNameA(path.c_str(), shortPath.data(), needed);
  if (!length || length >= needed) return path;
  shortPath.resize(length);
  return shortPath;
}

// Bits 1 and 8 together turn C:\a b.srd into a blank followed by "C:\a b.srd" in double quotes.
std::string Argument(const std::string& path, unsigned bits) {
  std::string argument = (bits & 8) ? " " : "";
  if (bits & 1) argument += '"';
  argument += (bits & 4) ? ShortForm(path) : path;
  if (bits & 1) argument += '"';
  return argument;
}

// The command's two " %s" places, after `from`, each replaced by its text as it is.
std::string FillPlaces(const std::string& command, size_t from, const std::string& first, const std::string& second) {
  std::string out = command.substr(0, from);
  int filled = 0;
  for (size_t i = from; i < command.size();) {
    if (filled < 2 && i + 2 < command.size() && command[i] == ' ' && command[i + 1] == '%' &&
        tolower(static_cast<unsigned char>(command[i + 2])) == 's') {
      out += ' ';
      // Inserted text isn't searched again, so a file name that itself holds " %s" stays whole.
      out += filled++ == 0 ? first : second;
      i += 3;
    } else {
      out += command[i++];
    }
  }
  return out;
}

// Must recognise places exactly as FillPlaces does: a blank, a percent sign and an s of either
// case. "cmp.exe %S %s" counts 2 from the start.
int CountPlacesFrom(const std::string& command, size_t from) {
  int count = 0;
  for (size_t i = from; i + 2 < command.size();) {
    if (command[i] == ' ' && command[i + 1] == '%' && tolower(static_cast<unsigned char>(command[i + 2])) == 's') {
      ++count;
      i += 3;
    } else {
      ++i;
    }
  }
  return count;
}

// Checks the configured command, fills in both paths, starts the utility and waits for it. A
// refusal shows its own message box and still returns SCC_OK.
SCCRTN VisualDiff(HWND window, const std::string& archive, const std::string& local) {
  std::string command;
  unsigned bits = 0;
  if (!ReadDiffSettings(&command, &bits)) {
    const std::string text = LoadText(15) + " " + kProviderKey + "\\" + "SccDiffUtil" + "." + "  " + LoadText(20);
    MessageBoxA(window, text.c_str(), kFailureCaption, MB_OK);
    return SCC_OK;
  }
  const std::string archivePath = ShortOfLongPath(archive);
  // A double quote within a path would end a quoted argument early and shift the ones after it.
  if (local.find('"') != std::string::npos || archivePath.find('"') != std::string::npos) {
    MessageBoxA(window, ("A file name holds a double quote: " + local).c_str(), kFailureCaption, MB_OK);
    return SCC_OK;
  }
  if (CountFilePlaces(command) != 2) {
    MessageBoxA(window, LoadText(14).c_str(), kFailureCaption, MB_OK);
    return SCC_OK;
  }
  // The utility's path ends at the first blank after its last backslash.
  const size_t slash = command.rfind('\\');
  // In "C:\Program Files\Cmp\cmp.exe /x %s %s" the search starts at the backslash before cmp.exe,
  // so the blank in "Program Files" doesn't end the path.
  const size_t blank = command.find(' ', slash == std::string::npos ? 0 : slash);
  std::string program = command.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : command.substr(blank + 1);
  // Surrounding quotes come off because CreateProcess takes the bare path as its first argument;
  // the command line gets them back when the path has a blank.
  if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
    program = program.substr(1, program.size() - 2);
  if (program.find('"') != std::string::npos) {
    MessageBoxA(window, ("A file name holds a double quote: " + program).c_str(), kFailureCaption, MB_OK);
    return SCC_OK;
  }
  if (bits & 4) program = ShortForm(program);
  const std::string quotedProgram = program.find(' ') != std::string::npos ? "\"" + program + "\"" : program;
  const std::string templateText = quotedProgram + " " + rest;
  // Counted again behind the program, since FillPlaces starts there and a place within the
  // program's own path would never be filled.
  if (CountPlacesFrom(templateText, quotedProgram.size()) != 2) {
    MessageBoxA(window, LoadText(14).c_str(), kFailureCaption, MB_OK);
    return SCC_OK;
  }
  const std::string localArgument = Argument(local, bits), archiveArgument = Argument(archivePath, bits);
  // Bit 2 puts the local file first; otherwise the archive copy comes first.
  std::string line = (bits & 2) ? FillPlaces(templateText, quotedProgram.size(), localArgument, archiveArgument)
                                : FillPlaces(templateText, quotedProgram.size(), archiveArgument, localArgument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                     CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process)) {
    // Holds up the calling thread until the user closes the utility.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return SCC_OK;
}

}  // namespace

SCCRTN Diff(ProviderContext& context, HWND window, const char* name, long flags) {
  std::string archive;
  // Passing true makes missing archive folders even though this is only a comparison.
  if (ArchivePath(context, name, true, &archive) != SCC_OK) return SCC_E_ACCESSFAILURE;
  // Any nonzero flag selects the silent comparison. ArchivePath has already refused a name that
  // FullPath can't resolve, so the long path is never built from an empty one.
  if (flags) return SilentDiff(archive, LongPath(FullPath(name)));
  return VisualDiff(window, archive, name);
}

}  // namespace fileshare
