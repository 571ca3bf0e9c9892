#pragma once
#include "engine/common/mdl_format.h"

class QLineEdit;

// A box's text put in the format.

// Rewrites the box's text with proper_case_words.
void proper_case_text(QLineEdit* box);
