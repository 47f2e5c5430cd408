// The COM generator module's two HEADERFILE texts are the run-time's server headers from their
// guard lines on, in lines ended by CR LF, and the comment block ahead of the guard line never
// spells the guard line (the generator copies from its first occurrence).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(HeaderFiles, TheResourceTextsAreTheHeadersFromTheirGuardLines) {
  const std::string source = KX_SOURCE_DIR;
  const struct {
    const char* header;
    const char* text;
    const char* guard;
  } files[] = {
      {"/platform/kxcomruntime/include/kxcomsrv.h", "/generators/com/module/kxcomsrv_h.txt", "#ifndef KXCOMSRV_H"},
      {"/platform/kxcomruntime/include/kxcomrt.h", "/generators/com/module/kxcomrt_h.txt",
       "#ifndef __KXCOM_RUNTIME_H__"},
  };
  for (const auto& f : files) {
    const std::string header = Read(source + f.header), text = Read(source + f.text);
    ASSERT_FALSE(header.empty()) << f.header;
    ASSERT_FALSE(text.empty()) << f.text;
    const size_t inHeader = header.find(std::string("\n") + f.guard + "\n");
    ASSERT_NE(inHeader, std::string::npos) << f.header;
    const size_t first = text.find(f.guard);
    ASSERT_NE(first, std::string::npos) << f.text;
    EXPECT_TRUE(first == 0 || text.compare(first - 2, 2, "\r\n") == 0) << f.text << ": the first occurrence is no line";
    std::string lines = text.substr(first), unix;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == '\r') {
        EXPECT_EQ(i + 1 < lines.size() ? lines[i + 1] : '?', '\n') << f.text;
        continue;
      }
      if (lines[i] == '\n') {
        EXPECT_EQ(i ? lines[i - 1] : '?', '\r') << f.text << ": a line without CR";
      }
      unix += lines[i];
    }
    EXPECT_EQ(unix, header.substr(inHeader + 1)) << f.text;
  }
}

}  // namespace
