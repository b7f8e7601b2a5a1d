// The debugger's pieces that need no running program: WRITE's text of a
// real, and the framing of Debug Adapter Protocol messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "dap.hpp"
#include "view.hpp"

namespace {

// The expected texts carry just enough digits to tell the float from its neighbours, so a third
// gives 0.33333334, and at least one digit follows the point. Among these samples plain notation
// runs from 0.00001 up to 1234567.0; 1.5e-6 and 1e7 already take an exponent of at least two
// digits. Negative zero keeps its sign.
TEST(DebugValues, RealsAsWriteWritesThem) {
  const struct {
    float v;
    const char* text;
  } cases[] = {{1.5f, "1.5"},          {100.0f, "100.0"},         {0.001f, "0.001"},      {0.00001f, "0.00001"},
               {1234567.0f, "1234567.0"}, {1e7f, "1.0E+07"},       {1.5e-6f, "1.5E-06"},   {3.4028235e38f, "3.4028235E+38"},
               {1e-45f, "1.0E-45"},    {0.1f, "0.1"},             {-2.5f, "-2.5"},        {-0.0f, "-0.0"},
               {0.0f, "0.0"},          {1.0f / 3.0f, "0.33333334"}, {123456.7f, "123456.7"}, {16777216.0f, "1.6777216E+07"}};
  for (const auto& c : cases) EXPECT_EQ(dosrun::formatReal(c.v), c.text) << c.text;
  EXPECT_EQ(dosrun::formatReal(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(dosrun::formatReal(std::numeric_limits<float>::infinity()), "Inf");
  EXPECT_EQ(dosrun::formatReal(-std::numeric_limits<float>::infinity()), "-Inf");
}

// Feeds the input in chunks of the given size, which must not be zero or the loop would never
// advance. The parser is drained after each chunk, since one chunk can complete several messages.
std::vector<dosrun::DapParser::Message> parseAll(const std::string& input, std::size_t piece) {
  dosrun::DapParser p;
  std::vector<dosrun::DapParser::Message> out;
  for (std::size_t i = 0; i < input.size(); i += piece) {
    p.feed(input.data() + i, std::min(piece, input.size() - i));
    while (auto m = p.next()) out.push_back(*m);
  }
  // Only the end of input shows that a partly received message will never be completed, so this
  // comes after the last chunk.
  if (auto m = p.finish()) out.push_back(*m);
  return out;
}

TEST(DapFraming, MessagesInAnyPieces) {
  // The second message is framed by hand to vary the header: lower-case name, extra blanks, an
  // additional field. Its body is exactly 9 bytes.
  std::string two = dosrun::dapFrame({{"seq", 1}}) + "content-length:  9 \r\nX: y\r\n\r\n{\"seq\":2}";
  // Size 1 splits every delimiter; 1000 exceeds the input, so both messages arrive in one feed.
  for (std::size_t piece : {1, 3, 7, 1000}) {
    auto got = parseAll(two, piece);
    ASSERT_EQ(got.size(), 2u) << piece;
    EXPECT_EQ((*got[0].body)["seq"], 1);
    EXPECT_EQ((*got[1].body)["seq"], 2);
  }
}

TEST(DapFraming, MalformedInputGivesErrorsAndGoesOn) {
  const struct {
    std::string input;
    // After a bad body of known length the next frame is still found. The 9000 bytes pass the
    // header limit once, at 8195 in chunks of 5; the remaining 805 end as an unfinished message.
    std::vector<std::string> errors;  // "" for a good message
  } cases[] = {
      {"Content-Length: 5\r\n\r\n{bad}" + dosrun::dapFrame({{"a", 1}}), {"message body is not JSON", ""}},
      {"Foo: 1\r\n\r\n" + dosrun::dapFrame({{"a", 1}}), {"header without Content-Length", ""}},
      {"Content-Length: -4\r\n\r\n", {"bad Content-Length"}},
      {"Content-Length: 99999999999\r\n\r\n", {"bad Content-Length"}},
      {"Content-Length: 3\r\n\r\n[1]", {"message body is not a JSON object"}},
      {"Content-Length: 10\r\n\r\n{}", {"input ended inside a message"}},
      {"Content-Len", {"input ended inside a message"}},
      {std::string(9000, 'x'), {"header longer than 8192 bytes", "input ended inside a message"}},
  };
  for (const auto& c : cases) {
    auto got = parseAll(c.input, 5);
    ASSERT_EQ(got.size(), c.errors.size()) << c.input.substr(0, 40);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].error, c.errors[i]) << c.input.substr(0, 40);
  }
}

TEST(DapFraming, RandomBytesNeverBreakTheReader) {
  // A fixed seed makes each run repeat the same inputs.
  std::mt19937 rng(7);
  const std::string pieces[] = {"Content-Length: ", "12", "\r\n", "\r\n\r\n", "{\"seq\":1}", "{", "}", "\"", "x", "\0"};
  for (int run = 0; run < 2000; ++run) {
    std::string input;
    for (int k = int(rng() % 12); k > 0; --k) input += pieces[rng() % std::size(pieces)];
    auto got = parseAll(input, 1 + rng() % 9);
    // A message carries either a body or an error, never both and never neither.
    for (const auto& m : got) EXPECT_TRUE(m.body.has_value() != !m.error.empty());
  }
}

}  // namespace
