// Runs a program of the build as a black box, for the tests of our tools (header
// only): the arguments in, standard input fed from a string, standard output and
// the exit code out.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxsupport {

struct ProcessRun {
  DWORD exitCode = 0xFFFFFFFF;  // stays so when the program could not be started
  std::string out;
};

// The folder of the running program, with its trailing separator.
inline std::wstring ProgramDir() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// One argument of a command line as the C runtime splits it again: in double quotes,
// a double quote inside as \" and the backslashes before a quote doubled.
inline std::wstring QuoteArgument(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// Runs `program` with the arguments, feeding `input` to its standard input (closed
// after it) and collecting its standard output; standard error goes to ours. The
// output is read until the program ends (a process it started may hold the pipe
// open longer); a program still running after `limitMs` is ended, its exit code
// is kRunTimedOut and a line saying so ends its output.
constexpr DWORD kRunTimedOut = 0xFFFFFFFE;

inline ProcessRun RunProcess(const std::wstring& program, const std::vector<std::wstring>& args,
                             const std::string& input = {}, DWORD limitMs = 300000) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, inRead, inWrite;
  CreatePipe(&outRead, &outWrite, &inherit, 0);
  CreatePipe(&inRead, &inWrite, &inherit, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  std::wstring command = QuoteArgument(program);
  for (const auto& a : args) command += L" " + QuoteArgument(a);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead;
  si.hStdOutput = outWrite;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  ProcessRun run;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(outWrite);
    CloseHandle(inRead);
    DWORD written = 0;
    if (!input.empty()) WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(inWrite);
    char chunk[4096];
    // Reads what the pipe holds (`got` tells whether there was any); false once it is
    // closed.
    auto drain = [&](bool* got) {
      for (;;) {
        DWORD queued = 0;
        if (!PeekNamedPipe(outRead, nullptr, 0, nullptr, &queued, nullptr)) return false;
        if (queued == 0) return true;
        DWORD n = 0;
        if (!ReadFile(outRead, chunk, queued < sizeof chunk ? queued : sizeof chunk, &n, nullptr) || n == 0)
          return false;
        run.out.append(chunk, n);
        if (got) *got = true;
      }
    };
    const DWORD start = GetTickCount();
    auto left = [&] {
      const DWORD passed = GetTickCount() - start;
      return passed < limitMs ? limitMs - passed : 0;
    };
    bool ended = false;
    bool got = true;
    while (!ended) {
      // A pipe that had output is read again at once; an idle one every 20 ms.
      ended = WaitForSingleObject(pi.hProcess, got ? 0 : 20) == WAIT_OBJECT_0;
      got = false;
      if (!drain(&got)) {
        if (!ended) ended = WaitForSingleObject(pi.hProcess, left()) == WAIT_OBJECT_0;
        break;
      }
      if (!ended && left() == 0) break;
    }
    if (!ended) {
      TerminateProcess(pi.hProcess, kRunTimedOut);
      WaitForSingleObject(pi.hProcess, 10000);
    }
    drain(nullptr);
    if (!ended) run.out += "\n[the program did not end within " + std::to_string(limitMs / 1000) + " s]\n";
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  } else {
    CloseHandle(outWrite);
    CloseHandle(inRead);
    CloseHandle(inWrite);
  }
  CloseHandle(outRead);
  return run;
}

}  // namespace kxsupport
