// The binary object archive through which persistent objects write and read themselves.
#pragma once

#include "foundation/path/FArchive.h"
