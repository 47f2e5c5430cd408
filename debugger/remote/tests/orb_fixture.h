// A scripted ORB for one test: its script and log files in a fresh folder.
#pragma once

#include <gtest/gtest.h>
#include <oclorb/oclorb.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The ORB finds its files through two environment variables. The process id and the test name in
// the path keep test processes that run side by side apart.
class OrbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string base = std::string(folder) + "kxremote-" + std::to_string(GetCurrentProcessId()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    scriptPath_ = base + ".script";
    logPath_ = base + ".log";
    SetEnvironmentVariableA("KX_OCLORB_SCRIPT", scriptPath_.c_str());
    SetEnvironmentVariableA("KX_OCLORB_LOG", logPath_.c_str());
    ClearLog();
  }
  void TearDown() override {
    DeleteFileA(scriptPath_.c_str());
    DeleteFileA(logPath_.c_str());
  }
  // Writes the script, has the ORB read it again and empties the log.
  void Script(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the ORB reads it.
    std::ofstream(scriptPath_, std::ios::binary) << text;
    OclORBHolder holder{};
    // The result is ignored because a script may make this very call fail, as OclORB_init=5 does.
    OclORB_init(&holder);
    ClearLog();
  }
  // Truncates the file, or creates it empty.
  void ClearLog() { std::ofstream(logPath_, std::ios::binary | std::ios::trunc); }
  std::vector<std::string> LogLines() const {
    std::ifstream in(logPath_, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
  // The reference is used after its ORB is deleted; the caller owns it.
  static OclObjectRef* NewReference() {
    OclEnvironment env{};
    OclORB* orb = new_OclORB(&env, nullptr, nullptr);
    OclObjectRef* ref = OclORB_string_to_object(orb, &env, "iiop://127.0.0.1:2000");
    delete_OclORB(orb);
    return ref;
  }

  std::string scriptPath_;
  std::string logPath_;
};
