// Damaged object images: every fixture's image cut short at many lengths, with
// single bits flipped and with words overwritten. Each load either refuses the image
// with a reason or gives a report that can be written, saved and described.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "core/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/object_image.h"
#include "report_sources.h"

using reportsources::Compiled;
using reportsources::Narrow;
using reportsources::ReadFixture;

namespace {

constexpr int kFlips = 1500;  // per image
constexpr int kWords = 600;

std::vector<uint8_t> Save(GVInstance* instance) {
  uint32_t length = 0;
  void* bytes = gvObjectImageSave(instance, &length, 0);
  if (!bytes) return {};
  std::vector<uint8_t> image(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
  KcPoolFree(instance->pool, bytes);
  return image;
}

struct Outcome {
  int refused = 0;
  int loaded = 0;
};

// Loads one damaged image and uses what comes back as a host would.
void Try(const std::vector<uint8_t>& image, Outcome& outcome, const std::string& what) {
  wchar_t error[256] = {};
  GVInstance* instance = gvObjectImageLoad(image.data(), image.size(), nullptr, error, 256);
  if (!instance) {
    ++outcome.refused;
    EXPECT_NE(error[0], 0) << what;
    return;
  }
  ++outcome.loaded;
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  if (text) KcPoolFree(instance->pool, text);
  uint32_t length = 0;
  if (void* again = gvObjectImageSave(instance, &length, 0)) KcPoolFree(instance->pool, again);
  if (instance->report && instance->report->Bind()) {
    if (wchar_t* answer = Get_Describe(instance, L"gridvale.objects")) KcPoolFree(instance->pool, answer);
    instance->report->InitData();
    for (const wchar_t* request : {L"gridvale.table.select", L"#1.name", L"evaluate('1', 1)", L"gridvale.bands"})
      if (wchar_t* answer = Get_Describe(instance, request)) KcPoolFree(instance->pool, answer);
  }
  gvDestroyInstance(instance);
}

// Beside the fixtures: columns of every edit style with their settings blocks, links,
// tooltips, a sorted group, retained rows of every stored type and a sparse list.
const wchar_t kEditStyles[] =
    L"release 17;\n"
    L"gridvale(units=1 processing=0 print.documentname=\"Staff\" message.title=\"Who?\" pointer=\"Cross!\")\n"
    L"header(height=40 color=\"255\")\nheader[2](height=20)\ndetail(height=60 pointer=\"HyperLink!\")\n"
    L"summary(height=5)\nfooter(height=6)\n"
    L"table(column=(type=char(20) name=a dbname=\"a\" values=\"A\ta/B\tb/\") column=(type=long name=b dbname=\"b\" "
    L"key=yes)\n"
    L" column=(type=decimal(2) name=c dbname=\"c\" validation=\"c >= 0\") column=(type=date name=d dbname=\"d\")\n"
    L" column=(type=number name=e dbname=\"e\") column=(type=real name=f dbname=\"f\")\n"
    L" column=(type=datetime name=g dbname=\"g\") column=(type=ulong name=h dbname=\"h\")\n"
    L" retrieve=\"select a, b, c, d, e, f, g, h from t where b > :low\" update=\"t\" arguments=((\"low\", number)) "
    L"sort=\"b A a D\" filter=\"b > 0\")\n"
    L"group(level=1 header.height=15 trailer.height=5 by=(\"b\" \"a\") sort=\"b A\")\n"
    L"data(\"x\" 1 10.50 2024-01-15 1.5 0.25 2024-01-15 10:30:00 7, null 2 null null null null null null)\n"
    L"text(band=header text=\"T\" x=\"10\" y=\"4\" height=\"16\" width=\"120\" name=t_a font.face=\"Arial\" "
    L"tooltip.tip=\"tip\" html.link=\"'http://x'\" html.linkargs=\"q='1'\")\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=a edit.limit=20 edit.imemode=3)\n"
    L"column(band=detail id=2 x=\"110\" y=\"2\" height=\"16\" width=\"40\" name=b dddw.name=s dddw.displaycolumn=n "
    L"dddw.datacolumn=i)\n"
    L"column(band=detail id=3 x=\"160\" y=\"2\" height=\"16\" width=\"40\" name=c editmask.mask=\"###.00\")\n"
    L"column(band=detail id=5 x=\"210\" y=\"2\" height=\"16\" width=\"40\" name=e checkbox.text=\"E\" "
    L"checkbox.on=\"1\" checkbox.off=\"0\")\n"
    L"compute(band=trailer.1 expression=\"sum(c for group 1) + count(b for all)\" x=\"10\" y=\"2\" height=\"16\" "
    L"width=\"60\" name=k_a)\n"
    L"bitmap(band=header[2] filename=\"logo.bmp\" x=\"1\" y=\"2\" height=\"30\" width=\"40\" name=p_a)\n"
    L"sparse(names=\"a\")\n";

std::vector<std::vector<uint8_t>> Images() {
  std::vector<std::vector<uint8_t>> images;
  std::vector<std::wstring> sources;
  for (const std::wstring& name : reportsources::FixtureNames()) sources.push_back(ReadFixture(name));
  sources.push_back(kEditStyles);
  for (const std::wstring& source : sources) {
    const std::wstring name = source.substr(0, 40);
    Compiled compiled(source);
    if (!compiled.instance) {
      ADD_FAILURE() << Narrow(name) << " does not compile: " << Narrow(compiled.error);
      continue;
    }
    images.push_back(Save(compiled.instance));
  }
  return images;
}

TEST(ImageFuzz, TruncatedImagesAreRefused) {
  for (const std::vector<uint8_t>& image : Images()) {
    ASSERT_GT(image.size(), 12u);
    Outcome outcome;
    const size_t step = image.size() / 400 + 1;
    for (size_t length = 0; length < image.size(); length += (length < 64 ? 1 : step)) {
      Try(std::vector<uint8_t>(image.begin(), image.begin() + static_cast<long>(length)), outcome,
          "cut at " + std::to_string(length));
    }
    // Every block is counted and every length checked: no cut image loads.
    EXPECT_EQ(outcome.loaded, 0);
  }
}

TEST(ImageFuzz, FlippedBitsAreRefusedOrLoadSoundly) {
  std::mt19937 random(20240611);
  Outcome total;
  for (const std::vector<uint8_t>& image : Images()) {
    std::uniform_int_distribution<size_t> position(0, image.size() - 1);
    std::uniform_int_distribution<int> bit(0, 7);
    for (int n = 0; n < kFlips; ++n) {
      std::vector<uint8_t> damaged = image;
      const size_t at = position(random);
      damaged[at] = static_cast<uint8_t>(damaged[at] ^ (1u << bit(random)));
      Try(damaged, total, "bit flip at " + std::to_string(at));
    }
  }
  EXPECT_GT(total.refused, 0);
  EXPECT_GT(total.loaded, 0);
}

TEST(ImageFuzz, OverwrittenWordsAreRefusedOrLoadSoundly) {
  std::mt19937 random(77);
  Outcome total;
  for (const std::vector<uint8_t>& image : Images()) {
    std::uniform_int_distribution<size_t> position(12, image.size() - 4);
    std::uniform_int_distribution<uint32_t> word;
    for (int n = 0; n < kWords; ++n) {
      std::vector<uint8_t> damaged = image;
      const size_t at = position(random);
      // Small numbers look like references and counts; large ones like anything else.
      uint32_t value = word(random);
      if (n % 2 == 0) value %= 64;
      memcpy(damaged.data() + at, &value, 4);
      Try(damaged, total, "word at " + std::to_string(at));
    }
  }
  EXPECT_GT(total.refused, 0);
}

}  // namespace
