// The built-in pictures of button actions, from the engine's resources.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "gobs/button_picture.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/object_image.h"
#include "model/modify.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"

namespace {

// The picture's pixels as 32-bit values, empty for none.
std::vector<uint32_t> Pixels(HBITMAP bitmap) {
  BITMAP info = {};
  // A missing bitmap or a handle that is not a bitmap gives an empty vector.
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return {};
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks for the rows from top to bottom, so the first value is the top left
  // pixel.
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel fills one uint32_t and rows need no padding, so width times height values
  // are enough: 256 for a 16 by 16 picture.
  header.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, info.bmHeight, pixels.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return pixels;
}

}  // namespace

// Loads the pictures of actions 1 to 20, checks that each is 16 by 16, and compares them by
// pixels, since two loads may return different handles for the same picture.
TEST(ButtonPicture, EveryActionHasItsOwnPictureAndOneAndTwoShareOne) {
  std::vector<std::vector<uint32_t>> seen;
  for (int action = 1; action <= 20; ++action) {
    HBITMAP bitmap = gvLoadButtonPicture(action, 0);
    ASSERT_NE(bitmap, nullptr) << action;
    BITMAP info = {};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    // The pixels are copied out before the bitmap is deleted, so the comparisons below need no
    // live handles.
    seen.push_back(Pixels(bitmap));
    DeleteObject(bitmap);
  }
  // seen[i] belongs to action i + 1. The pairwise loop starts at index 1, leaving out action 1
  // because it equals action 2; the remaining 19 pictures make 171 pairs that must all differ.
  EXPECT_EQ(seen[0], seen[1]) << "actions 1 and 2";
  for (size_t a = 1; a < seen.size(); ++a)
    for (size_t b = a + 1; b < seen.size(); ++b) EXPECT_NE(seen[a], seen[b]) << a + 1 << " and " << b + 1;
}

TEST(ButtonPicture, OtherCodesHaveNoneAndTheDibFlagGivesASection) {
  // 0 and 21 lie just outside the range of actions that have a picture.
  for (int action : {0, 21, -1, 200}) EXPECT_EQ(gvLoadButtonPicture(action, 0), nullptr) << action;
  HBITMAP section = gvLoadButtonPicture(4, 1);
  ASSERT_NE(section, nullptr);
  DIBSECTION dib = {};
  // GetObjectW returns the number of bytes it filled in. A DIB section fills the whole DIBSECTION,
  // a plain bitmap only the BITMAP at its start, and this difference tells the two flags apart.
  EXPECT_EQ(GetObjectW(section, sizeof dib, &dib), static_cast<int>(sizeof dib));
  DeleteObject(section);
  HBITMAP plain = gvLoadButtonPicture(4, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(GetObjectW(plain, sizeof dib, &dib), static_cast<int>(sizeof(BITMAP)));
  DeleteObject(plain);
}

// --- the button object ---------------------------------------------------------------------

namespace {

// Puts one button section at the end of a small report. The table's only column, `n`, is there for
// expressions such as "n > 1" to refer to.
std::wstring ButtonReport(const std::wstring& button) {
  return L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=0)\r\ndetail(height=40)\r\n"
         L"summary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=long name=n dbname=\"n\") retrieve=\"select n from t\")\r\n" +
         button + L"\r\n";
}

// kAttributes holds the answers expected for these values, and one test searches the written
// syntax for the run from border to transparentcolor, so a change here has to be made there too.
const wchar_t kButton[] =
    L"button(band=detail name=b_go text=\"Go\" filename=\"go.bmp\" action=\"4\" vtextalign=\"1\" "
    L"htextalign=\"2\" x=\"5\" y=\"6\" height=\"30\" width=\"60\" color=\"255\" border=\"2\" "
    L"page=\"3\" rotation=\"90\" transparentcolor=\"65280\" defaultpicture=yes originalsize=no "
    L"suppresseventprocessing=yes enabled=no accessiblename=\"go\" accessiblerole=9 tabsequence=20)";

// Owns one report instance and destroys it at the end of the scope. Copying is deleted because two
// owners would destroy the same instance twice. Check `instance` for null before calling Describe,
// Modify or Syntax, which all read through it.
class Button {
 public:
  explicit Button(const std::wstring& source) {
    wchar_t text[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), text, nullptr, nullptr);
    // Ends the text within the buffer whatever the compile wrote, so that the assignment below
    // cannot read past it.
    text[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
    error = text;
  }
  // Takes over an instance made elsewhere, such as one loaded from an image; it may be null, and
  // `error` stays empty.
  explicit Button(GVInstance* loaded) : instance(loaded) {}
  ~Button() {
    if (instance) gvDestroyInstance(instance);
  }
  Button(const Button&) = delete;
  Button& operator=(const Button&) = delete;

  std::wstring Describe(const std::wstring& request) const {
    wchar_t* answer = gvGridvaleDescribe(instance->report, request.c_str());
    // Null becomes "(null)" so that a test can tell it from an empty answer. The text is copied
    // first because the answer goes back to the instance's pool on the next line.
    std::wstring text = answer ? answer : L"(null)";
    if (answer) KcPoolFree(instance->pool, answer);
    return text;
  }
  std::wstring Modify(const std::wstring& request) const {
    wchar_t* error = gvModify(instance->report, request.c_str());
    // An empty result stands for success, as gvModify returns null when it has nothing to report.
    std::wstring text = error ? error : L"";
    if (error) KcPoolFree(instance->pool, error);
    return text;
  }
  std::wstring Syntax() const {
    wchar_t* text = gvWriteReportSyntax(instance, nullptr);
    std::wstring out = text ? text : L"";
    if (text) KcPoolFree(instance->pool, text);
    return out;
  }

  GVInstance* instance = nullptr;
  std::wstring error;
};

// Every attribute a button takes, border, page, rotation and the transparent colour
// included, as describe answers it.
std::wstring Attributes(const Button& button) {
  // Asks for one attribute at a time and puts "|" after each answer, so an empty answer still
  // keeps its place in the joined text.
  std::wstring all;
  for (const wchar_t* name : {L"text",
                              L"filename",
                              L"action",
                              L"vtextalign",
                              L"htextalign",
                              L"x",
                              L"y",
                              L"height",
                              L"width",
                              L"color",
                              L"border",
                              L"page",
                              L"rotation",
                              L"transparentcolor",
                              L"defaultpicture",
                              L"originalsize",
                              L"suppresseventprocessing",
                              L"enabled",
                              L"accessiblename",
                              L"accessiblerole",
                              L"tabsequence",
                              L"type"})
    all += button.Describe(std::wstring(L"b_go.") + name) + L"|";
  return all;
}

// The answers stand in the order of the names in Attributes. Yes and no come back as 1 and 0:
// "1|0|1|0" is defaultpicture, originalsize, suppresseventprocessing and enabled.
const wchar_t kAttributes[] = L"Go|go.bmp|4|1|2|5|6|30|60|255|2|3|90|65280|1|0|1|0|go|9|20|button|";

}  // namespace

// Sends one button through three routes, compile, written syntax and object image, and expects the
// same attribute answers after each.
TEST(ButtonObject, EveryAttributeSurvivesDescribeSyntaxAndImage) {
  Button compiled(ButtonReport(kButton));
  ASSERT_NE(compiled.instance, nullptr) << kxsupport::Narrow(compiled.error);
  EXPECT_EQ(Attributes(compiled), kAttributes);
  const std::wstring syntax = compiled.Syntax();
  EXPECT_NE(syntax.find(L"border=\"2\" page=\"3\" rotation=\"90\" transparentcolor=\"65280\""), std::wstring::npos)
      << kxsupport::Narrow(syntax);
  EXPECT_NE(syntax.find(L"enabled=no "), std::wstring::npos);

  Button written(syntax);
  ASSERT_NE(written.instance, nullptr) << kxsupport::Narrow(written.error);
  EXPECT_EQ(Attributes(written), kAttributes);
  // Writing the recompiled report must give the identical text, so a second round trip adds and
  // loses nothing.
  EXPECT_EQ(written.Syntax(), syntax);

  uint32_t length = 0;
  void* image = gvObjectImageSave(compiled.instance, &length);
  ASSERT_NE(image, nullptr);
  wchar_t refusal[200] = {};
  Button loaded(gvObjectImageLoad(image, length, nullptr, refusal, 200));
  // The image came from the compiled instance's pool and returns there. It is freed before the
  // loaded report is questioned, so the answers below cannot depend on those bytes.
  KcPoolFree(compiled.instance->pool, image);
  ASSERT_NE(loaded.instance, nullptr) << kxsupport::Narrow(refusal);
  EXPECT_EQ(Attributes(loaded), kAttributes);
}

TEST(ButtonObject, ModifyTakesEveryAttribute) {
  Button button(ButtonReport(kButton));
  ASSERT_NE(button.instance, nullptr);
  for (const wchar_t* request :
       {L"b_go.border=5", L"b_go.page=7", L"b_go.rotation=180", L"b_go.transparentcolor=1", L"b_go.action=8",
        L"b_go.vtextalign=0", L"b_go.enabled=yes", L"b_go.suppresseventprocessing=no", L"b_go.text='Stop'"})
    EXPECT_EQ(button.Modify(request), L"") << kxsupport::Narrow(request);
  // The answers are joined without separators: 5, 7, 180 and 1 give "571801", then 8, 1 and "Stop"
  // give "81Stop".
  EXPECT_EQ(button.Describe(L"b_go.border") + button.Describe(L"b_go.page") + button.Describe(L"b_go.rotation") +
                button.Describe(L"b_go.transparentcolor") + button.Describe(L"b_go.action") +
                button.Describe(L"b_go.enabled") + button.Describe(L"b_go.text"),
            L"571801"
            L"81Stop");
  // The value is a constant, a tab and an expression; describe and the written syntax must both
  // keep the expression.
  EXPECT_EQ(button.Modify(L"b_go.enabled=\"1\tif(n > 1, 1, 0)\""), L"");
  EXPECT_NE(button.Describe(L"b_go.enabled").find(L"n > 1"), std::wstring::npos);
  EXPECT_NE(button.Syntax().find(L"enabled=\"1\tif(n > 1, 1, 0)\""), std::wstring::npos);
  // The type can be described but not set, so the modify has to answer with an error.
  EXPECT_NE(button.Modify(L"b_go.type=1"), L"");
}

// "originalsize": after a modify the button takes its picture's size plus 5 pixels; the
// compile alone leaves it as written.
TEST(ButtonObject, OriginalSizeFollowsThePictureAfterAModify) {
  Button button(
      ButtonReport(L"button(band=detail name=b_go action=\"3\" x=\"1\" y=\"1\" height=\"50\" width=\"70\" "
                   L"defaultpicture=yes originalsize=yes)"));
  ASSERT_NE(button.instance, nullptr) << kxsupport::Narrow(button.error);
  EXPECT_EQ(button.Describe(L"b_go.width") + L"x" + button.Describe(L"b_go.height"), L"70x50");
  // Changes only the colour, which shows that the resize does not need a modify of the size
  // itself.
  EXPECT_EQ(button.Modify(L"b_go.color=0"), L"");
  // The picture is 16 by 16, and 16 + 5 = 21 each way.
  EXPECT_EQ(button.Describe(L"b_go.width") + L"x" + button.Describe(L"b_go.height"), L"21x21");
}

TEST(ButtonObject, DamagedSectionsAreRefusedCleanly) {
  // The first section lacks its width. The others have the full position and size, and fail on a
  // type, a value that is no boolean and an unknown word.
  for (const wchar_t* section : {L"button(band=detail x=\"1\" y=\"1\" height=\"1\")",
                                 L"button(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" type=1)",
                                 L"button(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" defaultpicture=maybe)",
                                 L"button(band=detail x=\"1\" y=\"1\" height=\"1\" width=\"1\" nosuch=1)"}) {
    Button button(ButtonReport(section));
    EXPECT_EQ(button.instance, nullptr) << kxsupport::Narrow(section);
    EXPECT_FALSE(button.error.empty());
  }
  // The fixed seed repeats the same cases on every run, so a failure can be reproduced.
  std::mt19937 random(4223);
  const std::wstring alphabet = L"()=\" .~xyzbn01";
  const std::wstring base = kButton;
  for (int i = 0; i < 300; ++i) {
    std::wstring mutated = base;
    // Makes one to four edits, each replacing one character or erasing up to three. At most 12
    // characters go, far fewer than the section has, so the modulo by its size never meets zero.
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
      const size_t at = random() % mutated.size();
      if (random() % 2) mutated[at] = alphabet[random() % alphabet.size()];
      else mutated.erase(at, 1 + random() % 3);
    }
    Button button(ButtonReport(mutated));
    // A changed section may still be valid, so both outcomes pass; a report that does compile must
    // also be able to write its syntax.
    if (button.instance) {
      EXPECT_FALSE(button.Syntax().empty());
    }
  }
  Button compiled(ButtonReport(kButton));
  ASSERT_NE(compiled.instance, nullptr);
  uint32_t length = 0;
  void* saved = gvObjectImageSave(compiled.instance, &length);
  ASSERT_NE(saved, nullptr);
  // Keeps its own copy of the image, so the pool block can be freed at once and each round starts
  // from undamaged bytes.
  const std::vector<uint8_t> image(static_cast<uint8_t*>(saved), static_cast<uint8_t*>(saved) + length);
  KcPoolFree(compiled.instance->pool, saved);
  for (int i = 0; i < 400; ++i) {
    std::vector<uint8_t> bytes = image;
    // Overwrites one to three bytes from offset 12 to the end; the first 12 bytes are never
    // changed.
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits)
      bytes[12 + random() % (bytes.size() - 12)] = static_cast<uint8_t>(random());
    wchar_t refusal[200] = {};
    Button loaded(gvObjectImageLoad(bytes.data(), bytes.size(), nullptr, refusal, 200));
    if (loaded.instance) {
      EXPECT_FALSE(loaded.Syntax().empty());
    } else {
      // The buffer starts zeroed, so a first character other than zero shows that the refused load
      // wrote a reason.
      EXPECT_NE(refusal[0], L'\0');
    }
  }
}
