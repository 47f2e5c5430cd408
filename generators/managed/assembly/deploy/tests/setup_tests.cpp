// The assembly's setup package through WiX: the rewrites of the two WiX sources (a table of
// texts), the two batch files, and a package build that Wine's command interpreter runs for
// real over kxtoolfake's heat, candle and light in a folder of the test's own. With
// KX_SETUP_DIR set, the package test leaves the rewritten sources and the harvested folder
// there for the Linux-side check that compiles them with wixl (setup_check.py).
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "deploy/as_deployment.h"
#include "deploy/tests/as_tool_folder.h"
#include "kxsupport/temp.h"

namespace {

using namespace astoolfolder;

// The GUIDs (8-4-4-4-12 upper-case hexadecimal digits) the text holds between quotes.
std::set<std::string> Guids(const std::string& text) {
  std::set<std::string> found;
  // The search moves on by one character, so a closing quote is also tried as an opening one. The
  // set folds repeats together: its size counts distinct GUIDs, and a test that expects 2 fails if
  // one GUID was used twice.
  for (size_t at = 0; (at = text.find('"', at)) != std::string::npos; ++at) {
    // A quote at the very end gives an empty candidate. The size test comes before compare, so at
    // + 37 is then at most the text's length and compare cannot throw.
    const std::string candidate = text.substr(at + 1, 36);
    bool guid = candidate.size() == 36 && text.compare(at + 37, 1, "\"") == 0;
    // The hyphens of 8-4-4-4-12 fall at indexes 8, 13, 18 and 23. isxdigit also accepts a to f, so
    // islower has to turn those away.
    for (size_t i = 0; guid && i < 36; ++i)
      guid = (i == 8 || i == 13 || i == 18 || i == 23) ? candidate[i] == '-'
                                                       : isxdigit(candidate[i]) != 0 && !islower(candidate[i]);
    if (guid) found.insert(candidate);
  }
  return found;
}

// The text with each GUID shown as "G".
std::string Shown(std::string text) {
  // The set is taken once, before the first replacement, so changing the text does not disturb the
  // outer loop. The inner search starts from the front again after a replacement and ends because
  // "G" cannot contain a GUID.
  for (const std::string& guid : Guids(text))
    for (size_t at; (at = text.find(guid)) != std::string::npos;) text.replace(at, guid.size(), "G");
  return text;
}

// Fixture with a make-believe installation under KXNET_HOME, whose tools are copies of the fake,
// and a working folder that already holds a built assembly. Tests set the tools' behaviour with
// Script and then run the deployment over them.
class AsSetupTest : public ShopAssemblyTest {
 protected:
  AsSetupTest() : ShopAssemblyTest(L"asp") {}

  void SetUp() override {
    // The base goes first, since the paths below are built from its root_ and temp_.
    ShopAssemblyTest::SetUp();
    home_ = root_ + L"\\kxnet";
    keep_ = root_ + L"\\keep";
    project_ = root_ + L"\\proj";
    // CreateDirectoryW makes one level at a time, so a parent has to stand before its children in
    // this list.
    for (const std::wstring& folder :
         {home_, home_ + L"\\bin", home_ + L"\\kxmsi", home_ + L"\\kxmsi\\Bitmaps", keep_, project_, temp_ + L"\\bin"})
      CreateDirectoryW(folder.c_str(), nullptr);
    // A fatal failure here ends SetUp, and the test body is then not run.
    for (const wchar_t* tool : {L"heat", L"candle", L"light"})
      ASSERT_TRUE(CopyFake(tool, home_ + L"\\bin\\" + tool + L".exe"));
    WriteBytes(home_ + L"\\bin\\nvoassembly.wxs", kTemplate);
    for (const wchar_t* file : {L"License.rtf", L"wixui_en-us.wxl"})
      WriteBytes(home_ + L"\\bin\\" + file, "installation file");
    WriteBytes(home_ + L"\\kxmsi\\Bitmaps\\banner.bmp", "bitmap");
    WriteBytes(temp_ + L"\\bin\\shop.dll", "assembly");
    WriteBytes(temp_ + L"\\bin\\shop.pdb", "symbols");
    // The variable is set in this process and inherited by the command interpreter it starts,
    // which is where the batches expand %KXNET_HOME%.
    _wputenv_s(L"KXNET_HOME", home_.c_str());
    // The space in the name makes the package test cover the quoting of light's -out argument.
    setup_ = project_ + L"\\Shop Setup.msi";
    settings_.SetupFileName = CKX_String(setup_.c_str());
  }

  // heat harvesting {W}\bin, candle keeping the rewritten sources, light writing the package.
  std::string PackageScript() const {
    // The folder is escaped for the script, and the literal parts below write their backslashes
    // doubled for the same reason.
    const std::string keep = Escaped(Utf8(keep_));
    // candle runs after both rewrites, so its copies in keep_ show the sources as the compiler
    // received them, apart from whatever later happens to the working folder.
    return "heat.write=productlist.wxs>" + Escaped(kHarvested) + "\n" + "candle.copy=nvoassembly.wxs>" + keep +
           "\\\\nvoassembly.wxs\n" + "candle.copy=productlist.wxs>" + keep + "\\\\productlist.wxs\n" +
           "candle.copy=Bitmaps>" + keep + "\\\\Bitmaps\n" + "candle.copy=License.rtf>" + keep + "\\\\License.rtf\n" +
           "candle.write=nvoassembly.wixobj>object\n" + "candle.write=productlist.wixobj>object\n" +
           "light.write=" + Escaped(Utf8(setup_)) + ">package\n";
  }

  // The byte order mark at the front matters: the rewritten source is expected to start directly
  // with "<?xml". $GUID$ stands here twice, for the product and its upgrade code, and must receive
  // two different values.
  static constexpr const char* kTemplate =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\r\n"
      "  <Product Id=\"$GUID$\" Name=\"$ProductName$\" Language=\"1033\" Version=\"$Version$\" "
      "Manufacturer=\"$Company$\" UpgradeCode=\"$GUID$\">\r\n"
      "    <Package InstallerVersion=\"200\" Compressed=\"yes\" />\r\n"
      "    <Media Id=\"1\" Cabinet=\"product.cab\" EmbedCab=\"yes\" />\r\n"
      "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\r\n"
      "      <Directory Id=\"ProgramFilesFolder\">\r\n"
      "        <Directory Id=\"INSTALLDIR\" Name=\"$ProductName$\" />\r\n"
      "      </Directory>\r\n"
      "    </Directory>\r\n"
      "    <Feature Id=\"Main\" Level=\"1\"><ComponentGroupRef Id=\"MyGroup\" /></Feature>\r\n"
      "  </Product>\r\n"
      "</Wix>\r\n";
  // What heat makes of {W}\bin (its fragment of the component group MyGroup).
  static constexpr const char* kHarvested =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\r\n"
      "  <Fragment>\r\n"
      "    <DirectoryRef Id=\"INSTALLDIR\">\r\n"
      "      <Directory Id=\"dir_bin\" Name=\"bin\">\r\n"
      "        <Component Id=\"cmp_dll\" Guid=\"PUT-GUID-HERE\"><File Id=\"fil_dll\" KeyPath=\"yes\" "
      "Source=\"SourceDir\\shop.dll\" /></Component>\r\n"
      "        <Component Id=\"cmp_pdb\" Guid=\"PUT-GUID-HERE\"><File Id=\"fil_pdb\" KeyPath=\"yes\" "
      "Source=\"SourceDir\\shop.pdb\" /></Component>\r\n"
      "      </Directory>\r\n"
      "    </DirectoryRef>\r\n"
      "  </Fragment>\r\n"
      "  <Fragment>\r\n"
      "    <ComponentGroup Id=\"MyGroup\"><ComponentRef Id=\"cmp_dll\" /><ComponentRef Id=\"cmp_pdb\" />"
      "</ComponentGroup>\r\n"
      "  </Fragment>\r\n"
      "</Wix>\r\n";

  // home_ is the installation, keep_ collects what candle saw, and project_ is the folder where
  // setup_, the finished package, is written.
  std::wstring home_, keep_, project_, setup_;
};

// Both rewrites drop what stands before the first "<", which covers the byte order mark as well as
// the "junk " row, and a text without any markup comes out empty.
TEST_F(AsSetupTest, TheRewritesGiveEachPlaceholderItsValue) {
  const struct {
    const char* text;
    // Chooses the rewrite: true for heat's product list, which is patched without any settings,
    // false for the template, which takes the three names that follow.
    bool productList;
    const wchar_t* product;
    const wchar_t* company;
    const wchar_t* version;
    const char* rewritten;  // with "G" for each new GUID
    // Counted on the real output, because the "G" form would look the same if one GUID had been
    // used in both places.
    size_t guids;
  } cases[] = {
      {"\xEF\xBB\xBF<a Guid=\"PUT-GUID-HERE\"/><b Guid=\"PUT-GUID-HERE\" Source=\"SourceDir\\x.dll\"/>", true, L"", L"",
       L"", "<a Guid=\"G\"/><b Guid=\"G\" Source=\"bin\\x.dll\"/>", 2},
      // Two "$GUID$" get two GUIDs; empty names take the assembly file name, "Talvern", "1.0".
      {"junk <P Id=\"$GUID$\" U=\"$GUID$\" N=\"$ProductName$\" C=\"$Company$\" V=\"$Version$\"/>", false, L"", L"", L"",
       "<P Id=\"G\" U=\"G\" N=\"shop.dll\" C=\"Talvern\" V=\"1.0\"/>", 2},
      {"<P N=\"$ProductName$\" C=\"$Company$\" V=\"$Version$\" D=\"$ProductName$\"/>", false, L"Shop Pro", L"Acme",
       L"2.1.0.4", "<P N=\"Shop Pro\" C=\"Acme\" V=\"2.1.0.4\" D=\"Shop Pro\"/>", 0},
      // Values are escaped for XML, in the template's declared UTF-8, else the ANSI code page.
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><P N=\"$ProductName$\" C=\"$Company$\"/>", false,
       L"A & B <\"caf\u00e9\">", L"O'Neil", L"",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><P N=\"A &amp; B &lt;&quot;caf\xC3\xA9&quot;&gt;\" "
       "C=\"O&apos;Neil\"/>",
       0},
      {"<P N=\"$ProductName$\"/>", false, L"caf\u00e9", L"", L"", "<P N=\"caf\xE9\"/>", 0},
      {"no markup at all", false, L"", L"", L"", "", 0},
      {"", true, L"", L"", L"", "", 0},
  };
  for (const auto& c : cases) {
    settings_.productName = CKX_String(c.product);
    settings_.companyName = CKX_String(c.company);
    settings_.productVersionText = CKX_String(c.version);
    KXCSTRANSDeployment deployment(&settings_);
    const std::string rewritten =
        c.productList ? KXCSTRANSDeployment::PatchProductListText(c.text) : deployment.PatchTemplateText(c.text);
    // A row with two placeholders expects 2 distinct GUIDs; rows without one expect 0, which also
    // shows that no GUID was added.
    EXPECT_EQ(Guids(rewritten).size(), c.guids) << c.text;
    // The row without an XML declaration expects é as the single byte E9, which is its form in an
    // ANSI code page such as Windows-1252; the UTF-8 row expects C3 A9.
    EXPECT_EQ(Shown(rewritten), c.rewritten) << c.text;
  }
}

// In a batch file "%%" stands for one percent sign, so "p 100%" has to be written as "p 100%%".
// %KXNET_HOME% keeps its single signs because the interpreter must expand it.
TEST_F(AsSetupTest, TheHarvestAndCompileBatchesAsWritten) {
  settings_.tempFolder = CKX_String(L"C:\\p 100%\\kxcstransdotnettempout");
  settings_.SetupFileName = CKX_String(L"C:\\out\\Shop 100%.msi");
  KXCSTRANSDeployment deployment(&settings_);
  // xcopy without a destination copies into the current folder, so this batch relies on being run
  // in the working folder; productlist.wxs lands there too.
  EXPECT_EQ(deployment.HarvestScriptText(),
            L"xcopy /H /Y \"%KXNET_HOME%\\bin\\nvoassembly.wxs\"\n"
            L"\"%KXNET_HOME%\\bin\\heat.exe\" dir \"C:\\p 100%%\\kxcstransdotnettempout\\bin\" -gg -sfrag -scom -sreg "
            L"-suid -cg MyGroup -template fragment -out productlist.wxs\n");
  // The backslash after Bitmaps tells xcopy that the destination is a folder, so it does not stop
  // to ask. The comparison is exact, down to the two spaces before -out and the missing final line
  // break.
  EXPECT_EQ(deployment.CompileScriptText(),
            L"xcopy /D /Y \"%KXNET_HOME%\\kxmsi\\Bitmaps\\*.*\" Bitmaps\\\n"
            L"xcopy /D /Y \"%KXNET_HOME%\\bin\\License.rtf\"\n"
            L"\"%KXNET_HOME%\\bin\\candle\" -fips nvoassembly.wxs productlist.wxs\n"
            L"\"%KXNET_HOME%\\bin\\light\" nvoassembly.wixobj productlist.wixobj -ext WixUIExtension -ext "
            L"WixIIsExtension -loc \"%KXNET_HOME%\\bin\\wixui_en-us.wxl\"  -out \"C:\\out\\Shop 100%%.msi\"");
}

TEST_F(AsSetupTest, APackageIsBuiltOverTheWixTools) {
  // A template above 1 MiB is read whole: its placeholders at the end are filled too.
  std::string big = kTemplate;
  // The filler is 1536 * 1024 = 1572864 characters, more than the 1048576 of 1 MiB, so the added
  // $Version$ lies beyond that mark. Inserting before the last "</Wix>" keeps the document well
  // formed.
  big.insert(big.rfind("</Wix>"), "<!-- " + std::string(1536 * 1024, 'x') + " -->\r\n<!-- $Version$ -->\r\n");
  WriteBytes(home_ + L"\\bin\\nvoassembly.wxs", big);
  settings_.productName = CKX_String(L"Shop & Co");
  settings_.productVersionText = CKX_String(L"2.0.0.3");
  Script(PackageScript());
  {
    // The block ends the deployment's life before the checks below read its log and files.
    KXCSTRANSDeployment deployment(&settings_);
    ASSERT_EQ(deployment.Deploy(), 1) << DeployLog();
  }
  // One line comes from the harvest batch and one from the compile batch, both with the same
  // wording.
  EXPECT_EQ(DeployLog(), "Generating the MSI file succeeded.\r\nGenerating the MSI file succeeded.\r\n");
  EXPECT_EQ(File(setup_), "package");
  // A batch that succeeded is removed; the failure test below checks that a failed one stays.
  EXPECT_FALSE(kxsupport::FileExists(temp_ + L"\\mymkmsi.bat"));
  EXPECT_FALSE(kxsupport::FileExists(temp_ + L"\\compilewix.bat"));

  // The tools ran in the working folder with their arguments.
  const std::string t = Utf8(temp_), home = Utf8(home_);
  // A log line holds the tool, its current folder and its arguments, split by "|". The expanded
  // home folder in -loc and the setup name with its space in one piece show that the interpreter
  // parsed the batch as intended.
  EXPECT_EQ(ToolLog(), "heat|" + t + "|dir|" + t +
                           "\\bin|-gg|-sfrag|-scom|-sreg|-suid|-cg|MyGroup|-template|fragment|-out|productlist.wxs\n"
                           "candle|" +
                           t +
                           "|-fips|nvoassembly.wxs|productlist.wxs\n"
                           "light|" +
                           t + "|nvoassembly.wixobj|productlist.wixobj|-ext|WixUIExtension|-ext|WixIIsExtension|-loc|" +
                           home + "\\bin\\wixui_en-us.wxl|-out|" + Utf8(setup_) + "\n");
  // candle saw the installation's files and the two rewritten sources.
  EXPECT_EQ(File(keep_ + L"\\Bitmaps\\banner.bmp"), "bitmap");
  EXPECT_EQ(File(keep_ + L"\\License.rtf"), "installation file");
  const std::string source = File(keep_ + L"\\nvoassembly.wxs"), list = File(keep_ + L"\\productlist.wxs");
  // rfind with position 0 can match at the start alone, so this is a starts-with test: the byte
  // order mark is gone.
  EXPECT_EQ(source.rfind("<?xml", 0), 0u);
  // The company was left empty in this test, hence the default manufacturer; the ampersand of
  // "Shop & Co" arrives escaped.
  EXPECT_TRUE(Contains(source, "Name=\"Shop &amp; Co\" Language=\"1033\" Version=\"2.0.0.3\" Manufacturer=\"Talvern\""))
      << source.substr(0, 400);
  EXPECT_TRUE(Contains(source, "<!-- 2.0.0.3 -->"));
  // The template holds dollar signs in its placeholders and nowhere else, so one left over means
  // an unfilled placeholder.
  EXPECT_FALSE(Contains(source, "$"));
  EXPECT_EQ(Guids(source).size(), 2u);
  EXPECT_EQ(list.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(Contains(list, "Source=\"bin\\shop.dll\"")) << list;
  EXPECT_FALSE(Contains(list, "PUT-GUID-HERE")) << list;
  // One GUID for the dll's component and another for the pdb's.
  EXPECT_EQ(Guids(list).size(), 2u);

  wchar_t keep[MAX_PATH];
  // The call answers 0 when the variable is not set, and an ordinary run then skips the export.
  if (GetEnvironmentVariableW(L"KX_SETUP_DIR", keep, MAX_PATH)) {
    const std::wstring to = keep;
    WriteBytes(to + L"\\nvoassembly.wxs", source);
    WriteBytes(to + L"\\productlist.wxs", list);
    // The product list names its files as "bin\shop.dll", relative to the sources, so the
    // harvested folder must stand beside them.
    CreateDirectoryW((to + L"\\bin").c_str(), nullptr);
    for (const wchar_t* name : {L"\\bin\\shop.dll", L"\\bin\\shop.pdb"})
      CopyFileW((temp_ + name).c_str(), (to + name).c_str(), FALSE);
  }
}

// In the first row heat fails, so there is one error line and the harvest batch remains. In the
// second the harvest succeeds and light ends with 3, so a success line precedes the error and the
// compile batch remains.
TEST_F(AsSetupTest, AFailedStepLogsItsFailureAndKeepsItsBatch) {
  const struct {
    const char* what;
    std::string script;
    std::string log;
    const wchar_t* kept;
  } cases[] = {
      {"heat fails", "heat.exit=1\n", "Error: Generating the MSI file failed.\r\n", L"\\mymkmsi.bat"},
      {"light fails", "heat.write=productlist.wxs>" + Escaped(kHarvested) + "\nlight.exit=3\n",
       "Generating the MSI file succeeded.\r\nError: Generating the MSI file failed.\r\n", L"\\compilewix.bat"},
  };
  for (const auto& c : cases) {
    Script(c.script);
    {
      KXCSTRANSDeployment deployment(&settings_);
      EXPECT_EQ(deployment.BuildSetupPackage(), 0) << c.what;
    }
    // The log is compared whole, so the second row also shows that a new deployment does not carry
    // on the first one's lines.
    EXPECT_EQ(DeployLog(), c.log) << c.what;
    EXPECT_TRUE(kxsupport::FileExists(temp_ + c.kept)) << c.what;
    EXPECT_FALSE(kxsupport::FileExists(setup_)) << c.what;
  }
  // A harvest batch that cannot be written is not run, not even the one kept from before
  // (held open for reading only, so that it cannot be written but can be read).
  Script("heat.write=productlist.wxs>" + Escaped(kHarvested) + "\n");
  // The rows above left entries of their own. Without this the final check could not tell whether
  // a tool ran now.
  DeleteFileW(toolLog_.c_str());
  // This older batch would start heat if it were run, and heat would then leave a tool log.
  WriteBytes(temp_ + L"\\mymkmsi.bat", "\"%KXNET_HOME%\\bin\\heat.exe\" stale\r\n");
  // Sharing is granted for reading alone, so opening the file for writing fails while the handle
  // is held, yet the interpreter could still read and run it.
  HANDLE held = CreateFileW((temp_ + L"\\mymkmsi.bat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  {
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_EQ(deployment.BuildSetupPackage(), 0);
  }
  CloseHandle(held);
  EXPECT_EQ(DeployLog(), "Error: Generating the MSI file failed.\r\n");
  // No tool log was made, so the old batch was not run either.
  EXPECT_EQ(ToolLog(), "<missing>");
}

TEST_F(AsSetupTest, CancelWhileHeatRunsEndsItWithoutALine) {
  // late.txt would be written after the long wait, so its absence at the end shows that heat was
  // stopped before it finished.
  Script("heat.wait=120000\nheat.write=late.txt>late\n");
  const std::wstring heat = home_ + L"\\bin\\heat.exe";
  // The thread has to start first, because Deploy holds this one until heat has ended.
  std::thread canceller = CancelOnceRunning("heat", heat);
  int32_t code = 0;
  {
    KXCSTRANSDeployment deployment(&settings_);
    code = deployment.Deploy();
  }
  canceller.join();
  // -1 is neither the 0 of a failure nor the 1 of success. DoBuild reports a failed setup for 0
  // alone, so a cancelled build ends without an error message.
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(NoneRunning(heat));
  // Neither the success nor the failure line is logged for a cancelled step.
  EXPECT_EQ(DeployLog(), "");
  EXPECT_FALSE(kxsupport::FileExists(temp_ + L"\\late.txt"));
}

}  // namespace
