// kx_add_test: OLESERVER
// The link container of an OLE control over the test server's KxTest.Link: an inserted
// object is embedded and shows no link; saved and loaded again it is linked and answers
// the links protocol (its source, update options, a new source, cancelling); through
// gvtool a fresh process answers it for a report file's object.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/ole_links.h"
#include "ole/tests/ole_test_server.h"

namespace {

const wchar_t kSource[] = L"C:\\kxtest\\link.txt";

class OleLinks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    pool_ = KcPoolCreate(0);
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    links_ = new KXIOLEUILINKCONTAINER(control_);
  }
  void TearDown() override {
    links_->Release();
    control_->Delete();
    KcPoolDestroy(pool_);
    roiDetachThread();
  }
  // The control holds a KxTest.Link loaded from its own saved block: a link.
  void LoadLink() {
    ASSERT_EQ(control_->InsertNew(L"KxTest.Link"), 0);
    KXOLEDATABLOCK* block = nullptr;
    ASSERT_EQ(control_->SaveToBlock(pool_, nullptr, &block), 0);
    ASSERT_EQ(control_->LoadFromBlock(block), 0);
    ASSERT_EQ(control_->linkKind, 1);
  }
  // GetLinkSource's name and file-name length; the result in `hr`.
  std::wstring Source(HRESULT* hr, ULONG* fileLength = nullptr, std::wstring* full = nullptr) {
    LPWSTR name = nullptr, fullType = nullptr, shortType = nullptr;
    ULONG length = 99;
    BOOL available = TRUE, selected = TRUE;
    *hr = links_->GetLinkSource(1, &name, &length, &fullType, &shortType, &available, &selected);
    std::wstring text = name ? name : L"";
    if (fileLength) *fileLength = length;
    if (full) *full = fullType ? fullType : L"";
    CoTaskMemFree(name);
    CoTaskMemFree(fullType);
    CoTaskMemFree(shortType);
    return text;
  }

  KCPOOL pool_ = nullptr;
  KXOLECONTROL* control_ = nullptr;
  KXIOLEUILINKCONTAINER* links_ = nullptr;
};

TEST_F(OleLinks, OneLinkIsListedAndAnEmbeddedObjectAnswersNone) {
  EXPECT_EQ(links_->GetNextLink(0), 1u);
  EXPECT_EQ(links_->GetNextLink(1), 0u);
  // A new object of a link class is embedded until it is saved and loaded again.
  ASSERT_EQ(control_->InsertNew(L"KxTest.Link"), 0);
  EXPECT_EQ(control_->linkKind, 0);
  DWORD options = 0;
  ULONG eaten = 0;
  HRESULT hr = S_OK;
  EXPECT_EQ(Source(&hr), L"");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(links_->SetLinkUpdateOptions(1, OLEUPDATE_ONCALL), E_FAIL);
  EXPECT_EQ(links_->GetLinkUpdateOptions(1, &options), E_FAIL);
  EXPECT_EQ(links_->SetLinkSource(1, const_cast<LPWSTR>(kSource), 18, &eaten, FALSE), E_FAIL);
  EXPECT_EQ(links_->UpdateLink(1, FALSE, FALSE), E_FAIL);
  EXPECT_EQ(links_->CancelLink(1), E_FAIL);
  EXPECT_EQ(links_->OpenLinkSource(7), S_OK);
}

TEST_F(OleLinks, ALoadedLinkAnswersTheLinksProtocol) {
  LoadLink();
  HRESULT hr = E_FAIL;
  ULONG fileLength = 0;
  std::wstring full;
  EXPECT_EQ(Source(&hr, &fileLength, &full), kSource);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(fileLength, wcslen(kSource));
  EXPECT_EQ(full, L"KX Test Link");
  // Only link 1 exists.
  EXPECT_EQ(links_->CancelLink(2), E_FAIL);

  DWORD options = 0;
  EXPECT_EQ(links_->GetLinkUpdateOptions(1, &options), S_OK);
  EXPECT_EQ(options, static_cast<DWORD>(OLEUPDATE_ALWAYS));
  EXPECT_EQ(links_->SetLinkUpdateOptions(1, OLEUPDATE_ONCALL), S_OK);
  EXPECT_EQ(links_->GetLinkUpdateOptions(1, &options), S_OK);
  EXPECT_EQ(options, static_cast<DWORD>(OLEUPDATE_ONCALL));
  EXPECT_EQ(links_->UpdateLink(1, FALSE, FALSE), S_OK);

  // A new source without validation: a file moniker, and an item after the file part.
  ULONG eaten = 0;
  wchar_t other[] = L"C:\\kxtest\\other.txt";
  EXPECT_EQ(links_->SetLinkSource(1, other, 0, &eaten, FALSE), S_FALSE);
  EXPECT_EQ(Source(&hr, &fileLength), other);
  EXPECT_EQ(fileLength, wcslen(other));
  wchar_t withItem[] = L"C:\\kxtest\\other.txt\\sheet1";
  EXPECT_EQ(links_->SetLinkSource(1, withItem, 19, &eaten, FALSE), S_FALSE);
  const std::wstring named = Source(&hr, &fileLength);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(fileLength, 19u);
  EXPECT_EQ(named.substr(0, 19), other);
  EXPECT_NE(named.find(L"sheet1"), std::wstring::npos) << std::string(named.begin(), named.end());
  // A source that cannot be bound is no available source.
  wchar_t missing[] = L"C:\\kxtest\\no such file.txt";
  EXPECT_EQ(links_->SetLinkSource(1, missing, 0, &eaten, TRUE), S_FALSE);

  // Cancelled, the link has no source left.
  EXPECT_EQ(links_->CancelLink(1), S_OK);
  EXPECT_EQ(Source(&hr), L"");
  EXPECT_TRUE(FAILED(hr));
}

// gvtool as a host: the links of a report file's object in a fresh process.
TEST_F(OleLinks, AReportFilesLinkIsReloadedAsALink) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring report = std::wstring(folder) + L"kx_ole_links.srd",
                     qfr = std::wstring(folder) + L"kx_ole_links.qfr";
  const char text[] =
      "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      "header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
      "ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n";
  FILE* f = _wfopen(report.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(text, 1, strlen(text), f);
  fclose(f);
  EXPECT_EQ(kxsupport::RunProcess(tool, {report, L"--ole-links", L"o", L"--ole-insert", L"o", L"KxTest.Link",
                                         L"--ole-info", L"o", L"--ole-links", L"o", L"--save-storage", qfr})
                .out,
            "-\n0\n1\t0\t0\tKX Test Link\n1\t0x80004005\t\n0\n");
  EXPECT_EQ(kxsupport::RunProcess(tool, {report, L"--ole-allow", L"KxTest.Link", L"--load-qfr", qfr, L"--ole-info",
                                         L"o", L"--ole-links", L"o"})
                .out,
            "1\n1 0\n1\t0\t1\tKX Test Link\n1\t0x00000000\tC:\\kxtest\\link.txt\n");
  DeleteFileW(report.c_str());
  DeleteFileW(qfr.c_str());
}

}  // namespace
