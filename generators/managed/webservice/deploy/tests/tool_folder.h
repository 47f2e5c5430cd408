// What the deployment and build tests share: the managed generators' tool folder (UTF-8 and
// UTF-16 texts, files written and folders removed, a folder of the test's own in which
// kxtoolfake's stand-ins run, a cancel event) and, for the deployment worker's tests, the
// settings of a web service "shop" built in {root}\tmp.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "../../../base/tests/tool_folder_test.h"
#include "deploy/ws_deployment.h"
#include "kxsupport/temp.h"

namespace wstoolfolder {

using namespace kxtoolfolder;

// The folder above with the settings of a web service "shop" on localhost, built in
// {root}\tmp with the log DeployLog.txt and cancelled through the test's event.
class ShopDeploymentTest : public ToolFolderTest {
 protected:
  using ToolFolderTest::ToolFolderTest;

  void SetUp() override {
    ToolFolderTest::SetUp();
    temp_ = root_ + L"\\tmp";
    CreateDirectoryW(temp_.c_str(), nullptr);
    settings_.VirtualDirectoryName = CKX_String(L"shop");
    settings_.logFileName = CKX_String(L"DeployLog.txt");
    settings_.ServerName = CKX_String(L"localhost");
    settings_.tempFolder = CKX_String(temp_.c_str());
    settings_.cancelEvent = cancel_;
  }
  void TearDown() override {
    settings_.cancelEvent = nullptr;
    ToolFolderTest::TearDown();
  }

  std::string DeployLog() const { return kxsupport::ReadFileBytes(temp_ + L"\\DeployLog.txt"); }
  std::string File(const std::wstring& path) const { return kxsupport::ReadFileBytes(path); }
  // {W}, the web application's folder.
  std::wstring W() const { return temp_ + L"\\shop"; }

  std::wstring temp_;
  NVOWebSettings settings_;
};

}  // namespace wstoolfolder
