// What the assembly deployment, setup and build tests share: the managed generators' tool
// folder, and the settings of an assembly "Shop" (shop.dll) built in {root}\tmp with the
// deployment log DeployLog.txt and a model of one library with the object n_orders (class
// Orders) whose function total is selected.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../../../base/tests/tool_folder_test.h"
#include "kxsupport/temp.h"
#include "model/as_model.h"
#include "settings/as_settings.h"

namespace astoolfolder {

using namespace kxtoolfolder;

// A model of one library `library` with the object n_orders (class Orders) and its function
// total (signature "LD", method name Total), selected.
inline NVOsInfo* OneObjectModel(const std::wstring& library) {
  NVOsInfo* model = new NVOsInfo;
  model->kxls.resize(1);
  model->kxlCount = 1;
  KXLInfo& kxl = model->kxls[0];
  kxl.libraryName = CKX_String(library.c_str());
  kxl.nvos.resize(1);
  kxl.nvoCount = 1;
  NVOInfo& nvo = kxl.nvos[0];
  nvo.name = CKX_String(L"n_orders");
  nvo.className = CKX_String(L"Orders");
  nvo.kxl = &kxl;
  nvo.funcs.resize(1);
  nvo.funcCount = 1;
  FuncInfo& func = nvo.funcs[0];
  func.name = CKX_String(L"total");
  func.returnType = CKX_String(L"long");
  func.prototype = CKX_String(L"public function long total () returns long");
  func.signature = CKX_String(L"LD");
  func.messageName = CKX_String(L"Total");
  func.selected = 1;
  func.nvo = &nvo;
  return model;
}

// The folder of the test's own with the settings of the assembly Shop built in {root}\tmp.
class ShopAssemblyTest : public ToolFolderTest {
 protected:
  using ToolFolderTest::ToolFolderTest;

  void SetUp() override {
    ToolFolderTest::SetUp();
    temp_ = root_ + L"\\tmp";
    CreateDirectoryW(temp_.c_str(), nullptr);
    settings_.logFileName = CKX_String(L"DeployLog.txt");
    settings_.tempFolder = CKX_String(temp_.c_str());
    settings_.Namespace = CKX_String(L"Shop");
    settings_.AssemblyFileName = CKX_String(L"shop.dll");
    settings_.targetFile = CKX_String(L"c:\\app\\shop.kxt");
    settings_.productVersionText = CKX_String(L"1.0.0.1");
    settings_.fileVersionText = CKX_String(L"1.0.0.1");
    settings_.cancelEvent = cancel_;
    settings_.SetModel(OneObjectModel(L"c:\\app\\shop.kxl"));
  }
  void TearDown() override {
    settings_.cancelEvent = nullptr;
    ToolFolderTest::TearDown();
  }

  std::string DeployLog() const { return kxsupport::ReadFileBytes(temp_ + L"\\DeployLog.txt"); }
  std::string File(const std::wstring& path) const { return kxsupport::ReadFileBytes(path); }

  std::wstring temp_;
  NVOAssSettings settings_;
};

}  // namespace astoolfolder
