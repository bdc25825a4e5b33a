// The data file of the program's versions up to 5.5 (.twd): count byte and fixed records.
// Input: the file.

#include "core/importexport/old_data_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    SetUpCore();
    TFreshSession fresh;
    ImportOldData(fresh.Session(), WriteInput("import.twd", AsText(data, size)));
    LoadAgain(fresh.Session());
    return 0;
}
