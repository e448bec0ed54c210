#pragma once
// Table attributes of the strokes between columns and rows and of the alternating fills and
// strokes; written with the shared writers, read as tokens.

#include "commonVrell/textstyles/NorlaTableAttributes.h"

class NorlaTColStrokeAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTColStrokeAttr(NorlaStyle* style);
};
class NorlaTRowStokeAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTRowStokeAttr(NorlaStyle* style);
};
class NorlaTColFillPatternAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTColFillPatternAttr(NorlaStyle* style);
};
class NorlaTRowFillPatternAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTRowFillPatternAttr(NorlaStyle* style);
};
class NorlaTColStokePatternAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTColStokePatternAttr(NorlaStyle* style);
};
class NorlaTRowStrokePatternAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTRowStrokePatternAttr(NorlaStyle* style);
};
