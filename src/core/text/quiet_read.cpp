/*
 * Keeps for each thread a stack of TQuietRead objects linked through outer_; AbandonQuietRead
 * marks only the innermost one.
 */
#include "core/text/quiet_read.h"

namespace tw {
namespace {

thread_local TQuietRead* t_quiet_read = nullptr;

}  // namespace

TQuietRead::TQuietRead() : outer_(t_quiet_read) { t_quiet_read = this; }

TQuietRead::~TQuietRead() { t_quiet_read = outer_; }

bool AbandonQuietRead() {
    if (!t_quiet_read) return false;
    t_quiet_read->abandoned_ = true;
    return true;
}

bool ReadingQuietly() { return t_quiet_read != nullptr; }

}  // namespace tw
