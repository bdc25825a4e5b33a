// The imports of delimited text files: CSV with the column choices of the import window, the
// Birthday2000 backup (.geb) and the WinRemind backup (.bkp). Input: one byte that picks the
// reader (and for CSV the columns and the header line), then the file.

#include "core/importexport/birthday2000.h"
#include "core/importexport/csv_import.h"
#include "core/importexport/winremind.h"
#include "fuzz_support.h"

namespace tw::fuzz {
namespace {

using F = TCsvField;

// Column choices the import window allows, and two it refuses (the reader must cope anyway).
const std::vector<std::vector<TCsvField>> kColumnChoices = {
    {F::Name, F::Date},
    {F::Date, F::Name, F::EMail},
    {F::FirstName, F::LastName, F::Date, F::EMail, F::Remark, F::Event},
    {F::LastName, F::Date, F::FirstName, F::Name},
    {F::Remark, F::EMail},
    {F::Date},
};

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    if (size == 0) return 0;
    SetUpCore();
    const unsigned choice = data[0];
    std::string_view file = AsText(data + 1, size - 1);
    TFreshSession fresh;
    switch (choice % 3) {
    case 0: {
        unsigned columns = choice / 3;
        TCsvImportSettings settings;
        settings.Fields = kColumnChoices[columns % kColumnChoices.size()];
        settings.SkipFirstLine = (columns / kColumnChoices.size()) % 2 == 1;
        ImportCSV(fresh.Session(), settings, WriteInput("import.csv", file));
        break;
    }
    case 1: ImportBirthday2000(fresh.Session(), WriteInput("import.geb", file)); break;
    default: {
        std::string error;
        ImportWinRemind(fresh.Session(), WriteInput("import.bkp", file), &error);
        break;
    }
    }
    LoadAgain(fresh.Session());
    return 0;
}
