#pragma once
// The Failed page's plain sentence above the exact error text: what happened
// and what the person can do, for each kind of failure. Pure.
#include <string_view>

#include "engine/failure_kind.h"

namespace tamrik {

std::string_view failure_advice(FailureKind kind);

}  // namespace tamrik
