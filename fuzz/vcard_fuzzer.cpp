// vCard files (2.1, 3.0, 4.0): the reader, the contact fields and the contacts import with the
// choices of its window. Input: one byte that picks the e-mail and remark choice, then the file.

#include "core/importexport/contacts_import.h"
#include "core/importexport/vcard_parser.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    if (size == 0) return 0;
    SetUpCore();
    const unsigned choice = data[0];
    std::string_view file = AsText(data + 1, size - 1);

    std::string text = DecodeVCardFile(std::string(file));
    TVCardReader::CountCards(text);
    for (const TVCard& card : ParseVCards(text)) {
        ContactFromVCard(card);
        for (const TVCardProperty& property : card.Properties) {
            property.Text();
            property.Components();
            property.HasType("home");
            if (property.Name == "BDAY") VCardBirthday(property);
        }
    }

    TFreshSession fresh;
    ImportContacts(fresh.Session(), WriteInput("import.vcf", file), static_cast<int>(choice % 4),
                   static_cast<int>((choice / 4) % 8));
    LoadAgain(fresh.Session());
    return 0;
}
