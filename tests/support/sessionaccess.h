#pragma once
// A test's way to set the run's values as procedures that already ran would have left them.

#include "core/session.h"

namespace veloro {

struct SessionTestAccess {
    static RunState& values(Session& session) { return session.values_; }
};

}  // namespace veloro
