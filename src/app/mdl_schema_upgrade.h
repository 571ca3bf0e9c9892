#pragma once
// The schema upgrade lives in common/, where the hub forms of every folder reach it.
#include "common/mdl_schema_upgrade.h"
