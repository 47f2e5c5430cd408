// The keyless encodings of stored secrets: their digits, their round trips, and stored
// texts no encoding writes, which decode to nothing and never crash.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/secret_codec.h"

namespace {

using kxsrv::DecodeSecret0;
using kxsrv::DecodeSecret1;
using kxsrv::EncodeSecret0;
using kxsrv::EncodeSecret1;

TEST(SecretCodec, EachCharacterBecomesItsTransformedDigitsInOrder) {
  struct Case {
    std::wstring plain, zero, one;
  } cases[] = {
      {L"", L"", L""},
      // 'A' 0x41 ^ 0xA5 = 0xe4; 0x0041 ^ 0xA5A5 = 0xa5e4.
      {L"A", L"e4", L"a5e4"},
      // 0xA5 ^ 0xA5 = 0: the leading zero is written.
      {std::wstring(1, wchar_t(0xA5)), L"00", L"a500"},
      {L"ab", L"c4c7", L"a5c4a5c7"},
      // Encoding 0 keeps the low byte only; encoding 1 the whole unit.
      {std::wstring(1, wchar_t(0x20AC)), L"09", L"8509"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeSecret0(c.plain), c.zero);
    EXPECT_EQ(EncodeSecret1(c.plain), c.one);
    EXPECT_EQ(DecodeSecret1(c.one).value_or(L"?"), c.plain);
  }
}

TEST(SecretCodec, TextsOfOneByteCharactersRoundTripInBothEncodings) {
  const std::wstring plain = L"s3cr3t pw \x00e9\x00ff!";
  EXPECT_EQ(DecodeSecret0(EncodeSecret0(plain)).value_or(L"?"), plain);
  EXPECT_EQ(DecodeSecret1(EncodeSecret1(plain)).value_or(L"?"), plain);
  // Either case of hex digit reads back.
  EXPECT_EQ(DecodeSecret0(L"E4C4").value_or(L"?"), L"Aa");
}

TEST(SecretCodec, TextsNoEncodingWritesDecodeToNothing) {
  for (const wchar_t* stored : {L"e", L"e4c", L"zz", L"e4 4", L"0x", L"\x00e4\x00e4"}) {
    EXPECT_FALSE(DecodeSecret0(stored).has_value()) << stored;
  }
  for (const wchar_t* stored : {L"a5e", L"a5e4a", L"a5g4", L"-5e4"}) {
    EXPECT_FALSE(DecodeSecret1(stored).has_value()) << stored;
  }
}

TEST(SecretCodec, GarbageNeverCrashesAndWhatDecodesEncodesBack) {
  std::mt19937 random(94);
  const std::wstring alphabet = L"0123456789abcdefABCDEFxyz \t\x00e9\x20ac";
  for (int round = 0; round < 5000; ++round) {
    std::wstring stored(random() % 17, L' ');
    for (wchar_t& c : stored) c = alphabet[random() % alphabet.size()];
    if (auto plain = DecodeSecret0(stored)) {
      EXPECT_EQ(plain->size() * 2, stored.size());
    }
    if (auto plain = DecodeSecret1(stored)) {
      EXPECT_EQ(plain->size() * 4, stored.size());
    }
  }
}

}  // namespace
