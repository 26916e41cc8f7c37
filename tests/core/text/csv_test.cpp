/*
 * Checks that fields written as CSV text are read back unchanged, that the reader takes the
 * variants spreadsheets save, and that it reports where malformed text goes wrong. A build may
 * come without a reader, so the reading tests skip themselves when CanReadCsv() is false, and the
 * last test runs only then.
 */
#include "core/text/csv.h"

#include <gtest/gtest.h>

namespace tobrel {
namespace {

TEST(CsvLine, QuotesOnlyWhatNeedsItAndEndsWithCrLf) {
  EXPECT_EQ(CsvLine({"index", "name", "hp"}), "index,name,hp\r\n");
  // A comma, a quote or a line break calls for quotes, and an inner quote is doubled. Spaces at
  // the ends don't, so " kept " goes out bare.
  EXPECT_EQ(CsvLine({"5", "A, B", "say \"hi\"", "two\nlines", " kept "}),
            "5,\"A, B\",\"say \"\"hi\"\"\",\"two\nlines\", kept \r\n");
  EXPECT_EQ(CsvLine({"", ""}), ",\r\n");
}

TEST(ReadCsv, ReadsWhatCsvLineWritesBack) {
  if (!CanReadCsv()) GTEST_SKIP() << kNoCsvReader;
  std::vector<std::string> fields = {"5", "A, B", "say \"hi\"", "two\r\nlines", " kept ", ""};
  CsvReadResult result = ReadCsv(CsvLine({"a", "b", "c", "d", "e", "f"}) + CsvLine(fields));
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[1].fields, fields);
  EXPECT_EQ(result.rows[0].line, 1);
  EXPECT_EQ(result.rows[1].line, 2);
}

TEST(ReadCsv, TakesWhatSpreadsheetsSave) {
  if (!CanReadCsv()) GTEST_SKIP() << kNoCsvReader;
  // A byte-order mark, quoted plain fields, LF or CRLF ends, no end at the last line,
  // blank lines between rows.
  CsvReadResult result = ReadCsv("\xEF\xBB\xBF\"index\",\"hp\"\r\n\"1\",\"20\"\n\n2,30");
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.rows.size(), 3u);
  EXPECT_EQ(result.rows[0].fields, (std::vector<std::string>{"index", "hp"}));
  EXPECT_EQ(result.rows[1].fields, (std::vector<std::string>{"1", "20"}));
  EXPECT_EQ(result.rows[2].fields, (std::vector<std::string>{"2", "30"}));
  EXPECT_EQ(result.rows[2].line, 4);
}

TEST(ReadCsv, NamesTheLineAndColumnOfMalformedText) {
  if (!CanReadCsv()) GTEST_SKIP() << kNoCsvReader;
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"index,hp\r\n1,2\"0\r\n", "line 2, column 2: "},
      {"index,hp\r\n1,\"20\r\n", "line 2, column 2: "},
      {"a,\"b\"x\r\n", "line 1, column 2: "},
  };
  for (const Case& c : cases) {
    CsvReadResult result = ReadCsv(c.text);
    // Finding the text at position 0 means the message starts with it; the wording after it is
    // left open. The column counts fields, not characters: in 1,2"0 the stray quote is the fourth
    // character but in column 2.
    EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.text << " gave " << result.error;
    // The well-formed header row before the fault is dropped as well.
    EXPECT_TRUE(result.rows.empty());
  }
}

TEST(ReadCsv, ABuildWithoutAReaderReadsNoRowsAndSaysWhy) {
  if (CanReadCsv()) GTEST_SKIP() << "this build reads CSV files";
  CsvReadResult result = ReadCsv("index,cost\r\n3,1\r\n");
  EXPECT_EQ(result.error, "This build of Tobrel can't read CSV files.");
  EXPECT_TRUE(result.rows.empty());
}

}  // namespace
}  // namespace tobrel
