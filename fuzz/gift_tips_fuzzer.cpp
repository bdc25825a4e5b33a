// The gift-tip files of the program folder: the product list remember.csv and the two HTML
// templates, and the pages built from them. Input: remember.csv, optionally followed by the
// part separator and template_main.html, and another separator and template_geschenkbox.html
// (the shipped templates stand in for those not given).

#include <fstream>
#include <sstream>

#include "core/gifttips/gift_tips.h"
#include "fuzz_support.h"

namespace tw::fuzz {
namespace {

std::string ShippedFile(const std::string& name) {
    std::ifstream in(std::string(TAGWACHT_RESOURCE_DIR) + "/geschenktipps/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    SetUpCore();
    static const std::string shipped_main = ShippedFile("template_main.html");
    static const std::string shipped_box = ShippedFile("template_geschenkbox.html");
    std::vector<std::string_view> parts = SplitParts(AsText(data, size), 3);
    WriteInput("program/geschenktipps/remember.csv", parts[0]);
    WriteInput("program/geschenktipps/template_main.html", parts.size() > 1 ? parts[1] : shipped_main);
    WriteInput("program/geschenktipps/template_geschenkbox.html", parts.size() > 2 ? parts[2] : shipped_box);

    TTWGeschenktipps tips;
    tips.SeedRandom(1);
    tips.LoadFiles(PrivateDir() + "/program");
    tips.BuildPage(5, false, ",");
    tips.BuildPage(3, false, ".");
    tips.BuildPage(1, true, ",");
    for (const TTWProdukt& product : tips.Products) FormatPrice(product.ProdPrice, ",");
    return 0;
}
