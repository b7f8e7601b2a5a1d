// The handles by which the tables' entries are named everywhere.
#pragma once
#include <cstdint>

using TypeId = uint8_t;   // an entry of the type table; types are equal when their ids are
using BlockId = uint16_t;  // a block: the program (1) or a routine, numbered in heading order
