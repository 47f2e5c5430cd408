// The EJB proxy project as stored: the four tagged lines per edge case, the password kept
// only scrambled, the EJB record's texts and class path, the generator's SaveProject and
// LoadProject over a project entry in memory (failing writes and reads included), the page
// section, the EJB record's operations, and damaged definitions for the reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ejb_generator.h"
#include "ejb_test_generator.h"
#include "kxframework/kxg_helpers.h"

namespace {

using ejbtest::TextOf;

// No separator goes in between, because the lines from ProjectLines already end in their own CR
// LF. The result is the text as it would stand in the entry, without the leading line end that
// SaveProject writes first.
std::wstring Joined(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line;
  return text;
}

// Walks with the record's own cursor, so the call moves it and the record can't be const. The walk
// stops at the first null, which is an empty slot or the end of the slots. An empty text is a
// non-null pointer and is collected like the others.
std::vector<std::wstring> Texts(KXGEPGTextSet& record) {
  std::vector<std::wstring> texts;
  int32_t index = 0;
  record.Rewind();
  for (const wchar_t* text = record.Current(&index); text; text = record.Next(&index)) texts.push_back(text);
  return texts;
}

// SetText takes the address of the field, so the same field can be set again later, as the
// password test does when it goes from a password to an empty one and back.
void Set(KXIString** field, const wchar_t* text) { KXGEPGServerInfo::SetText(field, text); }

// A project entry in memory; writes may be cut short or fail, reads may fail.
class MemoryStream final : public KXIGeneratorPersist {
 public:
  // Reading starts at the beginning of the given text. Write appends to the data without moving
  // the read position, so the two directions don't disturb each other.
  explicit MemoryStream(std::wstring text = L"") : data_(std::move(text)) {}
  HRESULT __stdcall QueryInterface(const GUID&, void**) override { return KX_GEN_FAIL; }
  // The counts are constants because the streams are locals of the tests: nothing here deletes the
  // object, however often it is released.
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    // A failing read leaves the buffer and the count untouched, so a caller that ignored the
    // answer would work on whatever they held before.
    if (readFails) return readFails;
    // The position counts bytes while the text counts characters, hence the multiplication. The
    // subtraction can't wrap, since the position moves only by counts already limited to what was
    // available.
    const size_t available = data_.size() * sizeof(wchar_t) - position_;
    // A request past the end is cut to the bytes left and still succeeds; at the end it succeeds
    // with 0 bytes. A 20-character text asked for 4096 bytes gives 40, so the caller has to go by
    // the count it gets back.
    const uint32_t count = static_cast<uint32_t>(bytes < available ? bytes : available);
    memcpy(buffer, reinterpret_cast<const char*>(data_.data()) + position_, count);
    position_ += count;
    if (read) *read = count;
    return 0;
  }
  HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) override {
    // Counted before the comparisons, so writes are numbered from 1 and a 0 in failingWrite or
    // shortWrite selects none. Refused writes are counted too, which lets a test see how far a
    // save got.
    ++writes;
    // A refused write stores nothing and doesn't set the written count.
    if (writes == failingWrite) return writeAnswer;
    // A short write succeeds but stores and reports half: a CR LF of 4 bytes becomes 2, the CR
    // alone. Only comparing the written count with the requested one reveals it.
    const uint32_t count = writes == shortWrite ? bytes / 2 : bytes;
    // Whole characters only: an odd last byte is counted as written but not stored.
    data_.append(static_cast<const wchar_t*>(data), count / sizeof(wchar_t));
    if (written) *written = count;
    return 0;
  }
  HRESULT __stdcall Seek(int32_t, uint32_t, uint32_t*) override { return KX_GEN_FAIL; }
  // The size is in bytes, like the counts of Read and Write.
  HRESULT __stdcall GetSize(uint32_t* size) override {
    *size = claimed ? claimed : static_cast<uint32_t>(data_.size() * sizeof(wchar_t));
    // The size has been filled in even when the answer is a failure, so a loader that looked only
    // at the size would carry on; the answer itself has to be checked.
    return sizeFails;
  }
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(L"ejbproj", name); }
  const std::wstring& Text() const { return data_; }

  uint32_t claimed = 0;  // a size to answer instead of the data's
  // The two selectors hold the number of a write, the first being 1; 0 leaves the writes alone.
  int writes = 0, failingWrite = 0, shortWrite = 0;
  // writeAnswer matters only for the write chosen by failingWrite. The other two take effect as
  // soon as they are nonzero.
  HRESULT writeAnswer = KX_GEN_FAIL, readFails = 0, sizeFails = 0;

 private:
  std::wstring data_;
  // In bytes, not characters, so a read may end in the middle of a character.
  size_t position_ = 0;
};

using ejbtest::Generator;

// The folder that stored paths are relative to. D:\proj\out\ejb.kxl is written as out\ejb.kxl and
// D:\lib\a.jar as ..\lib\a.jar; reading with the same folder makes them absolute again.
const std::wstring kFolder = L"D:\\proj";

// A password is set but saveLogin stays 0, so the first line has to end after that 0. The number
// that opens the EJB line is the count of texts that follow it.
TEST(EjbProjectLines, SettingsWriteTheirFourLines) {
  KXGEPGServerInfo settings;
  Set(&settings.hostName, L"H");
  settings.portNumber = 9000;
  Set(&settings.loginId, L"L");
  Set(&settings.loginPassword, L"P");
  Set(&settings.deploymentLibrary, L"D:\\proj\\out\\ejb.kxl");
  Set(&settings.namePrefix, L"pre_");
  Set(&settings.libraryComments, L"the proxies");
  settings.clearOnBuild = 1;
  KXGEPGTextSet record;
  record.Add(L"orders.Account", 0);
  record.Add(L"D:\\lib\\a.jar", 0);
  record.Add(L"orders.AccountHome", 0);
  EXPECT_EQ(Joined(kxejb::ProjectLines(settings, &record, kFolder)),
            L"SERVERINFO:H\t9000\tL\t0\r\n"
            L"EJB:3\torders.Account\t..\\lib\\a.jar\torders.AccountHome\r\n"
            L"COMMENT:the proxies\r\n"
            L"DEPLOYMENT:out\\ejb.kxl\tpre_\t1\t0\r\n");
  // Empty texts are written "NULL" (the comments excepted), a port as it is, no record as 0.
  KXGEPGServerInfo empty;
  // Written as -1, although the reader turns a stored -1 into 0, so this value doesn't survive a
  // round trip.
  empty.portNumber = -1;
  EXPECT_EQ(Joined(kxejb::ProjectLines(empty, nullptr, kFolder)),
            L"SERVERINFO:NULL\t-1\tNULL\t0\r\nEJB:0\r\nCOMMENT:\r\nDEPLOYMENT:NULL\tNULL\t0\t0\r\n");
}

TEST(EjbProjectLines, PasswordIsStoredOnlyScrambledAndOnlyWhenAskedFor) {
  KXGEPGServerInfo settings;
  Set(&settings.hostName, L"H");
  Set(&settings.loginId, L"L");
  Set(&settings.loginPassword, L"Pa55word");
  settings.saveLogin = 1;
  const std::wstring text = Joined(kxejb::ProjectLines(settings, nullptr, kFolder));
  EXPECT_EQ(text.find(L"Pa55word"), std::wstring::npos);
  // The settings line comes first, and its last field is the stored password. Cutting at the last
  // tab separates the two, so the readable part can be compared exactly while the scrambled part
  // is only checked by unscrambling it.
  const std::wstring line = text.substr(0, text.find(L"\r\n"));
  const std::wstring stored = line.substr(line.rfind(L'\t') + 1);
  EXPECT_EQ(line.substr(0, line.size() - stored.size()), L"SERVERINFO:H\t0\tL\t1\t");
  // The test doesn't spell out the scrambled form; it only requires that UnscramblePassword gives
  // the password back. Both strings are out parameters that belong to the caller, hence the two
  // releases below.
  KXIString* scrambled = nullptr;
  KXIString* plain = nullptr;
  CreateKXIString(stored.c_str(), &scrambled);
  ASSERT_EQ(UnscramblePassword(scrambled, &plain), 0);
  EXPECT_EQ(TextOf(plain), L"Pa55word");
  plain->Release();
  scrambled->Release();

  KXGEPGServerInfo read;
  // The record may be null when only the settings are wanted.
  kxejb::ReadProjectText(text, &read, nullptr, kFolder);
  EXPECT_EQ(TextOf(read.loginPassword), L"Pa55word");
  EXPECT_EQ(read.saveLogin, 1);
  // An empty password leaves the line ending in a tab; save-login off writes none.
  Set(&settings.loginPassword, L"");
  // Element 0 is the SERVERINFO line. With the flag at 1 the tab before the password is written
  // even when nothing follows it; with the flag at 0, as below, the tab goes too.
  EXPECT_EQ(kxejb::ProjectLines(settings, nullptr, kFolder)[0], L"SERVERINFO:H\t0\tL\t1\t\r\n");
  Set(&settings.loginPassword, L"Pa55word");
  settings.saveLogin = 0;
  EXPECT_EQ(kxejb::ProjectLines(settings, nullptr, kFolder)[0], L"SERVERINFO:H\t0\tL\t0\r\n");
}

// The settings hold known values before each read, so an expected h0, 7, l0, pw0, c0, lib0 or p0
// means that the text left the field alone, while an empty expectation means that the reader
// emptied it.
TEST(EjbProjectLines, StoredLinesReadAsTheirTagsSay) {
  struct Case {
    const char* what;
    const wchar_t* text;
    const wchar_t* host;
    // Leading digits count, so 80x1 gives 80, and -1 gives 0. A line that ends before the port
    // keeps the earlier 7.
    int32_t port;
    const wchar_t* login;
    // Unlike the other fields of its line, the password doesn't keep its earlier value: a
    // SERVERINFO line without a usable password empties it, even one that ends after the host.
    const wchar_t* password;
    const wchar_t* comments;
    const wchar_t* library;
    const wchar_t* prefix;
    int32_t clear;
    // The texts left in the record, at most three. NULL reads as an empty text and equal texts are
    // kept once, so NULL, NULL, H leaves two entries and not three.
    std::vector<std::wstring> record;
  } cases[] = {
      {"four fields, no password",
       L"\r\nSERVERINFO:H\t9000\tL\t0\r\n",
       L"H",
       9000,
       L"L",
       L"",
       L"c0",
       L"lib0",
       L"p0",
       0,
       {}},
      {"NULL and a host named NULL read empty",
       L"SERVERINFO:NULL\t1\tNULL\t0\r\n",
       L"",
       1,
       L"",
       L"",
       L"c0",
       L"lib0",
       L"p0",
       0,
       {}},
      {"a password that is no stored form reads empty",
       L"SERVERINFO:H\t1\tL\t1\tnot-hex\r\n",
       L"H",
       1,
       L"L",
       L"",
       L"c0",
       L"lib0",
       L"p0",
       0,
       {}},
      {"a port of -1 reads 0", L"SERVERINFO:H\t-1\tL\t0\r\n", L"H", 0, L"L", L"", L"c0", L"lib0", L"p0", 0, {}},
      {"digits lead the port", L"SERVERINFO:H\t80x1\tL\r\n", L"H", 80, L"L", L"", L"c0", L"lib0", L"p0", 0, {}},
      {"a line ending early keeps the rest and empties the password",
       L"SERVERINFO:H2\r\n",
       L"H2",
       7,
       L"l0",
       L"",
       L"c0",
       L"lib0",
       L"p0",
       0,
       {}},
      {"form feeds separate fields",
       L"SERVERINFO:H\f9000\f\fL\f0\r\nDEPLOYMENT:x.kxl\fpre\f1\r\n",
       L"H",
       9000,
       L"L",
       L"",
       L"c0",
       L"D:\\proj\\x.kxl",
       L"pre",
       1,
       {}},
      {"a tab in the comments ends them",
       L"COMMENT:first\tsecond\r\n",
       L"h0",
       7,
       L"l0",
       L"pw0",
       L"first",
       L"lib0",
       L"p0",
       0,
       {}},
      {"comments of several lines keep the first",
       L"COMMENT:first\r\nsecond\r\n",
       L"h0",
       7,
       L"l0",
       L"pw0",
       L"first",
       L"lib0",
       L"p0",
       0,
       {}},
      {"an empty comment line keeps the comments",
       L"COMMENT:\r\n",
       L"h0",
       7,
       L"l0",
       L"pw0",
       L"c0",
       L"lib0",
       L"p0",
       0,
       {}},
      {"lines before SERVERINFO are ignored",
       L"DEPLOYMENT:early.kxl\tE\t1\t1\r\nCOMMENT:early\r\nSERVERINFO:H\t1\tL\t0\r\nCOMMENT:late\r\n",
       L"H",
       1,
       L"L",
       L"",
       L"late",
       L"lib0",
       L"p0",
       0,
       {}},
      {"NULL library and prefix read empty",
       L"DEPLOYMENT:NULL\tNULL\t0\t1\r\n",
       L"h0",
       7,
       L"l0",
       L"pw0",
       L"c0",
       L"",
       L"",
       0,
       {}},
      {"the class path is made absolute, the names kept",
       L"EJB:3\torders.Account\t..\\lib\\a.jar\torders.AccountHome\r\n",
       L"h0",
       7,
       L"l0",
       L"pw0",
       L"c0",
       L"lib0",
       L"p0",
       0,
       {L"orders.Account", L"D:\\lib\\a.jar", L"orders.AccountHome"}},
      {"NULL NULL H gives the empty text and H",
       L"EJB:3\tNULL\tNULL\tH\r\n",
       L"h0",
       7,
       L"l0",
       L"pw0",
       L"c0",
       L"lib0",
       L"p0",
       0,
       {L"", L"H"}},
      {"the count limits the texts", L"EJB:1\tR\tC\tH\r\n", L"h0", 7, L"l0", L"pw0", L"c0", L"lib0", L"p0", 0, {L"R"}},
      {"texts past the third are ignored",
       L"EJB:5\tR\tC\tH\tX\tY\r\n",
       L"h0",
       7,
       L"l0",
       L"pw0",
       L"c0",
       L"lib0",
       L"p0",
       0,
       {L"R", L"D:\\proj\\C", L"H"}},
      {"a comment naming other tags changes only the comments",
       L"SERVERINFO:H\t1\tL\t0\r\nCOMMENT:see SERVERINFO:x\ty DEPLOYMENT:z EJB:2\tq\r\n",
       L"H",
       1,
       L"L",
       L"",
       L"see SERVERINFO:x",
       L"lib0",
       L"p0",
       0,
       {}},
      {"line feeds alone end lines",
       L"SERVERINFO:H\t2\tL\t0\nDEPLOYMENT:a.kxl\tP\t1\t0\n",
       L"H",
       2,
       L"L",
       L"",
       L"c0",
       L"D:\\proj\\a.kxl",
       L"P",
       1,
       {}},
  };
  // Settings and record are made anew for each case, so no case sees what an earlier one read.
  // clearOnBuild isn't preset: an expected 0 can't tell a stored 0 from an untouched field, only
  // the cases expecting 1 show that it was read.
  for (const Case& c : cases) {
    KXGEPGServerInfo s;
    Set(&s.hostName, L"h0");
    s.portNumber = 7;
    Set(&s.loginId, L"l0");
    Set(&s.loginPassword, L"pw0");
    Set(&s.libraryComments, L"c0");
    Set(&s.deploymentLibrary, L"lib0");
    Set(&s.namePrefix, L"p0");
    KXGEPGTextSet record;
    kxejb::ReadProjectText(c.text, &s, &record, kFolder);
    EXPECT_EQ(TextOf(s.hostName), c.host) << c.what;
    EXPECT_EQ(s.portNumber, c.port) << c.what;
    EXPECT_EQ(TextOf(s.loginId), c.login) << c.what;
    EXPECT_EQ(TextOf(s.loginPassword), c.password) << c.what;
    EXPECT_EQ(TextOf(s.libraryComments), c.comments) << c.what;
    EXPECT_EQ(TextOf(s.deploymentLibrary), c.library) << c.what;
    EXPECT_EQ(TextOf(s.namePrefix), c.prefix) << c.what;
    EXPECT_EQ(s.clearOnBuild, c.clear) << c.what;
    EXPECT_EQ(Texts(record), c.record) << c.what;
  }
}

// The long comments and class path would be cut by a buffer of fixed size on the way out or back.
TEST(EjbProjectLines, RoundTripKeepsEveryFieldOfAnyLength) {
  KXGEPGServerInfo settings;
  Set(&settings.hostName, L"ejb.example.com");
  settings.portNumber = 2809;
  Set(&settings.loginId, L"deployer");
  // Characters outside ASCII, one of them above 0xFF, so scrambling has to keep whole wide
  // characters and not just their low bytes.
  Set(&settings.loginPassword, L"p\u00e4ss \u20ac");
  settings.saveLogin = 1;
  const std::wstring comments(5000, L'c');
  Set(&settings.libraryComments, comments.c_str());
  // On another drive than the project folder, so no relative form exists and the path has to come
  // back as it was.
  Set(&settings.deploymentLibrary, L"E:\\elsewhere\\out.kxl");
  Set(&settings.namePrefix, L"x_");
  // Set while clearOnBuild stays 0, so two flags read in each other's place would show.
  settings.confirm = 1;
  KXGEPGTextSet record;
  record.Add(L"orders.Account", 0);
  // A class path of several entries keeps each of them.
  const std::wstring classPath = L"D:\\lib\\a.jar;D:\\proj\\classes;E:\\other\\" + std::wstring(3000, L'z') + L".jar";
  record.Add(classPath.c_str(), 0);
  record.Add(L"orders.AccountHome", 0);

  // The leading line end is the one SaveProject writes, so the reader meets the text as it stands
  // in an entry, with an empty first line.
  const std::wstring text = L"\r\n" + Joined(kxejb::ProjectLines(settings, &record, kFolder));
  KXGEPGServerInfo read;
  KXGEPGTextSet readRecord;
  kxejb::ReadProjectText(text, &read, &readRecord, kFolder);
  EXPECT_EQ(TextOf(read.hostName), L"ejb.example.com");
  EXPECT_EQ(read.portNumber, 2809);
  EXPECT_EQ(TextOf(read.loginId), L"deployer");
  EXPECT_EQ(TextOf(read.loginPassword), L"p\u00e4ss \u20ac");
  EXPECT_EQ(read.saveLogin, 1);
  EXPECT_EQ(TextOf(read.libraryComments), comments);
  EXPECT_EQ(TextOf(read.deploymentLibrary), L"E:\\elsewhere\\out.kxl");
  EXPECT_EQ(TextOf(read.namePrefix), L"x_");
  EXPECT_EQ(read.clearOnBuild, 0);
  EXPECT_EQ(read.confirm, 1);
  const std::vector<std::wstring> expected = {L"orders.Account", classPath, L"orders.AccountHome"};
  EXPECT_EQ(Texts(readRecord), expected);
}

// Starts from a good definition and damages it at random, so most of the structure survives and
// the reader gets past the first tag. What is checked is only what must hold for damaged text too,
// not particular values.
TEST(EjbProjectLines, DamagedDefinitionsReadCleanly) {
  KXGEPGServerInfo settings;
  Set(&settings.hostName, L"H");
  Set(&settings.loginPassword, L"secret");
  settings.saveLogin = 1;
  Set(&settings.libraryComments, L"c");
  Set(&settings.deploymentLibrary, L"D:\\proj\\a.kxl");
  KXGEPGTextSet record;
  record.Add(L"orders.Account", 0);
  record.Add(L"D:\\lib", 0);
  const std::wstring good = L"\r\n" + Joined(kxejb::ProjectLines(settings, &record, kFolder));
  // The seed is fixed, so the same 3000 texts come up on each run and a failing round can be
  // repeated.
  std::mt19937 random(99);
  // Characters the reader gives a meaning to, such as separators, line ends, the colon after a tag
  // and path characters, plus a null inside the text and 0xFFFF.
  const wchar_t pieces[] = {L'\t', L'\f', L'\r', L'\n', L':', L'N', L'1', L'-', L'\\', L';', L'\0', 0xFFFF};
  for (int round = 0; round < 3000; ++round) {
    std::wstring text = good;
    const int edits = 1 + static_cast<int>(random() % 8);
    // The check for an empty text is needed in the loop: an erase or a cut at 0 can leave nothing,
    // and the remainder by size() below would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          // Position is below the size, and erase stops at the end of the text by itself, so up to
          // 12 characters can be asked for anywhere.
          text.erase(at, 1 + random() % 12);
          break;
        case 1:
          text.insert(at, 1, pieces[random() % (sizeof pieces / sizeof pieces[0])]);
          break;
        case 2:
          text[at] = static_cast<wchar_t>(random() % 0x10000);
          break;
        default:
          text.resize(at);
          break;
      }
    }
    KXGEPGServerInfo read;
    KXGEPGTextSet readRecord;
    kxejb::ReadProjectText(text, &read, &readRecord, kFolder);
    // Every field holds an object, the record at most three texts.
    for (KXIString* field : {read.hostName, read.loginId, read.loginPassword, read.deploymentLibrary, read.namePrefix,
                             read.libraryComments})
      ASSERT_NE(field, nullptr);
    // A damaged count or extra separators must not let more than the three texts in.
    ASSERT_LE(readRecord.Count(), 3);
  }
}

// ---- SaveProject and LoadProject through the generator

TEST(EjbProject, SaveAndLoadGoThroughTheEntryAndClearModified) {
  Generator generator;
  Set(&generator->settings->hostName, L"H");
  Set(&generator->settings->deploymentLibrary, L"C:\\out\\a.kxl");
  generator->ejbRecord->Add(L"orders.Account", 0);
  // Set by hand so that the save has something to clear.
  generator->modified = 1;
  MemoryStream stream;
  ASSERT_EQ(generator->SaveProject(&stream), 0);
  EXPECT_EQ(generator->modified, 0);
  // No current target: paths are kept as they are.
  EXPECT_EQ(stream.Text(),
            L"\r\nSERVERINFO:H\t0\tNULL\t0\r\nEJB:1\torders.Account\r\nCOMMENT:\r\n"
            L"DEPLOYMENT:C:\\out\\a.kxl\tNULL\t0\t0\r\n");
  // One write for the leading line end and one for each of the four lines. The failure cases of
  // the next test pick their writes by this order: 1 is the line end, 2 SERVERINFO, 3 the EJB
  // line.
  EXPECT_EQ(stream.writes, 5);

  // A second generator, so that what is found in it can only come from the entry.
  Generator loaded;
  MemoryStream entry(stream.Text());
  ASSERT_EQ(loaded->LoadProject(&entry), 0);
  EXPECT_EQ(TextOf(loaded->settings->hostName), L"H");
  EXPECT_EQ(TextOf(loaded->settings->deploymentLibrary), L"C:\\out\\a.kxl");
  EXPECT_EQ(Texts(*loaded->ejbRecord), std::vector<std::wstring>{L"orders.Account"});
  // Starts at 1, so the check passes only if IsModified really stores a 0: loading a project
  // doesn't count as changing it.
  int modified = 1;
  loaded->IsModified(&modified);
  EXPECT_EQ(modified, 0);
}

TEST(EjbProject, FailingEntriesAnswerFailure) {
  Generator generator;
  EXPECT_EQ(generator->SaveProject(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(generator->LoadProject(nullptr), KX_GEN_FAIL);
  // A cut write is answered with KX_GEN_FAIL because the stream itself reported success and has no
  // error to pass on; a failure of the stream comes back unchanged. The write count shows that
  // nothing more is written after the first failure.
  const struct {
    const char* what;
    int failingWrite, shortWrite;
    HRESULT answer;
    HRESULT expected;
    int writes;
  } cases[] = {
      {"the leading line end cut short", 0, 1, 0, KX_GEN_FAIL, 1},
      {"the EJB line cut short", 0, 3, 0, KX_GEN_FAIL, 3},
      {"the persist's own failure is answered", 2, 0, static_cast<HRESULT>(0x80070005),
       static_cast<HRESULT>(0x80070005), 2},
  };
  for (const auto& c : cases) {
    MemoryStream stream;
    stream.failingWrite = c.failingWrite;
    stream.shortWrite = c.shortWrite;
    stream.writeAnswer = c.answer;
    // Set again for each case, since a save clears it even when it fails.
    generator->modified = 1;
    EXPECT_EQ(generator->SaveProject(&stream), c.expected) << c.what;
    EXPECT_EQ(stream.writes, c.writes) << c.what;
    EXPECT_EQ(generator->modified, 0) << c.what;
  }
  MemoryStream unreadable(L"SERVERINFO:X\t1\tY\t0\r\n");
  unreadable.readFails = KX_GEN_FAIL;
  EXPECT_EQ(generator->LoadProject(&unreadable), KX_GEN_FAIL);
  MemoryStream unsized(L"SERVERINFO:X\t1\tY\t0\r\n");
  unsized.sizeFails = static_cast<HRESULT>(0x80004005);
  EXPECT_EQ(generator->LoadProject(&unsized), KX_GEN_FAIL);
  // Both refused texts name the host X, so this shows that neither reached the settings. It has to
  // stand before the loads below, one of which does set X.
  EXPECT_NE(TextOf(generator->settings->hostName), L"X");
  // A size no memory holds is refused; a size past the data reads what is there, an odd
  // byte count its whole characters.
  MemoryStream huge(L"SERVERINFO:X\t1\tY\t0\r\n");
  // The stream would still deliver its 40 bytes without error, so the refusal has to come from the
  // claimed size.
  huge.claimed = 0xFFFFFFF0u;
  EXPECT_EQ(generator->LoadProject(&huge), KX_GEN_FAIL);
  MemoryStream longer(L"SERVERINFO:X\t1\tY\t0\r\n");
  longer.claimed = 4096;
  EXPECT_EQ(generator->LoadProject(&longer), 0);
  EXPECT_EQ(TextOf(generator->settings->hostName), L"X");
  MemoryStream odd(L"SERVERINFO:Z\t2");
  odd.claimed = 27;  // 13 characters and half of the port's digit
  EXPECT_EQ(generator->LoadProject(&odd), 0);
  EXPECT_EQ(TextOf(generator->settings->hostName), L"Z");
  // The cut text ends right after the tab, so it holds no port, and the 1 is still the one from
  // the load before. This check depends on the order of the two loads.
  EXPECT_EQ(generator->settings->portNumber, 1);
}

// The section consists of its header alone: a tag, eight digits and a line end.
TEST(EjbProject, PageSectionIsEmptyAndItsHeaderIsReadPast) {
  Generator generator;
  MemoryStream written;
  ASSERT_EQ(generator->SaveUI(&written), 0);
  EXPECT_EQ(written.Text(), L"GENBC00000000\r\n");
  // Two tags are accepted, with CR LF or a lone LF after the digits, and what follows the header
  // doesn't matter. A different tag or a header cut short is refused.
  const struct {
    const wchar_t* text;
    HRESULT answer;
  } cases[] = {
      {L"GENBC00000000\r\nrest", 0}, {L"GENUI00000012\nrest", 0}, {L"GENXX00000000\r\n", KX_GEN_FAIL},
      {L"GENBC0000", KX_GEN_FAIL},   {L"GEN", KX_GEN_FAIL},
  };
  for (const auto& c : cases) {
    MemoryStream stream(c.text);
    // The cast makes the message print the address of the text, because a narrow stream has no
    // output for wide strings.
    EXPECT_EQ(generator->LoadUI(&stream), c.answer) << static_cast<const void*>(c.text);
  }
  MemoryStream failing;
  failing.failingWrite = 1;
  EXPECT_EQ(generator->SaveUI(&failing), KX_GEN_FAIL);
}

// ---- The EJB record

TEST(EjbTextSet, KeepsDistinctTextsAndWalksItsSlots) {
  // Room for two, so the third distinct text forces the record to grow: 2 + 10 = 12 slots.
  KXGEPGTextSet record(2);
  EXPECT_EQ(record.Add(L"R", 0), 0);
  EXPECT_EQ(record.Add(L"C", 0), 1);
  EXPECT_EQ(record.Add(L"R", 0), 0);  // present: not added
  EXPECT_EQ(record.Add(L"r", 0), 2);  // case counts; the capacity grows by 10
  EXPECT_EQ(record.capacity, 12);
  EXPECT_EQ(record.Find(L"C"), 1);
  EXPECT_EQ(record.Find(L"c"), -1);
  EXPECT_EQ(record.Find(nullptr), -1);
  EXPECT_EQ(record.Count(), 3);
  // A value that no check expects, so Current has to store the 0 itself.
  int32_t index = 7;
  record.Rewind();
  EXPECT_STREQ(record.Current(&index), L"R");
  EXPECT_EQ(index, 0);
  EXPECT_STREQ(record.Next(&index), L"C");
  EXPECT_STREQ(record.Next(&index), L"r");
  EXPECT_EQ(record.Next(&index), nullptr);  // an empty slot
  EXPECT_EQ(index, 3);
  // Past the last slot (capacity 12): null and -1, the cursor back at count - 1.
  int steps = 0;
  // From the empty slot 3 eight steps reach slots 4 to 11, and the ninth leaves the capacity, so
  // the walk covers empty slots as well as filled ones. The limit of 20 ends the loop should -1
  // not come.
  while (index != -1 && steps < 20) {
    record.Next(&index);
    ++steps;
  }
  EXPECT_EQ(steps, 9);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(record.cursor, 2);
  // A cursor below the first slot has to be caught as well as one past the last.
  record.cursor = -3;
  EXPECT_EQ(record.Current(&index), nullptr);
  EXPECT_EQ(index, -1);
  // An empty remote interface and class path are one text.
  KXGEPGTextSet same;
  same.Add(L"", 0);
  same.Add(L"", 0);
  same.Add(L"H", 0);
  // Because the second empty text isn't added, H stands at index 1 and not 2: a text's place in
  // the record doesn't tell its role when earlier ones are equal.
  EXPECT_EQ(Texts(same), (std::vector<std::wstring>{L"", L"H"}));
}

}  // namespace
