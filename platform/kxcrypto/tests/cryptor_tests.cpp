// The cryptor: texts come back from encrypt-encode-decode-decrypt unchanged, the stored
// text is upper-case hex that does not hold the secret, and damaged or foreign input fails
// without crashing.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kxcrypto/kxcrypto.h"

namespace {

struct CryptorTest : ::testing::Test {
  IKxCryptor* cryptor = nullptr;
  void SetUp() override { ASSERT_EQ(S_OK, CyCreateCryptor(&cryptor, 0, nullptr)); }
  void TearDown() override {
    if (cryptor) cryptor->DeleteThis(1);
  }

  // The stored form of a text: encrypted, then encoded.
  std::wstring Store(const wchar_t* text) {
    BYTE* bytes = nullptr;
    DWORD length = 0;
    EXPECT_EQ(S_OK, cryptor->Encrypt(text, &bytes, &length));
    wchar_t* hex = nullptr;
    EXPECT_EQ(S_OK, cryptor->Encode(bytes, length, &hex));
    cryptor->Free(bytes);
    std::wstring result = hex ? hex : L"";
    cryptor->Free(hex);
    return result;
  }

  // The plain text of a stored form, or the failing status of decode or decrypt.
  HRESULT Restore(const wchar_t* stored, std::wstring* plain) {
    BYTE* bytes = nullptr;
    DWORD length = 0;
    HRESULT hr = cryptor->Decode(stored, &bytes, &length);
    if (FAILED(hr)) {
      EXPECT_EQ(nullptr, bytes);
      EXPECT_EQ(0u, length);
      return hr;
    }
    wchar_t* text = nullptr;
    hr = cryptor->Decrypt(bytes, length, &text);
    cryptor->Free(bytes);
    if (FAILED(hr)) {
      EXPECT_EQ(nullptr, text);
      return hr;
    }
    *plain = text;
    cryptor->Free(text);
    return hr;
  }
};

TEST_F(CryptorTest, TextsRoundTripThroughTheirStoredForm) {
  std::wstring long_text(2049, L'x');
  const wchar_t* texts[] = {L"secret", L"", L"p\u00e4ss w\u00f6rd \u20ac\u4e2d", L"a;b=c\r\n\t\"'\\",
                            long_text.c_str()};
  for (const wchar_t* text : texts) {
    std::wstring stored = Store(text);
    ASSERT_FALSE(stored.empty()) << text;
    EXPECT_EQ(0u, stored.size() % 2);
    EXPECT_EQ(std::wstring::npos, stored.find_first_not_of(L"0123456789ABCDEF")) << stored;
    if (*text) {
      EXPECT_EQ(std::wstring::npos, stored.find(text));
    }
    std::wstring plain = L"?";
    ASSERT_EQ(S_OK, Restore(stored.c_str(), &plain));
    EXPECT_EQ(text, plain);
  }
}

TEST_F(CryptorTest, EncodeWritesTwoUpperCaseDigitsPerByteAndDecodeReadsEitherCase) {
  const BYTE bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
  wchar_t* hex = nullptr;
  ASSERT_EQ(S_OK, cryptor->Encode(bytes, 5, &hex));
  EXPECT_STREQ(L"000FA5FF10", hex);
  cryptor->Free(hex);
  for (const wchar_t* text : {L"000FA5FF10", L"000fa5ff10"}) {
    BYTE* back = nullptr;
    DWORD length = 0;
    ASSERT_EQ(S_OK, cryptor->Decode(text, &back, &length));
    ASSERT_EQ(5u, length);
    EXPECT_EQ(0, memcmp(bytes, back, 5));
    cryptor->Free(back);
  }
}

TEST_F(CryptorTest, BadArgumentsFailAndLeaveNullOuts) {
  EXPECT_EQ(E_POINTER, CyCreateCryptor(nullptr, 0, nullptr));
  IKxCryptor* other = reinterpret_cast<IKxCryptor*>(1);
  EXPECT_EQ(E_INVALIDARG, CyCreateCryptor(&other, 1, nullptr));
  EXPECT_EQ(nullptr, other);

  // Texts that are no encoded blob: decode refuses them.
  for (const wchar_t* text : {L"", L"A", L"ABC", L"0G", L"zz", L"12 4", L"\u0661\u0662"}) {
    std::wstring plain;
    EXPECT_EQ(E_INVALIDARG, Restore(text, &plain)) << text;
  }
  // Well-formed hex that no encryption made: decrypt refuses it.
  std::wstring plain;
  EXPECT_EQ(E_FAIL, Restore(L"00112233445566778899", &plain));

  BYTE* bytes = reinterpret_cast<BYTE*>(1);
  DWORD length = 7;
  EXPECT_EQ(E_INVALIDARG, cryptor->Encrypt(nullptr, &bytes, &length));
  EXPECT_EQ(nullptr, bytes);
  EXPECT_EQ(0u, length);
  wchar_t* text = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(E_INVALIDARG, cryptor->Decrypt(nullptr, 4, &text));
  EXPECT_EQ(nullptr, text);
  cryptor->Free(nullptr);
}

// Mutated stored forms (changed digits, cuts, stray characters) never crash: they fail and
// hand out nothing, or (a change the blob's check does not cover, such as its description)
// give the original text, never a damaged one.
TEST_F(CryptorTest, MutatedStoredFormsFailWithoutCrashing) {
  std::wstring stored = Store(L"the password");
  std::mt19937 random(94);
  const wchar_t alphabet[] = L"0123456789ABCDEFabcdefXYZ \u00e9\u4e2d";
  for (int round = 0; round < 300; ++round) {
    std::wstring mutated = stored;
    switch (random() % 3) {
      case 0:
        mutated[random() % mutated.size()] = alphabet[random() % (sizeof alphabet / sizeof *alphabet - 1)];
        break;
      case 1:
        mutated.resize(random() % mutated.size());
        break;
      default:
        mutated.insert(mutated.begin() + random() % mutated.size(), alphabet[random() % 16]);
        break;
    }
    if (mutated == stored) continue;
    std::wstring plain;
    if (FAILED(Restore(mutated.c_str(), &plain))) continue;
    EXPECT_EQ(L"the password", plain) << mutated;
  }
}

TEST(Cryptor, DestroyFreesTheCryptor) {
  IKxCryptor* cryptor = nullptr;
  ASSERT_EQ(S_OK, CyCreateCryptor(&cryptor, 0, nullptr));
  cryptor->Destroy();
}

}  // namespace
