// The checks shared by every test of a creation that must fail.
#pragma once

#include <cstdint>

#include "attempt.h"

// The call returned `expected`, set its out pointer to null and left the
// number of live objects at `liveBefore`.
void ExpectRejected(Attempt& attempt, HRESULT expected, uint64_t liveBefore);
