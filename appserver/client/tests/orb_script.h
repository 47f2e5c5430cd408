// The scripted ORB for one client test: its script and log files in a folder of the test's
// own, the ORB's own calls traced.
#pragma once

#include <gtest/gtest.h>
#include <kxoclclient/ocelin_clients.h>
#include <kxruntime/rt_generator.h>
#include <oclorb/oclorb.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

class OrbScript : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "kxoclclient-" + std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryA(folder_.c_str(), nullptr);
    scriptPath_ = folder_ + "\\orb.script";
    logPath_ = folder_ + "\\orb.log";
    SetEnvironmentVariableA("KX_OCLORB_SCRIPT", scriptPath_.c_str());
    SetEnvironmentVariableA("KX_OCLORB_LOG", logPath_.c_str());
    SetEnvironmentVariableA("KX_OCLORB_TRACE", "1");
    Script("");
  }
  void TearDown() override {
    SetEnvironmentVariableA("KX_OCLORB_TRACE", nullptr);
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    DeleteFileA(scriptPath_.c_str());
    DeleteFileA(logPath_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  // Writes the script (read again from its first lines) and empties the log.
  void Script(const std::string& text) {
    // A new text every time, so that the ORB counts the replies from the start.
    std::ofstream(scriptPath_, std::ios::binary) << "# " << ++scripts_ << "\n" << text;
    OclORB_init(nullptr);
    ClearLog();
  }
  void ClearLog() { std::ofstream(logPath_, std::ios::binary | std::ios::trunc); }
  // Every line of the log.
  std::vector<std::string> Log() const {
    std::ifstream in(logPath_, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The request lines (neither the ORB's trace nor its own log lines).
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    for (const std::string& line : Log()) {
      if (line.rfind("orb ", 0) != 0 && line.rfind("log ", 0) != 0) lines.push_back(line);
    }
    return lines;
  }
  // The request lines of one operation.
  std::vector<std::string> Requests(const std::string& operation) const {
    std::vector<std::string> lines;
    for (const std::string& line : Requests()) {
      if (line == operation || line.rfind(operation + " ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  // The arguments of the ORB's traced calls of a function.
  std::vector<std::string> Traced(const std::string& function) const {
    std::vector<std::string> arguments;
    const std::string head = "orb " + function + " ";
    for (const std::string& line : Log()) {
      if (line.rfind(head, 0) == 0) arguments.push_back(line.substr(head.size()));
    }
    return arguments;
  }
  // The ORB blocks the log shows taken and not given back, by type.
  std::map<std::string, int> LeftAllocated() const {
    std::map<std::string, int> left;
    for (const std::string& type : Traced("OclMemory__alloc")) ++left[type];
    for (const std::string& type : Traced("OclMemory__free")) --left[type];
    for (auto it = left.begin(); it != left.end();) it = it->second == 0 ? left.erase(it) : std::next(it);
    return left;
  }
  // A file of the test's folder with these bytes; its path.
  std::wstring File(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "\\" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    files_.push_back(path);
    return std::wstring(path.begin(), path.end());
  }
  std::wstring Missing() const {
    const std::string path = folder_ + "\\missing.bin";
    return std::wstring(path.begin(), path.end());
  }

  std::string folder_;
  std::string scriptPath_;
  std::string logPath_;
  std::vector<std::string> files_;
  int scripts_ = 0;
};

// The text of a string a client returned; the string is released.
inline std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  text->GetText(&value);
  std::wstring result = value ? value : L"";
  text->Release();
  return result;
}
