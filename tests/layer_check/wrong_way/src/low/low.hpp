// The lower folder reaching up into the higher one: the include graph check
// must refuse this include and the cycle it closes.
#pragma once
#include "high/high.hpp"
