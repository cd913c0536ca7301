#pragma once

#include "CheckBaseLibrary.h"

// The check-base library itself, imported at load time.
class Vermo100Library : public CheckBaseLibrary
{
public:
    CHECK_BASE_OVERRIDES
};
