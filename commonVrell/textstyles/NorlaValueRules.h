/*
 * Makes the rules defined in NorlaValueRules.cpp available to other files as shared constants. A
 * const at namespace scope is private to its file unless declared extern, so the defining file has
 * to include this header too. A new rule needs a declaration here and a definition there.
 */
#pragma once
// The rules of the attributes of one field: host class, text written, value applied.

#include "commonVrell/textstyles/NorlaSingleValueAttr.h"

namespace norla::rules
{
extern const NorlaValueRule kFontSize;
extern const NorlaValueRule kLeading;
extern const NorlaValueRule kBaselineShift;
extern const NorlaValueRule kScript;
extern const NorlaValueRule kCapitals;
extern const NorlaValueRule kLigatures;
extern const NorlaValueRule kNoBreak;
extern const NorlaValueRule kTracking;
extern const NorlaValueRule kHorizontalScale;
extern const NorlaValueRule kVerticalScale;

extern const NorlaValueRule kLeftIndent;
extern const NorlaValueRule kRightIndent;
extern const NorlaValueRule kFirstLineIndent;
extern const NorlaValueRule kLastLineIndent;
extern const NorlaValueRule kSpaceAfter;
extern const NorlaValueRule kSpaceBefore;
extern const NorlaValueRule kDropCapCharacters;
extern const NorlaValueRule kDropCapLines;
extern const NorlaValueRule kAlignment;
extern const NorlaValueRule kBaselineGrid;
extern const NorlaValueRule kAlignToGrid;
extern const NorlaValueRule kGridFirstLineOnly;
} // namespace norla::rules
