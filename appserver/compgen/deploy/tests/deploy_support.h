// What the deployment's tests hand it: the generator's state with its interface slots
// answered plainly, a host whose application object finds classes laid out by the test and
// hands out a run-time session, and a listener of the message boxes shown (the generators'
// shared doubles); the scripted ORB's files in a folder of the test's own.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/tests/generator_host.h"
#include "kxdevcore/kxgenerator.h"
#include "kxruntime/rt_generator.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "oclorb/oclorb.h"

namespace deploytest {

// The generator's state, the application object and the message boxes as the generator's
// other tests have them.
using Generator = ocgtest::StateGenerator;
using Application = ocgtest::Application;
using Boxes = ocgtest::Boxes;

// The host, named as the application the deployments are of.
struct Host : ocgtest::Host {
  Host() { hostName = L"bankapp.kxt"; }
};

// The scripted ORB's script and log in a folder of the test's own.
class Orb {
 public:
  Orb() {
    folder_ = kxsupport::FreshTempPath(L"ocgdeploy", L"orb");
    CreateDirectoryW(folder_.c_str(), nullptr);
    script_ = folder_ + L"\\orb.script";
    log_ = folder_ + L"\\orb.log";
    SetEnvironmentVariableW(L"KX_OCLORB_SCRIPT", script_.c_str());
    SetEnvironmentVariableW(L"KX_OCLORB_LOG", log_.c_str());
    Script("");
  }
  ~Orb() {
    DeleteFileW(script_.c_str());
    DeleteFileW(log_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  // Writes the script (the ORB counts the replies from the start of a new text) and empties
  // the log.
  void Script(const std::string& text) {
    std::ofstream(Narrow(script_), std::ios::binary) << "# " << ++scripts_ << "\n" << text;
    OclORB_init(nullptr);
    std::ofstream(Narrow(log_), std::ios::binary | std::ios::trunc);
  }
  // The request lines of the log (of one operation when given).
  std::vector<std::string> Requests(const std::string& operation = std::string()) const {
    std::ifstream in(Narrow(log_), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("orb ", 0) == 0 || line.rfind("log ", 0) == 0) continue;
      if (operation.empty() || line == operation || line.rfind(operation + " ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  const std::wstring& Folder() const { return folder_; }

 private:
  static std::string Narrow(const std::wstring& path) {
    char narrow[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
  }
  std::wstring folder_, script_, log_;
  int scripts_ = 0;
};

// A scripted list of properties: "ulong:N string:NAME string:VALUE ...".
inline std::string Properties(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text = "ulong:" + std::to_string(pairs.size());
  for (const auto& [name, value] : pairs) text += " string:" + name + " string:" + value;
  return text;
}

// A script of one to six replies "OPERATION=VALUE", each drawn at random from the lists.
inline std::string RandomScript(std::mt19937& random, const std::vector<std::string>& operations,
                                const std::vector<std::string>& values) {
  std::string script;
  const int lines = 1 + static_cast<int>(random() % 6);
  for (int l = 0; l < lines; ++l)
    script += operations[random() % operations.size()] + "=" + values[random() % values.size()] + "\n";
  return script;
}

}  // namespace deploytest
