// A build without libcsv (the Windows cross build): CSV text can't be read.
#include "core/text/csv.h"

namespace tobrel {

bool CanReadCsv() { return false; }

CsvReadResult ReadCsv(std::string_view) {
  CsvReadResult result;
  result.error = std::string(kNoCsvReader);
  return result;
}

}  // namespace tobrel
