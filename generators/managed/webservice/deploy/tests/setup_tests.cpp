// The setup package through WiX: the patch of the WiX sources (a table of texts), the two
// batch files read back from disk, and a package build that Wine's command interpreter runs
// for real over kxtoolfake's heat, candle and light in a folder of the test's own. With
// KX_SETUP_DIR set, the package test leaves the patched sources and the staged folder there
// for the Linux-side check that compiles them with wixl (setup_check.py).
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <set>
#include <string>
#include <thread>

#include "deploy/tests/tool_folder.h"
#include "deploy/ws_deployment.h"
#include "kxsupport/temp.h"

namespace {

using namespace wstoolfolder;

// The GUIDs (8-4-4-4-12 hexadecimal digits) the text holds in the attribute Guid= or Id=.
std::set<std::string> Guids(const std::string& text) {
  // The set merges equal values, so its size counts distinct GUIDs: a patch that gave two
  // placeholders the same GUID would come out one short.
  std::set<std::string> found;
  // Every quote is tried as an opening one, closing quotes included; the shape test below sorts
  // out the false starts.
  for (size_t at = 0; (at = text.find('"', at)) != std::string::npos; ++at) {
    // Near the end of the text substr gives fewer than 36 characters. The size test must stay in
    // front of the compare: with all 36 present, at + 37 is at most the text's length, a position
    // compare accepts, while a larger one would throw.
    const std::string candidate = text.substr(at + 1, 36);
    bool guid = candidate.size() == 36 && text.compare(at + 37, 1, "\"") == 0;
    // The flag is part of the loop condition, so the first wrong character ends the test. The
    // dashes at 8, 13, 18 and 23 separate the groups of 8, 4, 4, 4 and 12 digits.
    for (size_t i = 0; guid && i < 36; ++i)
      guid = (i == 8 || i == 13 || i == 18 || i == 23) ? candidate[i] == '-' : isxdigit(candidate[i]) != 0;
    if (guid) found.insert(candidate);
  }
  return found;
}

TEST(WixPatch, EveryPlaceholderGetsItsOwnGuidAndTheNamesTheirValues) {
  // New GUIDs differ from run to run, so a row gives the text with "G" in their place and their
  // number apart. The rows without any "<" expect an empty result, since nothing up to the first
  // "<" is kept.
  const struct {
    const char* text;
    bool productList;
    const char* patched;  // with "G" for each new GUID
    size_t guids;
  } cases[] = {
      {"\xEF\xBB\xBF<a Guid=\"PUT-GUID-HERE\"/><b Guid=\"PUT-GUID-HERE\"/><c Guid=\"PUT-GUID-HERE\"/>", true,
       "<a Guid=\"G\"/><b Guid=\"G\"/><c Guid=\"G\"/>", 3},
      {"<DirectoryRef Id=\"TARGETDIR\"><x Id=\"TARGETDIR\" Source=\"SourceDir\\a\"/><y Source=\"SourceDir\\b\"/>", true,
       "<DirectoryRef Id=\"INSTALLDIR\"><x Id=\"TARGETDIR\" Source=\"_setup_\\a\"/><y Source=\"_setup_\\b\"/>", 0},
      {"junk before <Product Name=\"$ProductName$\" Version=\"$Version$\" Manufacturer=\"$Company$\">"
       "<Directory Name=\"$VirtualDirectory$\" Id=\"TARGETDIR\" Source=\"SourceDir\"/>",
       false,
       "<Product Name=\"shop\" Version=\"1.0.0\" Manufacturer=\"Norrant\"><Directory Name=\"shop\" Id=\"TARGETDIR\" "
       "Source=\"SourceDir\"/>",
       0},
      // A source without placeholders is written back as it was from its first "<" on.
      {"\xFF\xFE<Wix>\r\n  <Fragment />\r\n</Wix>\r\n", false, "<Wix>\r\n  <Fragment />\r\n</Wix>\r\n", 0},
      {"no markup at all", false, "", 0},
      {"", true, "", 0},
  };
  // In the second row "TARGETDIR" stands twice and only the first becomes "INSTALLDIR", while both
  // "SourceDir" become "_setup_". The third row passes false for productList, so there "TARGETDIR"
  // and "SourceDir" stay and the four $ names are filled in instead.
  for (const auto& c : cases) {
    const std::string patched = KXCSTRANSDeployment::PatchWixText(c.text, c.productList, "_setup_", "shop");
    // Taken before the GUIDs are replaced by "G" below; the first row must give 3 here, one for
    // each placeholder.
    const std::set<std::string> guids = Guids(patched);
    EXPECT_EQ(guids.size(), c.guids) << c.text;
    std::string shown = patched;
    // The inner search starts from the front each time and still ends, because "G" can never form
    // part of another match and each pass removes one occurrence.
    for (const std::string& guid : guids)
      for (size_t at; (at = shown.find(guid)) != std::string::npos;) shown.replace(at, guid.size(), "G");
    EXPECT_EQ(shown, c.patched) << c.text;
  }
}

// A folder of the test's own: KXNET_HOME with the WiX fakes and the installation's files,
// the settings of a web service "shop" built in {root}\tmp, and its built web application.
class SetupTest : public ShopDeploymentTest {
 protected:
  SetupTest() : ShopDeploymentTest(L"wsp") {}

  void SetUp() override {
    // Must run first: the folders below are built from root_ and temp_, and the base makes the
    // temporary folder itself.
    ShopDeploymentTest::SetUp();
    home_ = root_ + L"\\kxnet";
    keep_ = root_ + L"\\keep";
    // CreateDirectoryW makes one level at a time, so each parent stands in the list before its
    // children.
    for (const std::wstring& folder : {home_, home_ + L"\\bin", home_ + L"\\kxmsi", home_ + L"\\kxmsi\\Bitmaps", keep_,
                                       temp_ + L"\\shop", temp_ + L"\\shop\\bin", temp_ + L"\\shop_root",
                                       temp_ + L"\\shop_root\\file", temp_ + L"\\shop_root\\file\\common"})
      CreateDirectoryW(folder.c_str(), nullptr);
    // The fakes take the names of the real tools in KXNET_HOME\bin, where the batch files call
    // them. A failed copy ends the setup here, as no test could run a package build without them.
    for (const wchar_t* tool : {L"heat", L"candle", L"light"})
      ASSERT_TRUE(CopyFake(tool, home_ + L"\\bin\\" + tool + L".exe"));
    WriteBytes(home_ + L"\\bin\\ws_sourcefile.wxs", kSourceTemplate);
    // The compile batch copies these files or names them on a command line; their content is never
    // looked at.
    for (const wchar_t* file : {L"wixui_installdir.wxs", L"License.rtf", L"MsiCA.dll", L"wixui_en-us.wxl"})
      WriteBytes(home_ + L"\\bin\\" + file, "installation file");
    WriteBytes(home_ + L"\\kxmsi\\Bitmaps\\banner.bmp", "bitmap");
    WriteBytes(temp_ + L"\\shop\\Shop.asmx", "<%@ WebService %>");
    WriteBytes(temp_ + L"\\shop\\bin\\shop.dll", "assembly");
    WriteBytes(temp_ + L"\\shop_root\\file\\common\\data.txt", "data");
    // The batch lines hold %KXNET_HOME% unexpanded, so this variable decides which tools and
    // installation files they reach.
    _wputenv_s(L"KXNET_HOME", home_.c_str());
    // The constructor of the deployment copies this flag, so it has to be set before a test makes
    // the object; with it Deploy goes to BuildSetupPackage.
    settings_.BuildSetupFile = 1;
  }

  // The template holds two GUID placeholders, the product's Id and its UpgradeCode, and begins
  // with a UTF-8 mark that the patch has to drop. Its "TARGETDIR" and "SourceDir" must survive, as
  // they are replaced in the product list only.
  static constexpr const char* kSourceTemplate =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\r\n"
      "  <Product Id=\"PUT-GUID-HERE\" Name=\"$ProductName$\" Language=\"1033\" Version=\"$Version$\" "
      "Manufacturer=\"$Company$\" UpgradeCode=\"PUT-GUID-HERE\">\r\n"
      "    <Package InstallerVersion=\"200\" Compressed=\"yes\" />\r\n"
      "    <Media Id=\"1\" Cabinet=\"product.cab\" EmbedCab=\"yes\" />\r\n"
      "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\r\n"
      "      <Directory Id=\"ProgramFilesFolder\">\r\n"
      "        <Directory Id=\"INSTALLDIR\" Name=\"$VirtualDirectory$\" />\r\n"
      "      </Directory>\r\n"
      "    </Directory>\r\n"
      "    <Feature Id=\"Main\" Level=\"1\"><ComponentGroupRef Id=\"MyGroup\" /></Feature>\r\n"
      "  </Product>\r\n"
      "</Wix>\r\n";
  // What heat makes of _setup_ (its fragment of the component group MyGroup).
  static constexpr const char* kHarvested =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\r\n"
      "  <Fragment>\r\n"
      "    <DirectoryRef Id=\"TARGETDIR\">\r\n"
      "      <Directory Id=\"dir_root\" Name=\"shop_root\"><Directory Id=\"dir_file\" Name=\"file\">"
      "<Directory Id=\"dir_common\" Name=\"common\">\r\n"
      "        <Component Id=\"cmp_data\" Guid=\"PUT-GUID-HERE\"><File Id=\"fil_data\" KeyPath=\"yes\" "
      "Source=\"SourceDir\\shop_root\\file\\common\\data.txt\" /></Component>\r\n"
      "      </Directory></Directory></Directory>\r\n"
      "      <Directory Id=\"dir_shop\" Name=\"shop\">\r\n"
      "        <Component Id=\"cmp_asmx\" Guid=\"PUT-GUID-HERE\"><File Id=\"fil_asmx\" KeyPath=\"yes\" "
      "Source=\"SourceDir\\shop\\Shop.asmx\" /></Component>\r\n"
      "        <Directory Id=\"dir_bin\" Name=\"bin\">\r\n"
      "          <Component Id=\"cmp_dll\" Guid=\"PUT-GUID-HERE\"><File Id=\"fil_dll\" KeyPath=\"yes\" "
      "Source=\"SourceDir\\shop\\bin\\shop.dll\" /></Component>\r\n"
      "        </Directory>\r\n"
      "      </Directory>\r\n"
      "    </DirectoryRef>\r\n"
      "  </Fragment>\r\n"
      "  <Fragment>\r\n"
      "    <ComponentGroup Id=\"MyGroup\"><ComponentRef Id=\"cmp_data\" /><ComponentRef Id=\"cmp_asmx\" />"
      "<ComponentRef Id=\"cmp_dll\" /></ComponentGroup>\r\n"
      "  </Fragment>\r\n"
      "</Wix>\r\n";

  // home_ stands for the installation. keep_ lies outside the temporary folder, so that what the
  // fakes copy there outlives the cleanup after a successful build.
  std::wstring home_, keep_;
};

// The batch files are written in text mode and read back as bytes, so each line ends in CR LF.
std::string P(const std::string& line) { return line + "\r\n"; }

TEST_F(SetupTest, TheHarvestAndCompileBatchesAsWritten) {
  // This library is never created. The expected text names lib1.kxd, the file with the same base
  // name, and not the .kxl of the settings.
  const std::wstring lib1 = root_ + L"\\lib1.kxl";
  // The three lists belong together by index: a single file, a folder with its subfolders (flag 1,
  // so /E appears) and a folder without them (flag 0). They are filled before the deployment is
  // made, because its constructor takes their sizes.
  settings_.ResourceFiles = {CKX_String(L"C:\\res\\a.txt"), CKX_String(L"C:\\data\\"), CKX_String(L"C:\\flat\\")};
  settings_.resourceFolders = {CKX_String(L"C:\\res"), CKX_String(L"C:\\data"), CKX_String(L"C:\\flat")};
  settings_.resourceSubfolders = {0, 1, 0};
  // mscorlib.dll has no line in the expected batch. The other name shows the percent sign doubled,
  // since a batch file would otherwise take it as the start of a variable.
  settings_.AssemblyFiles = {CKX_String(L"C:\\x\\mscorlib.dll"), CKX_String(L"C:\\x\\My 100%.dll")};
  settings_.Win32DllFiles = {CKX_String(L"C:\\n\\native.dll")};
  settings_.KXLibraryFiles = {CKX_String(lib1.c_str())};
  KXCSTRANSDeployment deployment(&settings_);
  // Short forms for the expected text: w is the web application's folder, g the common folder of
  // the virtual file system, reached from w through "..". Behind g the drive loses its colon, so
  // "C:\res" becomes "C\res".
  const std::string w = Utf8(temp_) + "\\shop", g = w + "\\..\\shop_root\\file\\common\\";
  deployment.WriteWixHarvestScript(temp_ + L"\\mymkmsi.bat");
  // The library's runtime library is listed whether it exists or not.
  EXPECT_EQ(
      File(temp_ + L"\\mymkmsi.bat"),
      P("xcopy /H /D /Y \"C:\\res\\a.txt\" \"" + g + "C\\res\\\"") +
          P("xcopy /H /E /D /Y \"C:\\data\\*.*\" \"" + g + "C\\data\\\"") +
          P("xcopy /H /D /Y \"C:\\flat\\*.*\" \"" + g + "C\\flat\\\"") +
          P("xcopy /H /D /Y \"C:\\x\\My 100%%.dll\" \"" + w + "\\bin\\\"") +
          P("xcopy /H /D /Y \"" + Utf8(root_) + "\\lib1.kxd\" \"" + g + "c\\~pl_\\\"") +
          P("xcopy /H /D /Y \"C:\\n\\native.dll\" \"" + w + "\\bin\\\"") +
          P("if not exist \"" + w + "\\..\\_setup_\\\" mkdir \"" + w + "\\..\\_setup_\\\"") +
          P("xcopy /D /Y /E \"" + w + "\\..\\shop_root\\*.*\" \"" + w + "\\..\\_setup_\\shop_root\\\"") +
          P("xcopy /D /Y /E \"" + w + "\\..\\shop\\*.*\" \"" + w + "\\..\\_setup_\\shop\\\"") +
          P(" xcopy /D /Y \"%KXNET_HOME%\\bin\\ws_sourcefile.wxs\"") + P("rename ws_sourcefile.wxs sourcefile.wxs ") +
          P("\"%KXNET_HOME%\\bin\\heat.exe\" dir _setup_ -srd  -gg -sfrag -scom -sreg -suid -cg MyGroup -template "
            "fragment -out productlist.wxs"));
  deployment.WriteWixCompileScript(temp_ + L"\\compilewix.bat");
  EXPECT_EQ(File(temp_ + L"\\compilewix.bat"),
            P("xcopy /D /Y \"%KXNET_HOME%\\bin\\wixui_installdir.wxs\"") +
                P("xcopy /D /Y \"%KXNET_HOME%\\kxmsi\\Bitmaps\\*.*\" Bitmaps\\") +
                P("xcopy /D /Y \"%KXNET_HOME%\\bin\\License.rtf\"") +
                P("xcopy /D /Y \"%KXNET_HOME%\\bin\\MsiCA.dll\"") +
                P("\"%KXNET_HOME%\\bin\\candle\" -fips wixui_installdir.wxs sourcefile.wxs productlist.wxs ") +
                P("\"%KXNET_HOME%\\bin\\light\" wixui_installdir.wixobj sourcefile.wixobj productlist.wixobj  -ext "
                  "WixUIExtension -ext WixIIsExtension -loc \"%KXNET_HOME%\\bin\\wixui_en-us.wxl\"  -out shop.msi"));
  // A source that cannot be read is written back empty.
  deployment.PatchProductList(root_ + L"\\missing.wxs", L"_setup_");
  // An empty result alone does not tell a written file from an absent one unless the reader does;
  // the point is that the call returns and leaves no content.
  EXPECT_EQ(File(root_ + L"\\missing.wxs"), "");
  // A compile batch that cannot be made is reported.
  CreateDirectoryW((temp_ + L"\\compilewix2.bat").c_str(), nullptr);
  // A folder already bears this name, so no file can be created under it.
  deployment.WriteWixCompileScript(temp_ + L"\\compilewix2.bat");
  deployment.CloseLog();
  // The whole log is compared, so it also shows that the harvest batch and the patch of the
  // missing source logged nothing. The message ends without a line break.
  EXPECT_EQ(DeployLog(), "Error: Cannot create compile file to generate the MSI file.");
}

// Copies a file or a folder with everything below it.
void CopyTree(const std::wstring& from, const std::wstring& to) {
  // SHFileOperationW reads a list of names closed by an empty one, so each name needs two
  // terminating nulls: one is appended here, c_str supplies the other.
  const std::wstring source = from + std::wstring(1, L'\0'), target = to + std::wstring(1, L'\0');
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_COPY;
  op.pFrom = source.c_str();
  op.pTo = target.c_str();
  // Without this flag the shell could ask before overwriting or making a folder, or show an error
  // box, and hold up the test run.
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

TEST_F(SetupTest, APackageIsBuiltOverTheWixToolsAndTheStagingCleanedUp) {
  const std::string keep = Escaped(Utf8(keep_));
  // Each fake leaves the files that the next step names. heat saves the staged folder and writes a
  // raw product list; candle saves the sources after the deployment has patched them. The
  // backslashes are doubled in the script text itself, as in what Escaped returns.
  Script("heat.copy=_setup_>" + keep +
         "\\\\_setup_\n"
         "heat.write=productlist.wxs>" +
         Escaped(kHarvested) +
         "\n"
         "candle.copy=sourcefile.wxs>" +
         keep +
         "\\\\sourcefile.wxs\n"
         "candle.copy=productlist.wxs>" +
         keep +
         "\\\\productlist.wxs\n"
         "candle.copy=Bitmaps>" +
         keep +
         "\\\\Bitmaps\n"
         "candle.write=sourcefile.wixobj>object\n"
         "candle.write=productlist.wixobj>object\n"
         "candle.write=wixui_installdir.wixobj>object\n"
         "light.write=shop.msi>package\n");
  KXCSTRANSDeployment deployment(&settings_);
  // Goes through Deploy, so the choice by the setup flag is tested as well.
  ASSERT_EQ(deployment.Deploy(), 1) << DeployLog();
  deployment.CloseLog();
  // One line for each of the two steps, harvest and compile.
  EXPECT_EQ(DeployLog(), "Generating the MSI file succeeded.\r\nGenerating the MSI file succeeded.\r\n");
  // Only the package (and the log) are left.
  EXPECT_EQ(File(temp_ + L"\\shop.msi"), "package");
  WIN32_FIND_DATAW data;
  // A set makes the comparison independent of the order in which the folder is listed.
  std::set<std::string> left;
  HANDLE find = FindFirstFileW((temp_ + L"\\*").c_str(), &data);
  do {
    if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..")) left.insert(Utf8(data.cFileName));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  // The web application and shop_root that SetUp placed here are gone too, along with the staging,
  // the batch files and the tools' intermediate files.
  EXPECT_EQ(left, (std::set<std::string>{"DeployLog.txt", "shop.msi"}));

  // The tools ran in the temporary folder with their arguments.
  const std::string t = Utf8(temp_), home = Utf8(home_);
  // Each line holds the tool, its working folder and its arguments. The path after -loc shows that
  // %KXNET_HOME% was expanded and its quotes removed by the time light ran.
  EXPECT_EQ(ToolLog(), "heat|" + t +
                           "|dir|_setup_|-srd|-gg|-sfrag|-scom|-sreg|-suid|-cg|MyGroup|-template|fragment|"
                           "-out|productlist.wxs\n"
                           "candle|" +
                           t +
                           "|-fips|wixui_installdir.wxs|sourcefile.wxs|productlist.wxs\n"
                           "light|" +
                           t +
                           "|wixui_installdir.wixobj|sourcefile.wixobj|productlist.wixobj|-ext|"
                           "WixUIExtension|-ext|WixIIsExtension|-loc|" +
                           home + "\\bin\\wixui_en-us.wxl|-out|shop.msi\n");
  // heat saw the staged application and its virtual file system; candle the patched sources
  // and the installation's bitmaps.
  EXPECT_EQ(File(keep_ + L"\\_setup_\\shop\\bin\\shop.dll"), "assembly");
  EXPECT_EQ(File(keep_ + L"\\_setup_\\shop\\Shop.asmx"), "<%@ WebService %>");
  EXPECT_EQ(File(keep_ + L"\\_setup_\\shop_root\\file\\common\\data.txt"), "data");
  EXPECT_EQ(File(keep_ + L"\\Bitmaps\\banner.bmp"), "bitmap");
  const std::string source = File(keep_ + L"\\sourcefile.wxs"), list = File(keep_ + L"\\productlist.wxs");
  // With start position 0, rfind can match only at the very beginning, so this also proves that
  // the UTF-8 mark is gone.
  EXPECT_EQ(source.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(Contains(source, "Name=\"shop\" Language=\"1033\" Version=\"1.0.0\" Manufacturer=\"Norrant\""));
  EXPECT_TRUE(Contains(source, "<Directory Id=\"INSTALLDIR\" Name=\"shop\" />"));
  // One for the product's Id, one for its UpgradeCode.
  EXPECT_EQ(Guids(source).size(), 2u);
  EXPECT_TRUE(Contains(list, "<DirectoryRef Id=\"INSTALLDIR\">"));
  EXPECT_TRUE(Contains(list, "Source=\"_setup_\\shop\\bin\\shop.dll\""));
  // One for each of the three components in the harvested fragment.
  EXPECT_EQ(Guids(list).size(), 3u);
  EXPECT_FALSE(Contains(source + list, "PUT-GUID-HERE"));

  wchar_t out[MAX_PATH] = {};
  // The result is 0 when the variable is not set, and the copy is then skipped.
  if (GetEnvironmentVariableW(L"KX_SETUP_DIR", out, MAX_PATH)) {
    for (const wchar_t* name : {L"sourcefile.wxs", L"productlist.wxs", L"_setup_"})
      CopyTree(keep_ + L"\\" + name, std::wstring(out) + L"\\" + name);
  }
}

TEST_F(SetupTest, AFailingStepStopsThePackageAndKeepsTheStaging) {
  // The first row fails in the harvest step, so a single error is logged. In the second heat
  // succeeds and light fails, so the first step's success line comes before the error.
  const struct {
    const char* script;
    const char* log;
  } cases[] = {
      {"heat.exit=3\n", "Error: Generating the MSI file failed.\r\n"},
      {"heat.write=productlist.wxs><Wix/>\nlight.exit=2\n",
       "Generating the MSI file succeeded.\r\nError: Generating the MSI file failed.\r\n"},
  };
  for (const auto& c : cases) {
    Script(c.script);
    // A new object for each case: its constructor empties the log, so DeployLog holds the lines of
    // this case alone.
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_EQ(deployment.BuildSetupPackage(), 0) << c.script;
    deployment.CloseLog();
    EXPECT_EQ(DeployLog(), c.log);
    // The staged files must still be there after a failure; only the successful build above
    // removes them.
    EXPECT_TRUE(kxsupport::FileExists(temp_ + L"\\_setup_\\shop\\bin\\shop.dll")) << c.script;
    EXPECT_FALSE(kxsupport::FileExists(temp_ + L"\\shop.msi"));
  }
  // A batch file that cannot be made fails its step without a run (Wine's interpreter answers
  // 0 for the call of a folder).
  DeleteFileW((temp_ + L"\\compilewix.bat").c_str());
  // The batch left by the case before had to be deleted first, since a folder cannot be made under
  // a name in use.
  ASSERT_TRUE(CreateDirectoryW((temp_ + L"\\compilewix.bat").c_str(), nullptr));
  // Earlier cases ran candle, and their lines would spoil the check below that it did not run.
  DeleteFileW(toolLog_.c_str());
  Script("heat.write=productlist.wxs><Wix/>\n");
  {
    // The inner scope ends this object before the next one opens the same log.
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_EQ(deployment.BuildSetupPackage(), 0);
    deployment.CloseLog();
    // The two errors stand on one line because the message about the compile file has no line
    // break.
    EXPECT_EQ(DeployLog(),
              "Generating the MSI file succeeded.\r\nError: Cannot create compile file to generate the MSI "
              "file.Error: Generating the MSI file failed.\r\n");
    EXPECT_FALSE(Contains(ToolLog(), "candle|"));
  }
  RemoveDirectoryW((temp_ + L"\\compilewix.bat").c_str());
  DeleteFileW((temp_ + L"\\mymkmsi.bat").c_str());
  // Now the harvest batch is the one that cannot be made, so the build fails in its first step.
  ASSERT_TRUE(CreateDirectoryW((temp_ + L"\\mymkmsi.bat").c_str(), nullptr));
  DeleteFileW(toolLog_.c_str());
  KXCSTRANSDeployment deployment(&settings_);
  EXPECT_EQ(deployment.BuildSetupPackage(), 0);
  deployment.CloseLog();
  EXPECT_EQ(DeployLog(), "Error: Generating the MSI file failed.\r\n");
  // The log of the tools was deleted just before and has not been made again: not even heat was
  // started.
  EXPECT_EQ(ToolLog(), "<missing>");
}

TEST_F(SetupTest, CancellingAStepEndsIt) {
  Script("heat.wait=60000\n");
  KXCSTRANSDeployment deployment(&settings_);
  // Cancelled once heat has started.
  std::thread watcher([this] {
    // Waits at most 6000 times 10 ms, one minute, so the thread ends even if heat never starts.
    // Setting the event earlier could cut the run before heat had written its line.
    for (int i = 0; i < 6000 && !kxsupport::FileExists(toolLog_); ++i) Sleep(10);
    SetEvent(cancel_);
  });
  // The fake would wait a minute and then succeed: -1 says the wait was cut.
  EXPECT_EQ(deployment.BuildSetupPackage(), -1);
  // Destroying a thread that has not been joined ends the program. The check above is an EXPECT,
  // so a failure there still reaches this line.
  watcher.join();
  EXPECT_TRUE(Contains(ToolLog(), "heat|"));
}

}  // namespace
