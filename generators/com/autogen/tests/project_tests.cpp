// The automation server project as stored: the tagged lines and their reader (commas in
// descriptions and file names, old files), the page-selection section, the generator's
// stream operations over a project entry in memory, and random sections for the readers.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "autogen.h"
#include "autogen_pages.h"
#include "kxsystem.h"

namespace {

// ProjectLines ends its lines with their own line breaks, so joining adds no separator.
std::wstring Joined(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line;
  return text;
}

// Compares ten settings one by one. A setting added to the structure must be added here too, or
// the round-trip tests will not notice its loss.
bool Same(const KXGOGRServerInfo2& a, const KXGOGRServerInfo2& b) {
  return a.objectName == b.objectName && a.description == b.description && a.programId == b.programId &&
         a.registryFile == b.registryFile && a.registryGuid == b.registryGuid && a.typeLibFile == b.typeLibFile &&
         a.typeLibGuid == b.typeLibGuid && a.major == b.major && a.minor == b.minor && a.machineCode == b.machineCode;
}

// A project entry in memory.
class MemoryStream final : public KXIGeneratorPersist {
 public:
  // writeLimit is the number of bytes accepted over all writes together, not per call. The default
  // is large enough to act as no limit here.
  explicit MemoryStream(std::wstring text = L"", uint32_t writeLimit = 0xFFFFFFFF) : data_(text), limit_(writeLimit) {}
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    if (object) *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  // count never exceeds what is left, so position_ stays within the data and the subtraction
  // cannot wrap. A read at the end succeeds with 0 bytes.
  HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    const size_t available = data_.size() * sizeof(wchar_t) - position_;
    const uint32_t count = static_cast<uint32_t>(bytes < available ? bytes : available);
    memcpy(buffer, reinterpret_cast<const char*>(data_.data()) + position_, count);
    position_ += count;
    if (read) *read = count;
    return S_OK;
  }
  // A short write still answers S_OK, so the caller learns of it from written alone. Writes append
  // at the end and do not move the read position.
  HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) override {
    const uint32_t count = bytes < limit_ ? bytes : limit_;
    limit_ -= count;
    data_.append(static_cast<const wchar_t*>(data), count / sizeof(wchar_t));
    if (written) *written = count;
    return S_OK;
  }
  // Refuses to move, so saving and loading must work in one forward pass.
  HRESULT __stdcall Seek(int32_t, uint32_t, uint32_t* position) override {
    if (position) *position = 0;
    return KX_GEN_FAIL;
  }
  HRESULT __stdcall GetSize(uint32_t* size) override {
    *size = claimed ? claimed : static_cast<uint32_t>(data_.size() * sizeof(wchar_t));
    return S_OK;
  }
  uint32_t claimed = 0;  // a size to answer instead of the data's
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(L"autoproj", name); }
  const std::wstring& Text() const { return data_; }

 private:
  std::wstring data_;
  size_t position_ = 0;
  uint32_t limit_;
};

// The caller owns one reference and ends with Release. EXPECT_EQ is used because ASSERT_EQ needs a
// function that returns void.
KXIOGRGeneratorImpl* NewGenerator() {
  HRESULT status = S_OK;
  auto* generator = new KXIOGRGeneratorImpl(&status);
  EXPECT_EQ(status, S_OK);
  generator->AddRef();
  return generator;
}

const wchar_t kGuid[] = L"{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}";

TEST(AutogenProjectTest, DefaultSettingsWriteSevenLinesAndReadBackTheSame) {
  const KXGOGRServerInfo2 defaults;
  const std::wstring text = Joined(kxauto::ProjectLines(defaults, L"C:\\proj"));
  EXPECT_EQ(text,
            L"\r\nOBJ:\r\nPROGID:,\r\nREGISTRY:,{00000000-0000-0000-0000-000000000000}\r\n"
            L"TYPELIB:,{00000000-0000-0000-0000-000000000000}\r\nVERSION:1,0\r\nCMP:0\r\n");
  KXGOGRServerInfo2 read;
  // A value other than the default shows that the reader really sets the version from
  // "VERSION:1,0" and does not just leave it alone.
  read.major = 7;
  kxauto::ReadProjectLines(text, &read, L"C:\\proj");
  EXPECT_TRUE(Same(read, defaults));
}

TEST(AutogenProjectTest, LinesReadAsTheirTagsSay) {
  // A setting whose tag is missing from the text is expected at its default, so a row needs to
  // hold just the lines it is about.
  struct Case {
    const wchar_t* text;
    const wchar_t* programId;
    const wchar_t* description;
    const wchar_t* registryFile;
    const wchar_t* registryGuid;
    int machineCode;
  } cases[] = {
      // An empty program ID before the comma, a description after it.
      {L"OBJ:n\r\nPROGID:,The server\r\n", L"", L"The server", L"", kxauto::kNullGuid, 0},
      // A description keeps its commas; files written before read the same.
      {L"OBJ:n\r\nPROGID:Acme.Server,One, two, three\r\n", L"Acme.Server", L"One, two, three", L"", kxauto::kNullGuid,
       0},
      {L"OBJ:n\r\nPROGID:Acme.Server,100% done\r\n", L"Acme.Server", L"100% done", L"", kxauto::kNullGuid, 0},
      // A file name ends at the last comma.
      {L"OBJ:n\r\nREGISTRY:out,1\\server.reg,{G}\r\n", L"", L"", L"C:\\proj\\out,1\\server.reg", L"{G}", 0},
      {L"OBJ:n\r\nREGISTRY:server.reg,{G}\r\n", L"", L"", L"C:\\proj\\server.reg", L"{G}", 0},
      // Nothing before the comma: the GUID only.
      {L"OBJ:n\r\nREGISTRY:,{G}\r\n", L"", L"", L"", L"{G}", 0},
      {L"OBJ:n\r\nCMP:0\r\n", L"", L"", L"", kxauto::kNullGuid, 0},
      {L"OBJ:n\r\nCMP:00\r\n", L"", L"", L"", kxauto::kNullGuid, 1},
      {L"OBJ:n\r\nCMP:yes\r\n", L"", L"", L"", kxauto::kNullGuid, 1},
      // Text before the first "OBJ:" is ignored, a stray word on its line included.
      {L"PROGID:early,x\r\nCMP:1\r\nstray OBJ:n\r\n", L"", L"", L"", kxauto::kNullGuid, 0},
      // Lines ended by a line feed only.
      {L"OBJ:n\nPROGID:p,d\nCMP:1", L"p", L"d", L"", kxauto::kNullGuid, 1},
  };
  // The program ID ends at the first comma and the description takes the rest. A registry file
  // ends at the last comma and is joined to the project folder. For CMP, the text "0" alone means
  // no: "00" and "yes" both give 1.
  for (const Case& c : cases) {
    KXGOGRServerInfo2 s;
    kxauto::ReadProjectLines(c.text, &s, L"C:\\proj");
    EXPECT_EQ(s.objectName, L"n") << c.text;
    EXPECT_EQ(s.programId, c.programId) << c.text;
    EXPECT_EQ(s.description, c.description) << c.text;
    EXPECT_EQ(s.registryFile, c.registryFile) << c.text;
    EXPECT_EQ(s.registryGuid, c.registryGuid) << c.text;
    EXPECT_EQ(s.machineCode, c.machineCode) << c.text;
  }
  // Without "OBJ:" nothing is read.
  KXGOGRServerInfo2 s;
  // The return value 0 tells the caller that no settings were found, and the structure keeps its
  // defaults.
  EXPECT_EQ(kxauto::ReadProjectLines(L"PROGID:p,d\r\n", &s, L"C:\\proj"), 0);
  EXPECT_EQ(s.programId, L"");
}

TEST(AutogenProjectTest, SettingsWithCommasAndPathsRoundTrip) {
  KXGOGRServerInfo2 s;
  s.objectName = L"n_server";
  s.programId = L"Acme.Server";
  s.description = L"Reads, writes, and more, 100%";
  // This file lies under the project folder and is stored as "out,old\server.reg". The type
  // library below lies beside the folder, so its stored path starts with "..\". Both hold commas,
  // to check the split at the last one.
  s.registryFile = L"C:\\proj\\out,old\\server.reg";
  s.registryGuid = kGuid;
  s.typeLibFile = L"C:\\other\\x,y.tlb";
  s.typeLibGuid = kGuid;
  s.major = 12;
  s.minor = 3;
  s.machineCode = 1;
  const std::vector<std::wstring> lines = kxauto::ProjectLines(s, L"C:\\proj");
  // Index 0 is the blank line that opens the section, so OBJ is at 1, PROGID at 2 and REGISTRY at
  // 3.
  EXPECT_EQ(lines[3], std::wstring(L"REGISTRY:out,old\\server.reg,") + kGuid + L"\r\n");
  EXPECT_EQ(lines[4], std::wstring(L"TYPELIB:..\\other\\x,y.tlb,") + kGuid + L"\r\n");
  KXGOGRServerInfo2 read;
  kxauto::ReadProjectLines(Joined(lines), &read, L"C:\\proj");
  EXPECT_TRUE(Same(read, s));
}

TEST(AutogenProjectTest, SelectionSectionCountsItsBody) {
  const std::wstring body = kxauto::SelectionBody({L"C:\\proj\\lib\\main.kxl"}, {L"n_server"}, L"C:\\proj");
  EXPECT_EQ(body, L"L\tlib\\main.kxl\r\nO\tn_server\r\n");
  // The count is in characters, line breaks included, as eight decimal digits: 2 + 12 + 2 for the
  // library line and 2 + 8 + 2 for the object line make 28.
  EXPECT_EQ(kxauto::SelectionHeader(body), L"GENBC00000028\r\n");
  EXPECT_EQ(kxauto::SelectionHeader(L""), L"GENBC00000000\r\n");
  std::vector<std::wstring> libraries, objects;
  // The "X" line has an unknown tag and the last "O" has no tab or value, so both are skipped. A
  // line feed alone ends a line here too.
  kxauto::ReadSelectionBody(L"L\tlib\\main.kxl\r\nX\tother\r\nO\tn_server\nO", &libraries, &objects);
  EXPECT_EQ(libraries, std::vector<std::wstring>{L"lib\\main.kxl"});
  EXPECT_EQ(objects, std::vector<std::wstring>{L"n_server"});
}

std::vector<std::wstring> g_boxes;
void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

// Boxes reach the listener instead of the screen.
class AutogenHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KxsHostCreate(0);
    KxsHostSetListener(Listen, nullptr);
    g_boxes.clear();
  }
  void TearDown() override {
    KxsHostSetListener(nullptr, nullptr);
    KxsHostDestroy();
  }
};

TEST_F(AutogenHostTest, GeneratorSavesItsLinesAndFailsWithoutATarget) {
  KXIOGRGeneratorImpl* generator = NewGenerator();
  MemoryStream stream;
  // No IDE context in this program: no target, so the run settings cannot be kept.
  EXPECT_EQ(generator->SaveProject(&stream), KX_GEN_FAIL);
  EXPECT_EQ(stream.Text(), Joined(kxauto::ProjectLines(KXGOGRServerInfo2(), L"")));
  // A short write stops the lines.
  MemoryStream short_stream(L"", 20);
  EXPECT_EQ(generator->SaveProject(&short_stream), KX_GEN_FAIL);
  // The limit of 20 bytes is ten characters: two for the first line break, six for "OBJ:" with its
  // line break, and "PR".
  EXPECT_EQ(short_stream.Text(), L"\r\nOBJ:\r\nPR");

  // The line before "OBJ:" belongs to no setting and is skipped. The description keeps the text
  // after the first comma, "a, b".
  MemoryStream project(L"GeneratorID:x\r\n\r\nOBJ:n_server\r\nPROGID:Acme.Server,a, b\r\nVERSION:4,5\r\n");
  EXPECT_EQ(generator->LoadProject(&project), S_OK);
  EXPECT_EQ(generator->settings->objectName, L"n_server");
  EXPECT_EQ(generator->settings->description, L"a, b");
  EXPECT_EQ(generator->settings->major, 4);
  EXPECT_EQ(generator->NewProject(), S_OK);
  EXPECT_EQ(generator->settings->objectName, L"");

  // Page selection: the frame is checked before anything is read.
  MemoryStream ui;
  EXPECT_EQ(generator->SaveUI(&ui), S_OK);
  EXPECT_EQ(ui.Text(), L"GENBC00000000\r\n");
  // In turn: a wrong tag, a header cut short, a count with a letter in it, and a count far beyond
  // the text that follows.
  const wchar_t* frames[] = {L"GENXX00000000\r\n", L"GENBC0000", L"GENBC0000002x\r\n", L"GENBC99999999\r\nL\tx\r\n"};
  for (const wchar_t* frame : frames) {
    MemoryStream bad(frame);
    EXPECT_EQ(generator->LoadUI(&bad), KX_GEN_FAIL) << frame;
  }
  // The older tag is accepted, even with a bare line feed that leaves the header one character
  // shorter.
  MemoryStream old(L"GENUI00000000\n");
  EXPECT_EQ(generator->LoadUI(&old), S_OK);
  // A stream that claims more than memory holds, or more than it has, fails the load.
  for (uint32_t claimed : {0xFFFFFFF0u, 0x100u}) {
    MemoryStream huge(L"\r\nOBJ:n\r\n");
    // The text is 9 characters, or 18 bytes. The first claim is close to 4 GB and the second is
    // 256 bytes, so a loader must compare the bytes it got with the size it was told.
    huge.claimed = claimed;
    EXPECT_EQ(generator->LoadProject(&huge), KX_GEN_FAIL) << claimed;
  }
  generator->Release();
}

// A class definition that answers its name only.
class NamedClass final : public KXIClassDef {
 public:
  // Keeps the pointer and does not copy the name, so the text must outlive the object; the tests
  // pass literals.
  explicit NamedClass(const wchar_t* name) : name_(name) {}
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    if (object) *object = nullptr;
    return KX_GEN_FAIL;
  }
  // Really counts, unlike the other test objects, so that a test can see who holds the class.
  // Reaching 0 destroys nothing, as the objects live on the stack.
  ULONG __stdcall AddRef() override { return ++references; }
  ULONG __stdcall Release() override { return --references; }
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(name_, name); }
  HRESULT __stdcall GetLibrary(KXIString**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetTypeId(uint32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetCategory(int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetIsStructure(int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetIsSystemType(int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetIsVisualType(int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetIsAutoInstantiate(int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetAncestor(KXIClassDef**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetEnclosingType(KXITypeDef**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetEnumValueCount(uint32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetEnumValue(uint32_t, KXIString**, int32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetIsGlobal(int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved16() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetVariableList(KXIVariableDefList**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetVariableCount(uint32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetScriptList(KXIScriptDefList**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetScriptCount(uint32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall IsSameType(KXITypeDef*, int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall IsDescendantOf(KXITypeDef*, int*) override { return KX_GEN_FAIL; }
  // Starts at 1 for the test's own hold, so 2 means that the generator holds the class as well.
  ULONG references = 1;

 private:
  const wchar_t* name_;
};

TEST(AutogenProjectTest, SelectedClassesReplaceTheEarlierOnesWithTheirNames) {
  KXIOGRGeneratorImpl* generator = NewGenerator();
  NamedClass one(L"n_one"), two(L"n_two"), three(L"n_three");
  KXIClassDef* first[] = {&one, &two};
  KXIClassDef* second[] = {&three};
  EXPECT_EQ(generator->SetObjects(first, 2), S_OK);
  EXPECT_EQ(one.references, 2u);
  EXPECT_EQ(generator->SetObjects(second, 1), S_OK);
  EXPECT_EQ(generator->classNames, std::vector<std::wstring>{L"n_three"});
  // The earlier selection is let go when the new one is taken, which brings the count back to 1.
  EXPECT_EQ(one.references, 1u);
  // A call without classes is refused and must leave the present selection untouched.
  EXPECT_EQ(generator->SetObjects(nullptr, 0), KX_GEN_FAIL);
  EXPECT_EQ(generator->classNames, std::vector<std::wstring>{L"n_three"});
  EXPECT_EQ(generator->NewProject(), S_OK);
  EXPECT_TRUE(generator->classNames.empty());
  // NewProject drops the generator's reference along with the names. This matters because the
  // classes are locals of this test.
  EXPECT_EQ(three.references, 1u);
  generator->Release();
}

TEST(AutogenProjectTest, StatusReportListsTheSettingsAsTheyStand) {
  KXIOGRGeneratorImpl* generator = NewGenerator();
  // Format directives in a name must come out as plain text in the report.
  generator->settings->objectName = L"n_%s%d";
  generator->settings->description = L"never shown";
  generator->settings->machineCode = 1;
  generator->classNames = {L"n_one", L"n_two"};
  // The messages are set by hand, so the report is checked without running a build.
  generator->messages = {L"Reg File Generation:", L"Error Occured"};
  KXIString* report = nullptr;
  // The method is declared with an int pointer but stores a string object through it, hence the
  // cast. The caller owns that string and releases it below.
  ASSERT_EQ(generator->GetProjectStatus(reinterpret_cast<int*>(&report)), S_OK);
  const wchar_t* text = nullptr;
  report->GetText(&text);
  // Line ends are compared exactly: the settings and messages use "\r\r\n" while the list of
  // selected objects uses "\r\n".
  const std::wstring expected =
      L"Automation Server Generator Project Status\r\r\n\r\r\nObject Name:  n_%s%d\r\r\n\r\r\nProgram ID:  "
      L"\r\r\n\r\r\nUses Machine Code DLL:  yes\r\r\n\r\r\nRegistry GUID:  {00000000-0000-0000-0000-000000000000}"
      L"\r\r\n\r\r\nRegistry File Name:  \r\r\n\r\r\nTypeLib GUID:  {00000000-0000-0000-0000-000000000000}"
      L"\r\r\n\r\r\nTypeLib File Name:  \r\r\n\r\r\nVersion Major:  1         Version Minor:  0"
      L"\r\r\n\r\r\nObjects selected :\r\n\r\n  n_one\r\n  n_two\r\n\r\n\r\n\r\nGeneration Messages:"
      L"\r\r\n  Reg File Generation:\r\r\n  Error Occured";
  EXPECT_EQ(std::wstring(text), expected);
  report->Release();
  EXPECT_EQ(generator->GetProjectStatus(nullptr), KX_GEN_FAIL);
  generator->Release();
}

TEST_F(AutogenHostTest, LoadedSelectionNamesTheLibrariesMissingFromTheApplicationOnce) {
  KXIOGRGeneratorImpl* generator = NewGenerator();
  // The count covers the three lines after the header: 16 + 13 + 12 = 41 characters.
  MemoryStream ui(L"GENBC00000041\r\nL\tlib\\main.kxl\r\nL\tother.kxl\r\nO\tn_server\r\n");
  EXPECT_EQ(generator->LoadUI(&ui), S_OK);
  ASSERT_NE(generator->pages, nullptr);
  EXPECT_EQ(generator->pages->libraries, (std::vector<std::wstring>{L"lib\\main.kxl", L"other.kxl"}));
  EXPECT_EQ(generator->pages->objects, std::vector<std::wstring>{L"n_server"});
  // Both missing libraries are listed in one box, not in one box each.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find(L"not in the application library list:\r\n\r\n \tlib\\main.kxl\r\n\tother.kxl\r\n \r\n"),
            std::wstring::npos)
      << g_boxes[0];
  // Saved again as it was read.
  MemoryStream saved;
  // The paths are written as they were read, still relative, so the body and its count of 41 come
  // back unchanged.
  EXPECT_EQ(generator->SaveUI(&saved), S_OK);
  EXPECT_EQ(saved.Text(), L"GENBC00000041\r\nL\tlib\\main.kxl\r\nL\tother.kxl\r\nO\tn_server\r\n");
  generator->Release();
}

// Random sections: the readers never fail the host, and settings of any texts (a GUID holds
// no comma, no text a line break) come back as written.
TEST_F(AutogenHostTest, RandomSectionsReadSafelyAndRandomSettingsRoundTrip) {
  // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
  std::mt19937 random(20270103);
  // Tags, commas, line breaks, tabs and digits make near-valid sections likely. The last two
  // characters are a letter outside ASCII and half of a surrogate pair, which must pass through
  // unchanged.
  const wchar_t pieces[] = L"OBJ:PROGID:REGISTRY:TYPELIB:VERSION:CMP:,,,\r\n\t GENBCUI0123456789L\tO\t\x00e9\xd800";
  // Leaves out the terminating null, so no text holds one.
  const size_t count = sizeof pieces / sizeof pieces[0] - 1;
  auto text = [&](size_t length, bool lines) {
    std::wstring out;
    for (size_t i = 0; i < length; ++i) {
      wchar_t c = pieces[random() % count];
      // Settings are stored one to a line, so a line break inside a value would split it; an "x"
      // takes its place.
      if (!lines && (c == L'\r' || c == L'\n')) c = L'x';
      out += c;
    }
    return out;
  };
  KXIOGRGeneratorImpl* generator = NewGenerator();
  for (int round = 0; round < 400; ++round) {
    KXGOGRServerInfo2 s;
    // The result is not checked: getting through the round is the test. The generator is used
    // again in later rounds, so a refused load must leave it fit for the next one.
    kxauto::ReadProjectLines(text(random() % 300, true), &s, L"C:\\proj");
    MemoryStream project(text(random() % 300, true));
    generator->LoadProject(&project);
    // Odd rounds use the present tag and even rounds the older one, so both paths are tried 200
    // times.
    std::wstring frame = round % 2 ? L"GENBC" : L"GENUI";
    MemoryStream ui(frame + text(random() % 40, true));
    generator->LoadUI(&ui);

    KXGOGRServerInfo2 written;
    // Every field holds a letter: an empty one reads as unchanged.
    auto field = [&](bool commas) {
      std::wstring value = text(random() % 30, false);
      // The program ID ends at the first comma and a GUID begins after the last, so a comma inside
      // either would move the split. Descriptions and file names may keep theirs.
      if (!commas)
        for (wchar_t& c : value)
          if (c == L',') c = L'_';
      // The letters at both ends also keep blanks and tabs away from the edges of the value.
      return L"a" + value + L"z";
    };
    // File names: no drive-like colon, as a path holds none past its drive.
    auto file = [&]() {
      std::wstring value = field(true);
      for (wchar_t& c : value)
        if (c == L':') c = L'_';
      return L"C:\\proj\\" + value;
    };
    written.objectName = field(false);
    written.programId = field(false);
    written.description = field(true);
    written.registryFile = file();
    written.registryGuid = field(false);
    written.typeLibFile = file();
    written.typeLibGuid = field(false);
    written.major = static_cast<int32_t>(random() % 100);
    written.minor = static_cast<int32_t>(random() % 100);
    written.machineCode = static_cast<int32_t>(random() % 2);
    KXGOGRServerInfo2 read;
    kxauto::ReadProjectLines(Joined(kxauto::ProjectLines(written, L"C:\\proj")), &read, L"C:\\proj");
    // On failure the round and the description are printed. The narrowing to char serves this
    // message alone and may lose characters.
    ASSERT_TRUE(Same(read, written)) << round << " "
                                     << std::string(written.description.begin(), written.description.end());
  }
  generator->Release();
}

}  // namespace
