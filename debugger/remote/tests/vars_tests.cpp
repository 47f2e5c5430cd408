// The variable queries of a remote session over the scripted ORB: the server's records
// converted into run-time variable records, the queries' arguments, no current instance.
// The event channel's header brings Winsock in before windows.h.
#include "remote/remote_session.h"

#include <gtest/gtest.h>
#include <kxcommon/kc_pool.h>

#include <cstring>

#include "orb_fixture.h"

using namespace kxremote;

namespace {

// Besides starting without a client application, this gives access to the conversion setting for
// character type 21.
class VarsSession final : public RemoteSessionCore {
 public:
  void STDMETHODCALLTYPE DeleteThis() override { delete this; }
  void Start(HWND window) {
    window_ = window;
    started_ = true;
  }
  // The setting is on by default: the table of value types expects 65 for the letter A without
  // calling this.
  void CharacterType21(bool on) { convert_.characterType21 = on; }

 private:
  ~VarsSession() = default;
};

// One server variable in the reply's token form.
struct Var {
  // Numbers are kept as text because they are pasted into the script as they are. A test sets the
  // type and the one field that type reads; the other fields keep neutral defaults.
  std::string name = "v";
  uint16_t valueType = 2;
  uint16_t attributes = 0;
  std::string ulongValue = "0";
  std::string longValue = "0";
  std::string uintValue = "0";
  std::string intValue = "0";
  std::string textValue;
  std::string boolValue = "0";
  std::string charValue = "a";
  std::string doubleValue = "0";
  std::string longlongValue = "0";
  std::string realValue = "0";
  std::string extraText;
  // A dimension count, then two sequences of bounds, each led by its length; here all are empty.
  std::string bounds = "ushort:0 ulong:0 ulong:0";
  std::string Tokens() const {
    auto text = [](const std::string& t) { return t.empty() ? std::string("string:") : "string:" + t; };
    // The order and the types of these tokens are the record's layout in the reply, so a field
    // must be added at its place in that order. The fixed numbers 7, 4, 5, 6 and 801 are checked
    // again in the converted records.
    return "ushort:7 " + text(name) + " string:integer ulong:" + ulongValue + " long:" + longValue +
           " ushort:" + uintValue + " short:" + intValue + " " + text(textValue) + " boolean:" + boolValue +
           " char:" + charValue + " double:" + doubleValue + " longlong:" + longlongValue + " float:" + realValue +
           " ushort:" + std::to_string(attributes) + " ushort:" + std::to_string(valueType) + " " + text(extraText) +
           " ushort:4 ushort:5 ushort:6 ulong:801 " + bounds;
  }
};

std::string Reply(const std::string& operation, const std::vector<Var>& vars) {
  // The 0 is the operation's result, followed by the number of records and then the records
  // themselves.
  std::string line = operation + "=0 ulong:" + std::to_string(vars.size());
  for (const Var& v : vars) line += " " + v.Tokens();
  return line + "\n";
}

// A std::wstring must not be built from a null pointer; the placeholder also makes a missing text
// readable in a failure.
std::wstring Text(const wchar_t* text) { return text ? text : L"(none)"; }

class VarsTest : public OrbFixture {
 protected:
  void SetUp() override {
    OrbFixture::SetUp();
    window_ = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    session_ = new VarsSession;
  }
  void TearDown() override {
    if (session_->listener()) session_->DoReleaseRemoteDebugger();
    session_->Release();
    DestroyWindow(window_);
    OrbFixture::TearDown();
  }
  // A connected, started session whose instance 31 is current; then the given replies.
  void Stopped(const std::string& replies) {
    // The queries are expected to carry the debugger id 9 and the instance 31 set up here.
    Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:9\nGetPackageComponentNames=0 string:p string:c\n" +
           replies);
    ASSERT_EQ(session_->Connect(L"127.0.0.1", L"2000", L"dev", L"pw"), S_OK);
    session_->Start(window_);
    session_->OnInstanceStarted(31);
    ASSERT_EQ(session_->SetCurrentInstance(31), S_OK);
    // Leaves only the lines of the query under test in the log.
    ClearLog();
  }

  HWND window_ = nullptr;
  VarsSession* session_ = nullptr;
};

// All cases travel in one reply, so the position in the table is also the record's index. The
// values show how each type is widened to the item's value, and the low bit of the attributes,
// which marks null, carries over into the info.
TEST_F(VarsTest, EveryValueTypeBecomesItsRunTimeValueItem) {
  const float real = 1.5f;
  uint32_t realBits = 0;
  // The item holds a float as its raw bits, so the expected value is copied bit by bit: 1.5f is
  // 0x3fc00000, not 1.
  std::memcpy(&realBits, &real, sizeof(realBits));
  const struct {
    Var var;
    uint32_t value;
    uint16_t info;
    uint16_t type;
  } cases[] = {
      {[] {
         // The 16-bit value is sign-extended: -3 becomes 0xfffffffd.
         Var v;
         v.valueType = 1;
         v.intValue = "-3";
         return v;
       }(),
       0xfffffffdu, 0x0500, 1},
      {[] {
         Var v;
         v.valueType = 2;
         v.longValue = "-7";
         return v;
       }(),
       0xfffffff9u, 0x1d00, 2},
      {[] {
         Var v;
         v.valueType = 2;
         v.attributes = 1;
         v.longValue = "0";
         return v;
       }(),
       0, 0x1d01, 2},
      {[] {
         Var v;
         v.valueType = 3;
         v.realValue = "1.5";
         return v;
       }(),
       realBits, 0x0900, 3},
      {[] {
         Var v;
         v.valueType = 7;
         v.boolValue = "1";
         return v;
       }(),
       1, 0x0500, 7},
      {[] {
         // Type 9 is unsigned and is widened with zeros, so 65535 stays 65535.
         Var v;
         v.valueType = 9;
         v.uintValue = "65535";
         return v;
       }(),
       65535, 0x0500, 9},
      {[] {
         Var v;
         v.valueType = 10;
         v.ulongValue = "4000000000";
         return v;
       }(),
       4000000000u, 0x1d00, 10},
      {[] {
         // Types 15 and 19 do not keep their number: both come out as type 10 with the unsigned
         // value.
         Var v;
         v.valueType = 15;
         v.ulongValue = "77";
         return v;
       }(),
       77, 0x1d00, 10},
      {[] {
         Var v;
         v.valueType = 19;
         v.ulongValue = "78";
         return v;
       }(),
       78, 0x1d00, 10},
      {[] {
         // The character is taken as signed, so the byte 0xff becomes 0xffffffff.
         Var v;
         v.valueType = 18;
         v.charValue = "\xff";
         return v;
       }(),
       0xffffffffu, 0x0500, 18},
      {[] {
         Var v;
         v.valueType = 21;
         v.charValue = "A";
         return v;
       }(),
       65, 0x0500, 21},
      {[] {
         // The server's number 5 is not taken over: the value is 0 and the info is the attributes
         // unchanged.
         Var v;
         v.valueType = 8;
         v.attributes = 0x0401;
         v.ulongValue = "5";
         return v;
       }(),
       0, 0x0401, 8},
      {[] {
         Var v;
         v.valueType = 13;
         v.attributes = 0x0500;
         v.textValue = "2024-01-31";
         return v;
       }(),
       0, 0x0500, 13},
      // An object handle: a class id with value class 3.
      {[] {
         // The value class is in bits 10 and 11 of the attributes: 0x0c01 has both set, which is
         // 3. The handle 1234 is kept and 0x0100 is added, giving 0x0d01.
         Var v;
         v.valueType = 0xc005;
         v.attributes = 0x0c01;
         v.ulongValue = "1234";
         return v;
       }(),
       1234, 0x0d01, 0xc005},
      {[] {
         // Here the same bits hold 1, so the class id alone is not enough and the handle is
         // dropped.
         Var v;
         v.valueType = 0xc005;
         v.attributes = 0x0400;
         v.ulongValue = "1234";
         return v;
       }(),
       0, 0x0400, 0xc005},
      {[] {
         // Value class 3 without a class id as its type: no handle either, and the attributes pass
         // through.
         Var v;
         v.valueType = 99;
         v.attributes = 0x0c00;
         v.ulongValue = "1234";
         return v;
       }(),
       0, 0x0c00, 99},
  };
  std::vector<Var> vars;
  for (const auto& c : cases) vars.push_back(c.var);
  Stopped(Reply("GetRemoteVars", vars));
  RtDebugVariable* records = nullptr;
  int count = 0;
  ASSERT_EQ(session_->DoGetRemoteVars(13, &records, &count), S_OK);
  ASSERT_EQ(count, static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Adds the index to each failure message, which tells the cases apart.
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].item.value, cases[i].value);
    EXPECT_EQ(records[i].item.info, cases[i].info);
    EXPECT_EQ(records[i].item.type, cases[i].type);
    EXPECT_EQ(records[i].id, 7);
    EXPECT_EQ(Text(records[i].name), L"v");
    // Holds for the 0xc005 records too: the conversion fills in no class handle.
    EXPECT_EQ(records[i].classHandle, RT_NO_CLASS_HANDLE);
    EXPECT_EQ(records[i].memberKind, 4u);
    EXPECT_EQ(records[i].storage, 5u);
    EXPECT_EQ(records[i].declaredType, 6u);
    // 801 is 0x321, so 0x21 remains.
    EXPECT_EQ(records[i].flags, 0x21);  // the reference's low byte
  }
  // The date carries the server's text.
  EXPECT_EQ(Text(records[12].message), L"2024-01-31");
  FreeRemoteVarRecords(records, count);
  // After the two ids comes the first argument of the query, 13.
  EXPECT_EQ(LogLines(), std::vector<std::string>{"GetRemoteVars ulong:9 ulong:31 ushort:13"});
}

TEST_F(VarsTest, WideValuesPointAtCopiesOfTheirOwn) {
  Var real, text, wide, empty;
  real.valueType = 4;
  real.doubleValue = "2.5";
  text.valueType = 6;
  // Spaces separate the tokens of a script, so a space inside a text is written as \s.
  text.textValue = "two\\swords";
  wide.valueType = 20;
  // Too large for 32 bits, so a cut value would show.
  wide.longlongValue = "-9000000000";
  empty.valueType = 5;  // a decimal without text
  Stopped(Reply("GetRemoteObjVar", {real, text, wide, empty}));
  RtDebugVariable* records = nullptr;
  int count = 0;
  ASSERT_EQ(session_->DoGetRemoteObjVar(1234, &records, &count), S_OK);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(records[0].item.info, 0x0d00);
  // The item's value is the address of the copy, so it has to be read before the records are
  // freed.
  EXPECT_EQ(*reinterpret_cast<const double*>(static_cast<uintptr_t>(records[0].item.value)), 2.5);
  EXPECT_EQ(records[1].item.info, 0x0d00);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(records[1].item.value))),
            L"two words");
  EXPECT_EQ(*reinterpret_cast<const int64_t*>(static_cast<uintptr_t>(records[2].item.value)), -9000000000LL);
  EXPECT_EQ(records[3].item.value, 0u);
  EXPECT_EQ(records[3].message, nullptr);
  FreeRemoteVarRecords(records, count);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"GetRemoteObjVar ulong:9 ulong:31 ulong:1234"});
}

// The block holds the array's id, the dimension count and then one pair of bounds per dimension.
// The sequences 3, 4 and 1, 0 are interleaved into the pairs 3, 1 and 4, 0. The info loses the low
// bit of 0x2001 and gains 0x0d00, giving 0x2d00.
TEST_F(VarsTest, AnArrayBecomesABoundsBlockWithoutItsNullBit) {
  Var array, clipped;
  array.valueType = 2;
  array.attributes = 0x2001;
  array.ulongValue = "55";
  array.bounds = "ushort:2 ulong:2 short:3 short:4 ulong:2 short:1 short:0";
  // More dimensions than bounds: only those the sequences hold.
  clipped.valueType = 1;
  clipped.attributes = 0x2000;
  clipped.ulongValue = "56";
  // Nine dimensions are claimed, but the sequences hold one and two bounds. The shorter one
  // decides, so the count becomes 1 and the bound 7 is left out.
  clipped.bounds = "ushort:9 ulong:1 short:-2 ulong:2 short:-5 short:7";
  Stopped(Reply("GetRemoteArrayInfo", {array, clipped}));
  RtDebugVariable* records = nullptr;
  ASSERT_EQ(session_->DoGetRemoteArrayInfo(55, &records), S_OK);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records[0].item.info, 0x2d00);
  EXPECT_EQ(records[0].item.type, 2);
  const auto* bounds = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(records[0].item.value));
  EXPECT_EQ(std::vector<int32_t>(bounds, bounds + 6), (std::vector<int32_t>{55, 2, 3, 1, 4, 0}));
  const auto* clippedBounds = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(records[1].item.value));
  EXPECT_EQ(std::vector<int32_t>(clippedBounds, clippedBounds + 4), (std::vector<int32_t>{56, 1, -2, -5}));
  // This query reports no count, so the caller must know how many records to free; the reply above
  // has two.
  FreeRemoteVarRecords(records, 2);
}

TEST_F(VarsTest, MessageTextsOfMoreThanOneCharacterAreKept) {
  Var one, two;
  // A text of a single character is treated as no message and gives null.
  one.extraText = "x";
  two.extraText = "ok";
  Stopped(Reply("GetRemoteVars", {one, two}));
  RtDebugVariable* records = nullptr;
  int count = 0;
  ASSERT_EQ(session_->DoGetRemoteVars(0, &records, &count), S_OK);
  EXPECT_EQ(records[0].message, nullptr);
  EXPECT_EQ(Text(records[1].message), L"ok");
  FreeRemoteVarRecords(records, count);
}

TEST_F(VarsTest, TheClientGivesCharacterType21NoValue) {
  Var character;
  character.valueType = 21;
  character.charValue = "A";
  Stopped(Reply("GetRemoteVars", {character}));
  // The setting is read when the reply is converted, so changing it after the connection still
  // counts. The record keeps its type 21 and loses only the value.
  session_->CharacterType21(false);
  RtDebugVariable* records = nullptr;
  int count = 0;
  ASSERT_EQ(session_->DoGetRemoteVars(0, &records, &count), S_OK);
  EXPECT_EQ(records[0].item.value, 0u);
  EXPECT_EQ(records[0].item.type, 21);
  FreeRemoteVarRecords(records, count);
}

TEST_F(VarsTest, ALookupSendsTheNameAndAnswersTheServersScope) {
  Var found;
  found.name = "li_total";
  // The scope comes between the result and the record count. Reply with an empty name begins with
  // "=0 ", and dropping those three characters leaves the count and the record to append.
  Stopped("LookupRemoteVariable=0 octet:4 " + Reply("", {found}).substr(3));
  RtDebugVariable* records = nullptr;
  uint32_t scope = 0;
  ASSERT_EQ(session_->DoLookupRemoteVariable(L"li_total", 3, &scope, &records), S_OK);
  // The call asks with scope 3, so the 4 can only come from the reply.
  EXPECT_EQ(scope, 4u);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(Text(records[0].name), L"li_total");
  FreeRemoteVarRecords(records, 1);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"LookupRemoteVariable ulong:9 ulong:31 string:li_total octet:3"});
}

TEST_F(VarsTest, AFailingQueryAnswersItsResultWithoutRecords) {
  Stopped("GetRemoteVars=-3 ulong:0\nGetRemoteObjVar=-1 ulong:0\n");
  // Markers: a failing query must overwrite both outputs, so that a caller who frees or loops over
  // them finds nothing.
  RtDebugVariable* records = reinterpret_cast<RtDebugVariable*>(1);
  int count = 5;
  EXPECT_EQ(session_->DoGetRemoteVars(13, &records, &count), -3);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(session_->DoGetRemoteObjVar(1, &records, &count), -1);
  EXPECT_EQ(records, nullptr);
}

// Connected, but no instance has started. The queries fail with E_FAIL before the broker is
// called, which the empty log proves, and still clear their outputs.
TEST_F(VarsTest, WithoutACurrentInstanceNothingIsAsked) {
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:9\n");
  ASSERT_EQ(session_->Connect(L"127.0.0.1", L"2000", L"dev", L"pw"), S_OK);
  ClearLog();
  RtDebugVariable* records = reinterpret_cast<RtDebugVariable*>(1);
  int count = 3;
  uint32_t scope = 0;
  EXPECT_EQ(session_->DoGetRemoteVars(13, &records, &count), E_FAIL);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(count, 0);
  // Set again, because the call above already cleared it.
  records = reinterpret_cast<RtDebugVariable*>(1);
  EXPECT_EQ(session_->DoLookupRemoteVariable(L"x", 0, &scope, &records), E_FAIL);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(session_->DoGetRemoteObjVar(1, &records, &count), E_FAIL);
  EXPECT_EQ(session_->DoGetRemoteArrayInfo(1, &records), E_FAIL);
  EXPECT_EQ(records, nullptr);
  EXPECT_TRUE(LogLines().empty());
}

}  // namespace
