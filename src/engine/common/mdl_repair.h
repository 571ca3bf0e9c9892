#pragma once
#include "engine/platform/schema_repairs.h"

// A data repair (schema_repairs.h): the rows of a table a condition names, each matching only
// rows that still need it. run_repairs (mdl_alter_table) looks at every repair's rows before
// it sends one.
using Repair = schema::Repair;
