/*
 * Holds the installed messages interface, with a fallback that prints to standard error, and
 * builds the error boxes from language texts through whichever is current.
 */
#include "core/text/messages.h"

#include <cstdio>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"

namespace tw {
namespace {

class TStderrMessages : public TMessages {
  public:
    TMsgAnswer MsgBox(const std::string& text, TMsgButtons buttons, TMsgIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        // With nobody to answer, a Yes/No question gets No and any other box Ok.
        return buttons == TMsgButtons::YesNo ? TMsgAnswer::No : TMsgAnswer::Ok;
    }
    void FatalStop() override {}
};

TMessages* g_messages = nullptr;

}  // namespace

TMessages& Messages() {
    // A function-local static, so the fallback exists before any SetMessages call.
    static TStderrMessages fallback;
    return g_messages ? *g_messages : fallback;
}

void SetMessages(TMessages* messages) { g_messages = messages; }

void ShowError(const std::string& text) {
    Messages().MsgBox(GetText(kTextError) + ":" + kCrLf + text, TMsgButtons::Ok, TMsgIcon::Error);
}

void ShowFatalError(const std::string& text) {
    Messages().MsgBox(GetText(kTextFatalError) + ":" + kCrLf + text + kCrLf + GetText(kTextWillClose),
                      TMsgButtons::Ok, TMsgIcon::Error);
    // When FatalStop returns, as the fallback's does, ShowFatalError returns too.
    Messages().FatalStop();
}

}  // namespace tw
